#include "testsupport/engine/JackClock.h"

#include <jack/jack.h>

namespace testsupport {

JackClock::JackClock() {
    jack_status_t status {};
    client = jack_client_open("clock", JackNoStartServer, &status);
}

JackClock::~JackClock() {
    if (client != nullptr) jack_client_close(client);
}

double JackClock::seconds() const {
    if (client == nullptr) return 0.0;
    return static_cast<double>(jack_frame_time(client)) / jack_get_sample_rate(client);
}

}  // namespace testsupport
