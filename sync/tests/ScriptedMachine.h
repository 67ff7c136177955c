#pragma once

// A 9-pin machine on the master side of a pseudo-terminal, for the tests that
// drive a master over a real line.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace p2test {

using Bytes = std::vector<std::uint8_t>;

// A machine on the master side of a pseudo-terminal: it cuts what arrives into
// frames (count nibble + 3 bytes) and answers each one with the reply the
// script gives (an acknowledge by default).
class ScriptedMachine {
public:
    using Script = std::function<Bytes(const Bytes&)>;

    ScriptedMachine() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        if (const char* name = ::ptsname(master)) path = name;
        worker = std::thread([this] { run(); });
    }
    ~ScriptedMachine() {
        running = false;
        if (worker.joinable()) worker.join();
        if (master >= 0) ::close(master);
    }
    void setScript(Script given) {
        std::lock_guard<std::mutex> guard(lock);
        script = std::move(given);
    }
    std::vector<Bytes> frames() {
        std::lock_guard<std::mutex> guard(lock);
        return received;
    }
    void clear() {
        std::lock_guard<std::mutex> guard(lock);
        received.clear();
    }

    std::string path;

private:
    void run() {
        Bytes pending;
        while (running) {
            pollfd ready { master, POLLIN, 0 };
            if (::poll(&ready, 1, 5) <= 0) continue;
            std::uint8_t buffer[64];
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got <= 0) continue;
            pending.insert(pending.end(), buffer, buffer + got);
            while (!pending.empty() && pending.size() >= static_cast<std::size_t>((pending[0] & 0x0F) + 3)) {
                const std::size_t length = static_cast<std::size_t>((pending[0] & 0x0F) + 3);
                const Bytes frame(pending.begin(), pending.begin() + static_cast<long>(length));
                pending.erase(pending.begin(), pending.begin() + static_cast<long>(length));
                Bytes reply { 0x10, 0x01, 0x11 };
                {
                    std::lock_guard<std::mutex> guard(lock);
                    received.push_back(frame);
                    if (script) reply = script(frame);
                }
                if (!reply.empty()) (void)!::write(master, reply.data(), reply.size());
            }
        }
    }

    int master { -1 };
    std::atomic<bool> running { true };
    std::thread worker;
    std::mutex lock;
    Script script;
    std::vector<Bytes> received;
};

}  // namespace p2test
