#include "zspdll/DeviceClock.h"

namespace zsp {

void DeviceClock::observe(double deviceNanoseconds, double engineNanoseconds) {
    const double reading = engineNanoseconds - deviceNanoseconds;
    offset = measured ? offset + (reading - offset) * smoothing : reading;
    measured = true;
}

}  // namespace zsp
