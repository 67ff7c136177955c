#pragma once

// What the instrument tests share: the engine on the Null driver in step mode, a transport
// that maps the program's clock straight onto song time (offline play mode), the plug-in
// manager over a folder of instrument fixtures, and the instrument device of the program.

#include "PluginTestSupport.h"
#include "testsupport/engine/EngineSession.h"
#include "transport/TGTransport.h"
#include "zspinterfaces/instruments/ZSPSynthDevice.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class ANEffect;
class PMidiEvent;

namespace zsp::test {

class InstrumentSession {
public:
    static constexpr int rate { 48000 };
    static constexpr int blockSize { 256 };

    explicit InstrumentSession(std::initializer_list<const char*> fixtures);
    ~InstrumentSession();

    // The fixture in instrument slot `slot`, switched on unless asked (it asks for MIDI
    // when switched on); null when it did not load.
    ANEffect* loadInstrument(int slot, const char* fixture, bool on = true);
    // The transport's start and stop as the device hears them.
    void start();
    void stop();
    // Renders blocks with the engine playing from sample 0 (or standing).
    void play(int blocks);
    void stand(int blocks);
    // The packets the fixtures were handed since the last call: "25 0 0" per packet and
    // "event <frame> <bytes>" per event.
    std::vector<std::string> handed();

    // An item due at a song time in seconds (now when negative), at an engine sample with a
    // quarter sample to spare against rounding.
    static PMidiEvent* eventAt(std::int64_t sample, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    static PMidiEvent* eventNow(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

    testsupport::EngineSession engine;
    PluginFolder folder;
    std::unique_ptr<ManagerSession> manager;
    std::unique_ptr<TGTransport> transport;
    ZSPSynthDevice* device { nullptr };

private:
    static testsupport::EngineSession::Options engineOptions();
    bool playing { false };
};

}  // namespace zsp::test
