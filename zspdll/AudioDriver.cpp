#include "zspdll/AudioDriver.h"

#include "zspdll/EngineClock.h"

namespace zsp {

int AudioDriver::standardRateIndex(int rate) {
    for (int i = 0; i < standardRateCount; ++i)
        if (standardRates[i] == rate) return i;
    return -1;
}

double AudioDriver::nowNanoseconds() const {
    return EngineClock::nowNanoseconds();
}

std::string AudioDriver::clockSourceName(int index) const {
    return index == 0 ? "Internal" : std::string();
}

}  // namespace zsp
