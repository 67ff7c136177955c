#pragma once

// The program's SoundFont synthesizers, found once at start-up: one FluidSynth
// synthesizer when a JACK server answers (none is ever started for it), before
// the JACK MIDI interface lists the server's ports, so that its MIDI input is
// among them. Devices are numbered from 0.

#include <memory>
#include <string>

class SoundFontSynth;

class SoundFontManager {
public:
    static constexpr const char* startUpHookName { "SoundFontManager" };
    static constexpr const char* clientName { "Tarvex SoundFont" };

    // The start-up hook; true (a machine without JACK still starts).
    static bool startUp();
    // The shut-down hook: the synthesizers and their clients go.
    static bool shutDown();

    static int getDeviceCount();
    // Null outside 0..count-1.
    static SoundFontSynth* getDevice(int index);
    // Takes a synthesizer made elsewhere (a test's, on its own server); its index.
    static int addDevice(std::unique_ptr<SoundFontSynth> synth);

    // The file FluidSynth's settings name as the default General MIDI set, the synthesizer's own bank.
    static std::string defaultBankPath();
};
