#include "lib/Allowed.h"
#include "lib/Planted.h"

int planted() {
    return Planted().value() + Allowed().value();
}
