#pragma once

// "JACK MIDI": the interface on a running JACK server, with one output socket
// per MIDI input port of the other clients and one input socket per MIDI
// output port of theirs, named by the ports' full names, enumerated once.
// Its output thread hands items to JACK the look-ahead before they are due;
// JACK plays them at their frame.
//
// Its start-up hook decides which MIDI interfaces the program has: "JACK MIDI"
// when a server answers, and "ALSA MIDI" when the sequencer opens, leaving
// out the ports JACK already offers under the same name.

#include "midi/PDriverMidiInterface.h"

#include <memory>

class JackMidiClient;

class PJackMidiDevice : public PDriverMidiInterface {
    TARVEX_CLASS(PJackMidiDevice)

    static constexpr const char* interfaceName { "JACK MIDI" };
    static constexpr const char* startUpHookName { "PJackMidiDevice" };
    // The flag the studio keeps its MIDI interfaces with.
    static constexpr std::uint32_t studioFlags { 1 };

    PJackMidiDevice() : PJackMidiDevice(nullptr) { }
    // Sockets for the client's ports, registered with the studio; no ports without a client.
    explicit PJackMidiDevice(std::shared_ptr<JackMidiClient> client);
    ~PJackMidiDevice() override;

    JackMidiClient* getClient() const { return client.get(); }

    // Adds the interfaces the system offers to the studio; true (a machine without MIDI still starts).
    static bool startUp();
    // The studio's device kinds: an interface over a new client, null without a JACK server.
    static CmObject* createForStudio(CmObject* studio);
    static CmObject* createAlsaForStudio(CmObject* studio);

private:
    std::shared_ptr<JackMidiClient> client;
};
