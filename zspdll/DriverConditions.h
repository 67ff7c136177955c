#pragma once

// Carries a driver's conditions (VE_ error flags) to the engine from whatever thread
// the device layer calls back on; what arrives before the engine attached is kept and
// handed over when it does.

#include <atomic>
#include <cstdint>

namespace zsp {

class DriverHost;

class DriverConditions {
public:
    // Program thread: from now on conditions go to host.
    void attach(DriverHost* host);
    void detach() { target.store(nullptr); }
    DriverHost* host() const { return target.load(); }

    // Any thread, real-time ones included.
    void report(std::uint32_t flags, int detail);

private:
    std::atomic<DriverHost*> target { nullptr };
    std::atomic<std::uint32_t> pendingFlags { 0 };
    std::atomic<int> pendingDetail { 0 };
};

}  // namespace zsp
