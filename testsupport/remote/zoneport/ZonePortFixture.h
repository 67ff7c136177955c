#pragma once

// What the DM2000 and HUI tests share: the engine mixer with 30 channels, the
// transport device with a marker target that notes what it is asked, a
// command table that notes the actions the consoles run, and consoles whose
// transport clock the test moves, each with its own wire.

#include "collect/CmObject.h"
#include "graphed/GCommandManager.h"
#include "remote/zoneport/PZonePortRemote.h"
#include "testsupport/remote/RemoteFixture.h"
#include "transport/TMarkerTarget.h"

#include <memory>
#include <string>
#include <vector>

class TransportDevice;
class ZSPMixerDevice;

namespace zoneporttest {

using remotetest::Bytes;

template <class Remote>
class Clocked : public Remote {
public:
    double clock { 0.0 };

protected:
    double clockNow() const override { return clock; }
};

// "Category Name" of every action submitted.
class ActionRecorder : public CmObject {
public:
    CmObject* clone() const override { return nullptr; }
    int handleMessage(FMessage* message) override;
    std::vector<std::string> take() { return std::exchange(performed, {}); }

private:
    std::vector<std::string> performed;
};

class MarkerRecorder : public TMarkerTarget {
public:
    void setMarker(int number, const TTime&) override { stored.push_back(number); }
    void locateToMarker(int number) override { located.push_back(number); }
    void locateNextMarker(const TTime&) override { }
    void locatePreviousMarker(const TTime&) override { }
    bool findNextMarker(const TTime&, TTime&) override { return false; }
    void insertMarker(const TTime&) override { }

    std::vector<int> stored;
    std::vector<int> located;
};

class ZonePortTest : public remotetest::RemoteTest {
protected:
    static constexpr int mixerChannels { 30 };

    void SetUp() override;
    void TearDown() override;

    // A new console of the kind in the studio, active, its output on a wire of its own.
    template <class Remote>
    Clocked<Remote>* addConsole() {
        auto* console = new Clocked<Remote>;
        adopt(console);
        return console;
    }
    // Every console's idle tick, notifications delivered.
    void settle();
    // Messages from the console's surface, handled at its next tick.
    void play(PZonePortRemote* console, const Bytes& messages);
    // What the console sent since the last look.
    Bytes sentBy(PZonePortRemote* console);
    // The console answers a ping and what it then sent is forgotten.
    void greet(PZonePortRemote* console);
    // Strip controllers of channel c: zone z, then the port byte.
    static Bytes button(int channel, int zone, int port, bool pressed);

    ZSPMixerDevice* mixer { nullptr };
    TransportDevice* transportDevice { nullptr };
    MarkerRecorder markers;
    ActionRecorder actions;
    std::unique_ptr<GCommandManager> commands;
    std::vector<PZonePortRemote*> consoles;

private:
    void adopt(PZonePortRemote* console);

    std::vector<std::unique_ptr<remotetest::WireRecorder>> wires;
    std::vector<std::unique_ptr<PMidiInput>> surfaces;
};

}  // namespace zoneporttest
