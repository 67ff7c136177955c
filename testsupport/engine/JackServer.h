#pragma once

// A jackd with the dummy backend for one test: made the process's default server, no
// real-time scheduling, synchronous mode so that a slow machine delays cycles instead
// of dropping them; ended when the test ends whatever happens, and when the test
// process dies. jackd keeps a registry of at most eight servers by name in shared
// memory and reclaims a dead server's entry only for its own name, so the tests use a
// few fixed names. A test process claims a name with a lock file (released when the
// process ends however it ends), so that two processes never start servers of one
// name at the same moment; it waits for a name to come free when the servers of
// other tests hold them all.

#include "testsupport/EnvironmentScope.h"

#include <sys/types.h>

#include <optional>
#include <string>

namespace testsupport {

class JackServer {
public:
    static constexpr int rate = 48000;
    static constexpr int period = 256;

    JackServer();
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool running() const { return ready && pid > 0; }
    const std::string& name() const { return serverName; }

    // Ends the server and waits for it to be gone; only a server that ignores the
    // request is killed, which leaves its shared memory behind.
    void stop();
    // Kills the server at once, as a crash would: its clients learn of it only from
    // the broken connection. Its shared memory stays behind for the next server of the name.
    void kill();

private:
    static constexpr int names = 4;

    bool claim(int slot);
    bool answers() const;
    bool exited();
    void launch();

    std::string serverName;
    pid_t pid { -1 };
    int claimed { -1 };
    bool ready { false };
    std::optional<EnvironmentScope> defaultServer;
};

}  // namespace testsupport
