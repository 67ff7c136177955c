#include "midi/PJackMidiInSocket.h"

#include "collect/FClass.h"
#include "midi/PMidiDriverOutSocket.h"
#include "platform/midi/JackMidiClient.h"
#include "platform/midi/JackMidiInput.h"
#include "platform/midi/JackMidiOutput.h"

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

namespace {

// The client and both slots when input and output are JACK ports of one client.
struct ThruEnds {
    JackMidiClient* client { nullptr };
    int input { -1 };
    int output { -1 };
};

ThruEnds thruEnds(MidiInputDriver* inputDriver, PMidiOutSocket* outputSocket) {
    auto* input = dynamic_cast<JackMidiInput*>(inputDriver);
    auto* socket = dynamic_cast<PMidiDriverOutSocket*>(outputSocket);
    auto* output = socket ? dynamic_cast<JackMidiOutput*>(socket->getDriver()) : nullptr;
    if (!input || !output || !input->getClient() || input->getClient() != output->getClient()) return {};
    return { input->getClient(), input->getSlot(), output->getSlot() };
}

}  // namespace

bool PJackMidiInSocket::connectThru(PMidiOutSocket* output, int sourceChannel, int destinationChannel) {
    const ThruEnds ends = thruEnds(getDriver(), output);
    return ends.client && ends.client->setThru(ends.input, sourceChannel, ends.output, destinationChannel);
}

bool PJackMidiInSocket::disconnectThru(PMidiOutSocket* output, int sourceChannel, int) {
    const ThruEnds ends = thruEnds(getDriver(), output);
    return ends.client && ends.client->setThru(ends.input, sourceChannel, -1, 0);
}
