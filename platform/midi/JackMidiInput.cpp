#include "platform/midi/JackMidiInput.h"

#include "platform/midi/JackMidiClient.h"

JackMidiInput::JackMidiInput(std::shared_ptr<JackMidiClient> client, std::string source)
    : client(std::move(client)), source(std::move(source)) {
    if (this->client) slot = this->client->addInput(this->source);
}

JackMidiInput::~JackMidiInput() {
    close();
}

bool JackMidiInput::open(MidiInputReceiver* receiver) {
    return client && client->openInput(slot, receiver);
}

void JackMidiInput::close() {
    if (client) client->closeInput(slot);
}

bool JackMidiInput::isOpen() const {
    return client && client->isInputOpen(slot);
}
