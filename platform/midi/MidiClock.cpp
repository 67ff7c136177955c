#include "platform/midi/MidiClock.h"

#include <time.h>

double MidiClock::now() {
    timespec time {};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}
