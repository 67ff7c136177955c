#include "lib/Planted.h"

int Planted::value() const {
    return 2;
}
