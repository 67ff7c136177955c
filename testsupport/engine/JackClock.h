#pragma once

// The clock of the test's JACK server, read from the test: the frames the server has
// processed, in seconds. On a loaded machine a synchronous server with the dummy backend
// runs slower than the wall clock, so how much a program recorded or played is measured
// against this clock, not against the test's own.

#include <string>

struct _jack_client;

namespace testsupport {

class JackClock {
public:
    // On the default server (JACK_DEFAULT_SERVER), as the programs under test use it.
    JackClock();
    ~JackClock();
    JackClock(const JackClock&) = delete;
    JackClock& operator=(const JackClock&) = delete;

    bool open() const { return client != nullptr; }
    // The server's estimate of the current frame, in seconds at its rate; 0 when not open.
    double seconds() const;

private:
    _jack_client* client { nullptr };
};

}  // namespace testsupport
