#pragma once

// The Mackie Control tests' studio: an engine-mixer stand-in whose channels
// carry the parameters the Mackie bank binds (volume, pan, mute, solo, the
// EQ bands and the sends), a Mackie remote whose clock the test moves, what
// it sends as the surface would receive it, and the commands it runs.

#include "remote/mackie/PMackieRemote.h"
#include "testsupport/remote/RemoteFixture.h"

#include "graphed/GCommandManager.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mackietest {

using remotetest::Bytes;

// A mixer channel: every parameter a value the test sets, with a name.
class MixerStrip : public PChannel {
public:
    MixerStrip(const char* name, PDevice* device, int index);
    ~MixerStrip() override;
    CmObject* clone() const override { return nullptr; }
    UValue* getParameter(std::int32_t id) const override;
    bool getParameterName(std::int32_t id, CmText& name) const override;
    UIntValue& value(std::int32_t tag) const { return *values.at(tag); }

private:
    std::map<std::int32_t, FSharedHolder<UIntValue>> values;
};

// "ZSP Mixer": channels and a selected-channel value.
class MixerDesk : public PDevice {
public:
    MixerDesk(const char* name, int channelCount);
    UValue* getParameter(std::int32_t id) const override;
    MixerStrip& strip(int index) const { return *static_cast<MixerStrip*>(getChannel(index)); }
    UIntValue& selected() const { return *selection; }

private:
    FSharedHolder<UIntValue> selection;
};

class ClockedMackie : public PMackieRemote {
public:
    std::chrono::steady_clock::time_point clock {};

protected:
    std::chrono::steady_clock::time_point now() const override { return clock; }
};

// Actions of other categories than the remote's, as the program's command targets hear them.
class CommandLog : public CmObject {
public:
    int handleMessage(FMessage* message) override;
    std::vector<std::string> actions;
};

class MackieTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static void flush();
    void tick();
    // Played at one tick; a second tick sends what the display shows now.
    void play(const Bytes& messages);
    void sysex(const std::vector<std::uint8_t>& bytes);
    void submit(const char* category, const char* name);
    // A formatted time on the time display.
    void showTime(const char* formatted);
    Bytes sent() { return wire.take(); }
    // The display messages of what was sent, as (position, text).
    static std::vector<std::pair<int, std::string>> displayTexts(const Bytes& messages);
    int control(const char* name) const;
    const PUniRemoteControlEntry& entry(const char* name) const;

    // Set before SetUp.
    int channelCount { 20 };
    std::unique_ptr<GCommandManager> commands;
    std::unique_ptr<PStudio> studio;
    MixerDesk* desk { nullptr };
    ClockedMackie* remote { nullptr };
    remotetest::WireRecorder wire;
    std::unique_ptr<PMidiInput> surface;
    FSharedHolder<CommandLog> log;
    // What activation sent, and the first refresh after it.
    Bytes activationWire;
    Bytes refreshWire;
};

}  // namespace mackietest
