#include "aoperator/AGraphEnvironment.h"

namespace {

AGraphEnvironment defaults;
AGraphEnvironment* installed { &defaults };
bool installedEngineWritesBusses { false };

}  // namespace

AGraphEnvironment& AGraphEnvironment::current() {
    return *installed;
}

void AGraphEnvironment::install(AGraphEnvironment* environment) {
    installed = environment != nullptr ? environment : &defaults;
    installedEngineWritesBusses = installed->engineWritesBusses();
}

bool AGraphEnvironment::currentEngineWritesBusses() {
    return installedEngineWritesBusses;
}
