#pragma once

// jack_metro on the test's JACK server (its client named "metro"): a click of 880 Hz at
// amplitude 0.8 lasting 20 ms on every beat, for tests that record a known signal. The
// process is ended by its id when the helper goes.

#include <string>
#include <sys/types.h>

namespace testsupport {

class JackMetronome {
public:
    explicit JackMetronome(int beatsPerMinute);
    ~JackMetronome();
    JackMetronome(const JackMetronome&) = delete;
    JackMetronome& operator=(const JackMetronome&) = delete;

    // Its output port ("metro:..."), empty until it has one.
    std::string port() const;

private:
    pid_t pid { -1 };
};

}  // namespace testsupport
