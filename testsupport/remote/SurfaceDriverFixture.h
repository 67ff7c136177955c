#pragma once

// What the tests of the surface drivers share: the remote fixture's studio
// with a driver of their own, its own wire, messages fed to it as the MIDI
// input thread would, and python3-mido's reading of what it sent.

#include "testsupport/remote/RemoteFixture.h"

#include <string>

namespace remotetest {

class SurfaceDriverTest : public RemoteTest {
protected:
    void TearDown() override;

    // The driver joins the studio, sends to the surface's wire and is activated.
    void attach(PMidiRemote* made);
    // Messages (short or system-exclusive) queued as the input thread queues them.
    void feedDriver(const Bytes& messages);
    // Fed and handled at one idle tick of the driver, notifications delivered.
    void playDriver(const Bytes& messages);
    void tickDriver();
    // What the driver sent since the last call; every message is kept for mido.
    Bytes driverSent();
    // python3-mido's text for every message the driver sent in the test, in order;
    // a message mido refuses (a data byte of 0x80 or more among them) fails the test.
    std::vector<std::string> midoReading();

    PMidiRemote* driver { nullptr };
    WireRecorder driverWire;
    std::unique_ptr<PMidiInput> driverSurface;
    Bytes everythingSent;
};

// Bytes written as hexadecimal pairs, "F0 00 01 F7".
std::vector<std::uint8_t> hexBytes(const char* text);

}  // namespace remotetest
