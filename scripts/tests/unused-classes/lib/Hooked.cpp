#include "lib/Hooked.h"

#include "collect/FInitializer.h"

namespace {

const FInitializer hookedStart(
    +[] {
        Hooked::make();
        return true;
    },
    "Hooked");

}  // namespace

void Hooked::make() {
}
