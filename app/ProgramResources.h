#pragma once

// The program's own resources (resources/resources.txt), compiled in: the
// module the default resource loader serves once the entry point hands it over.

#include "gui/resources/UResModule.h"

extern const UResModule tarvexProgramResources;
