#include "lib/Used.h"

#include "lib/Included.h"

int Used::value() const {
    return 1;
}
