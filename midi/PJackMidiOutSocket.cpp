#include "midi/PJackMidiOutSocket.h"

#include "collect/FClass.h"
#include "midi/PSysexEvent.h"
#include "platform/midi/MidiOutputDriver.h"

TARVEX_DEFINE_CLASS(PJackMidiOutSocket, PMidiDriverOutSocket, 0)

PJackMidiOutSocket::PJackMidiOutSocket(PDevice* device, const char* name, std::unique_ptr<MidiOutputDriver> driver)
    : PMidiDriverOutSocket(device, name, std::move(driver)) {
}

PJackMidiOutSocket::~PJackMidiOutSocket() = default;

void PJackMidiOutSocket::send(PMidiEvent* item) {
    if (item->isKindOf("PSysexEvent")) {
        const int length = static_cast<const PSysexEvent*>(item)->getByteCount();
        if (length <= 0 || length >= sysexLimitBytes) return;
    }
    PMidiDriverOutSocket::send(item);
}
