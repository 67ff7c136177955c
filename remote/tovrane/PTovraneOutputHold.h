#pragma once

// Keeps the sockets a remote's output port sends to connected until an end
// time after the remote lets go of them, so that what the remote sent last
// leaves before the sockets close, without the GUI thread waiting for it.
// It lets go at the first idle tick after the end time.

#include "collect/CmObject.h"

#include <chrono>
#include <memory>

class PMidiOutput;
class PPort;

class PTovraneOutputHold : public CmObject {
public:
    using Clock = std::chrono::steady_clock;

    PTovraneOutputHold();
    ~PTovraneOutputHold() override;
    PTovraneOutputHold(const PTovraneOutputHold&) = delete;
    PTovraneOutputHold& operator=(const PTovraneOutputHold&) = delete;

    // Every socket the output is connected to now, until the end time.
    void hold(const PPort& output, Clock::time_point until);
    void letGo();
    bool isHolding() const;
    // The idle tick: lets go once the end time has passed.
    int handleMessage(FMessage* message) override;

private:
    std::unique_ptr<PMidiOutput> port;
    Clock::time_point end {};
    bool idleTask { false };
};
