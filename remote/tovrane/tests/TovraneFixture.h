#pragma once

// What the Tovrane tests share: the remote fixture's studio with a Tovrane
// whose clock the test moves, the bytes the Tovrane sends, and a command
// target that hears every command the surface performs.

#include "remote/tovrane/PTovraneRemote.h"
#include "testsupport/remote/RemoteFixture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class GCommandManager;

namespace tovranetest {

using remotetest::Bytes;

// Parameters of a test controller: values by tag with their names and texts.
class ParameterTable {
public:
    ~ParameterTable();
    UIntValue& add(std::int32_t tag, int min, int max, const char* name = "", const char* text = "");
    UValue* find(std::int32_t tag) const;
    bool nameOf(std::int32_t tag, CmText& out) const;
    bool textOf(std::int32_t tag, CmText& out) const;

private:
    struct Parameter {
        FSharedHolder<UIntValue> value;
        std::string name;
        std::string text;
    };
    std::map<std::int32_t, Parameter> parameters;
};

// A channel of a test device.
class TableChannel : public PChannel {
public:
    TableChannel(const char* name, PDevice* device, int index) : PChannel(name, device, index) { }
    CmObject* clone() const override { return nullptr; }
    UValue* getParameter(std::int32_t id) const override { return table.find(id); }
    bool getParameterName(std::int32_t id, CmText& out) const override { return table.nameOf(id, out); }
    bool getParameterText(std::int32_t id, CmText& out, std::int32_t) const override { return table.textOf(id, out); }
    ParameterTable table;
};

// A studio device with a parameter table and table channels; parameter 4000 selects a channel.
class TableDevice : public PDevice {
public:
    TableDevice(const char* name, int channelCount);
    UValue* getParameter(std::int32_t id) const override { return table.find(id); }
    bool getParameterName(std::int32_t id, CmText& out) const override { return table.nameOf(id, out); }
    bool getParameterText(std::int32_t id, CmText& out, std::int32_t) const override { return table.textOf(id, out); }
    TableChannel& channel(int index) const { return *static_cast<TableChannel*>(getChannel(index)); }
    ParameterTable table;
};

// A Tovrane whose clock the test moves.
class ClockedTovrane : public PTovraneRemote {
public:
    // A machine up for a month: tick counts past 2^31 milliseconds.
    std::chrono::steady_clock::time_point clock { std::chrono::hours(24 * 30) };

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
    // Devices the Tovrane finds when it is made.
    virtual void prepareStudio() { }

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
    // What the surface heard while connecting.
    Bytes connection;
};

// Bytes in hex, one message a line, for failure messages.
std::string dump(const Bytes& messages);

}  // namespace tovranetest
