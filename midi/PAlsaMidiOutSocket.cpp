#include "midi/PAlsaMidiOutSocket.h"

#include "collect/FClass.h"
#include "midi/PSysexChunk.h"
#include "midi/PSysexEvent.h"
#include "platform/midi/MidiOutputDriver.h"

TARVEX_DEFINE_CLASS(PAlsaMidiOutSocket, PMidiDriverOutSocket, 0)

PAlsaMidiOutSocket::PAlsaMidiOutSocket(PDevice* device, const char* name, std::unique_ptr<MidiOutputDriver> driver)
    : PMidiDriverOutSocket(device, name, std::move(driver)) {
}

PAlsaMidiOutSocket::~PAlsaMidiOutSocket() = default;

void PAlsaMidiOutSocket::send(PMidiEvent* item) {
    if (item->isKindOf("PSysexEvent")) {
        const auto* sysex = static_cast<const PSysexEvent*>(item);
        const int length = sysex->getByteCount();
        if (length <= 0) return;
        const std::uint8_t* data = sysex->getData();
        const bool hasStart = data && data[0] == PMidiEvent::sysexType;
        if (length > (hasStart ? sysexBufferBytes : sysexBufferBytes - 1)) return;
    }
    PMidiDriverOutSocket::send(item);
}
