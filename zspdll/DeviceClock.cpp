#include "zspdll/DeviceClock.h"

void DeviceClock::observe(double deviceNanoseconds, double engineNanoseconds)
{
    const double reading = engineNanoseconds - deviceNanoseconds;
    offset = measured ? offset + (reading - offset) * smoothing : reading;
    measured = true;
}
