#pragma once

// One English user-interface text, translated into the user's language the
// first time it is needed and kept translated for the rest of the run.
//
// Records are static: `UTranslationRecord title { "No Title" };`. The
// translator (storage/UTranslator) installs the lookup when the program
// loads; until it has read its table every text translates to itself.

#include <atomic>

struct UTranslationRecord {
    // The English key until the first lookup, then the translation.
    std::atomic<const char*> text { nullptr };
    std::atomic<bool> translated { false };
};

// The translation of a key, or the key itself.
using UTranslateFunction = const char* (*)(const char* key);

// "" for a record without text; otherwise the record's text, translated on
// the first call.
const char* getTranslatedString(UTranslationRecord* record);

// Installed by the translator; null stands for the identity. Answers the
// function it replaces.
UTranslateFunction setTranslateFunction(UTranslateFunction function);
