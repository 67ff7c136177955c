#pragma once

// What the plug-in host asks of the instrument device, which sits above it: MIDI inputs for
// plug-ins that want MIDI, the time-info record and the tempo plug-ins ask for, and the end
// of an effect whose input must go. Without a device installed, plug-ins get no MIDI and
// every question answers 0.

struct ZspTimeInfo;
class ANEffect;

class AFxInstrumentClient {
public:
    virtual ~AFxInstrumentClient() = default;

    // Host opcode 6: the effect gets a MIDI input; false for none.
    virtual bool addInstrument(ANEffect* effect) = 0;
    // The effect leaves its slot or is closed: its input goes, if it has one.
    virtual void removeInstrument(ANEffect* effect) = 0;
    // Host opcode 7: the program's one record, or null when there is no tempo track.
    virtual ZspTimeInfo* getTimeInfo() = 0;
    // Host opcode 10: beats per minute at an engine sample position.
    virtual double getTempoAt(double samplePosition) = 0;

    // The installed device, or null.
    static AFxInstrumentClient* current();
    // Null removes it; the caller keeps the object alive while it is installed.
    static void install(AFxInstrumentClient* client);
};
