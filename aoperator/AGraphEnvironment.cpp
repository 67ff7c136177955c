#include "aoperator/AGraphEnvironment.h"

namespace {

AGraphEnvironment defaults;
AGraphEnvironment* installed { &defaults };

}  // namespace

AGraphEnvironment& AGraphEnvironment::current() {
    return *installed;
}

void AGraphEnvironment::install(AGraphEnvironment* environment) {
    installed = environment != nullptr ? environment : &defaults;
}
