#pragma once

// An output port of the ALSA sequencer as an output socket. A system-exclusive
// message goes out whole when it fits the driver's 1024-byte message buffer:
// up to 1024 bytes with its leading 0xF0, up to 1023 without (the driver adds it).

#include "midi/PMidiDriverOutSocket.h"

class PAlsaMidiOutSocket : public PMidiDriverOutSocket {
    TARVEX_CLASS(PAlsaMidiOutSocket)

    static constexpr int sysexBufferBytes { 1024 };

    PAlsaMidiOutSocket() = default;
    PAlsaMidiOutSocket(PDevice* device, const char* name, std::unique_ptr<MidiOutputDriver> driver);
    ~PAlsaMidiOutSocket() override;

    // Longer system-exclusive messages are not sent.
    void send(PMidiEvent* item) override;
};
