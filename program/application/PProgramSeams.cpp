#include "program/application/PProgramSeams.h"

PProgramSeams& PProgramSeams::get() {
    static PProgramSeams seams;
    return seams;
}
