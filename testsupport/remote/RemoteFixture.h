#pragma once

// What the remote tests share: a desk device whose channels carry values
// with recording clients, a generic remote whose clock the test moves, the
// surface's bytes as the remote sends them, and a window-system fixture so
// that idle tasks, commands and modal windows behave as in the program.

#include "collect/FSharedHolder.h"
#include "devices/PChannel.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"
#include "gui/values/UIntValue.h"
#include "midi/PMidiInput.h"
#include "midi/PMidiReceiver.h"
#include "remote/PUniRemote.h"
#include "testsupport/gui/WindowFixture.h"

#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace remotetest {

// One user edit a value's client heard: the tag and the value.
struct Edit {
    std::int32_t tag { 0 };
    int value { 0 };
    bool operator==(const Edit& other) const { return tag == other.tag && value == other.value; }
};
void PrintTo(const Edit& edit, std::ostream* out);

// A channel of the desk: volume 0..127, pan -10..10, mute 0..1, a fine value
// 0..16383 and a wide value 0..2^30, each telling the channel of user edits.
class DeskChannel : public PChannel {
public:
    enum : std::int32_t { volumeTag = 1025, panTag = 1026, muteTag = 1027, fineTag = 7000, wideTag = 7001 };
    DeskChannel(const char* name, PDevice* device, int index);
    ~DeskChannel() override;
    CmObject* clone() const override { return nullptr; }
    UValue* getParameter(std::int32_t id) const override;
    void update(CmObject* sender, FChangeMessage message) override;
    UIntValue& value(std::int32_t tag) const { return *values.at(tag); }

    std::vector<Edit> edits;

private:
    std::map<std::int32_t, FSharedHolder<UIntValue>> values;
};

// A device with channels and a selected-channel value (parameter 4000).
class Desk : public PDevice {
public:
    Desk(const char* name, int channelCount);
    ~Desk() override;
    UValue* getParameter(std::int32_t id) const override;
    DeskChannel& channel(int index) const { return *static_cast<DeskChannel*>(getChannel(index)); }
    UIntValue& selected() const { return *selection; }

private:
    FSharedHolder<UIntValue> selection;
};

// The bytes of every message that reached it.
class WireRecorder : public PMidiReceiver {
public:
    void receiveMidi(std::intptr_t, PMidiEvent* item) override;
    std::vector<std::vector<std::uint8_t>> take() { return std::exchange(messages, {}); }

private:
    std::vector<std::vector<std::uint8_t>> messages;
};

// A generic remote whose clock the test moves.
class ClockedRemote : public PUniRemote {
public:
    using PUniRemote::PUniRemote;
    std::chrono::steady_clock::time_point clock {};

protected:
    std::chrono::steady_clock::time_point now() const override { return clock; }
};

using Bytes = std::vector<std::vector<std::uint8_t>>;

class RemoteTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Deferred notifications delivered, as the message loop would.
    static void flush();
    // The remote's idle tick.
    void tick();
    // Messages as they arrive from the surface, queued for the next tick.
    void feed(const Bytes& messages);
    // Fed and handled at one tick, notifications delivered.
    void play(const Bytes& messages);
    Bytes sent() { return wire.take(); }
    // The map and the bank become the remote's only ones, the bank current.
    void install(PUniRemoteControlMap* map, PUniRemoteBank* bank);

    std::unique_ptr<PStudio> studio;
    Desk* desk { nullptr };
    ClockedRemote* remote { nullptr };
    WireRecorder wire;
    std::unique_ptr<PMidiInput> surface;
};

}  // namespace remotetest
