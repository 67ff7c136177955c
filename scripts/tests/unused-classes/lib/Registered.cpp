#include "lib/Registered.h"

namespace {

const bool registered = Registered::registerKind();

}  // namespace

bool Registered::registerKind() {
    return true;
}
