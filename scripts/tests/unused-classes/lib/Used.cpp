#include "lib/Used.h"

int Used::value() const {
    return 1;
}
