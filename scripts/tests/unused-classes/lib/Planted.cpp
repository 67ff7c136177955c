#include "lib/Planted.h"

#include "lib/Chained.h"

int Planted::value() const {
    return Chained().value() - 3;
}
