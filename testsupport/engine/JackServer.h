#pragma once

// A jackd with the dummy backend for one test: made the process's default server, no
// real-time scheduling, synchronous mode so that a slow machine delays cycles instead
// of dropping them; ended when the test ends whatever happens, and when the test
// process dies. Each server has a name of its own (the test process's id and a count),
// so that the test processes of one machine never wait on each other's servers nor
// find another's clients on theirs. jackd keeps a registry of at most eight servers in
// shared memory and frees a killed server's entry only when a server of that name
// starts again: a server that was killed is started once more under its name and ended
// cleanly, a test process first does so for the servers of test processes that died
// before they could, and a server that finds the registry full waits for room. Each
// test process has a /dev/shm of its own where the machine allows it
// (PrivateSharedMemory), so the registry and the metadata database are shared only by
// the servers of one test process.

#include "testsupport/EnvironmentScope.h"

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace testsupport {

class JackServer {
public:
    static constexpr int rate = 48000;
    static constexpr int period = 256;
    static constexpr int ports = 2;

    JackServer();
    // A server running at another rate than the usual one, with as many playback ports as
    // asked (a surround master needs more than a stereo pair).
    explicit JackServer(int sampleRate, int playbackPorts = ports);
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool running() const { return pid > 0; }
    const std::string& name() const { return serverName; }
    int sampleRate() const { return serverRate; }

    // Ends the server and waits for it to be gone; only a server that ignores the
    // request is killed.
    void stop();
    // Kills the server at once, as a crash would: its clients learn of it only from
    // the broken connection. Its registry entry is freed when this object ends.
    void kill();

private:
    // Only frees the registry entry of a server of this name that was killed.
    struct Leftover { };
    JackServer(Leftover, std::string name);

    bool start(std::chrono::steady_clock::time_point limit);
    bool answers() const;
    void launch();
    // The server has ended and was reaped.
    void forget();
    void reclaim();

    std::string serverName;
    int serverRate { rate };
    int playback { ports };
    pid_t pid { -1 };
    int exitWatch { -1 };
    bool killed { false };
    std::optional<EnvironmentScope> defaultServer;
};

}  // namespace testsupport
