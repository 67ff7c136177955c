#include "midi/PJackMidiInSocket.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PJackMidiInSocket, PMidiDriverInSocket, 0)

bool PJackMidiInSocket::dropsStatus(std::uint8_t status) const {
    switch (status) {
    case 0xF2:
    case 0xF4:
    case 0xF6:
    case 0xF7:
    case 0xF9:
    case 0xFD:
    case 0xFE:
    case 0xFF: return true;
    default: return false;
    }
}
