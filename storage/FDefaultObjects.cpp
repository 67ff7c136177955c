#include "storage/FDefaultObjects.h"

namespace {

FDefaultObjects* globalDefaults { nullptr };

}  // namespace

FDefaultObjects* FDefaultObjects::getGlobal() { return globalDefaults; }

void FDefaultObjects::setGlobal(FDefaultObjects* defaults) { globalDefaults = defaults; }
