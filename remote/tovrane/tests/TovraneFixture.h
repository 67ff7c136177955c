#pragma once

// What the Tovrane tests share: the remote fixture's studio with a Tovrane
// whose clock the test moves, the bytes the Tovrane sends, and a command
// target that hears every command the surface performs.

#include "remote/tests/RemoteFixture.h"
#include "remote/tovrane/PTovraneRemote.h"

#include <memory>
#include <string>
#include <vector>

class GCommandManager;

namespace tovranetest {

using remotetest::Bytes;

// A Tovrane whose clock the test moves.
class ClockedTovrane : public PTovraneRemote {
public:
    std::chrono::steady_clock::time_point clock { std::chrono::hours(1) };

protected:
    std::chrono::steady_clock::time_point now() const override { return clock; }
};

// Every command submitted, as "category/name".
class CommandLog : public CmObject {
public:
    int handleMessage(FMessage* message) override;
    std::vector<std::string> take() { return std::exchange(commands, {}); }

private:
    std::vector<std::string> commands;
};

class TovraneTest : public remotetest::RemoteTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A Tovrane made, connected and refreshed, its first messages taken.
    void connect();
    void disconnect();
    void tovraneTick();
    // Messages from the surface handled at one tick, notifications delivered.
    void press(const Bytes& messages);
    // A button press and release (controller and code).
    void button(std::uint16_t code);
    Bytes taken() { return surfaceWire.take(); }
    // A command as the surface's bank entries submit it.
    static void submit(const char* category, const char* name);
    // The display's row text, and a control by name.
    std::string row(int index) const { return tovrane->getRowText(index); }
    int control(const char* name) const;

    ClockedTovrane* tovrane { nullptr };
    remotetest::WireRecorder surfaceWire;
    std::unique_ptr<PMidiInput> tovraneSurface;
    std::unique_ptr<GCommandManager> commandTable;
    CommandLog log;
};

}  // namespace tovranetest
