#pragma once

// The mixer's numbered texts: alerts, button titles and the pieces that
// composed messages join to file names and numbers. Callers that only know a
// message by its number ask here rather than holding a record of their own.

#include <cstdint>

// The translated text of the message, "String not found" for a number
// without one. Texts keep their leading and trailing blanks.
const char* getMixerMessage(std::int16_t number);
