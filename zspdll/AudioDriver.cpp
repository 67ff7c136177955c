#include "zspdll/AudioDriver.h"

#include "zspdll/EngineClock.h"

double AudioDriver::nowNanoseconds() const
{
    return EngineClock::nowNanoseconds();
}

std::string AudioDriver::clockSourceName(int index) const
{
    return index == 0 ? "Internal" : std::string();
}
