#include "platform/midi/JackMidiOutput.h"

#include "platform/midi/JackMidiClient.h"

JackMidiOutput::JackMidiOutput(std::shared_ptr<JackMidiClient> client, std::string target)
    : client(std::move(client)), target(std::move(target)) {
    if (this->client) slot = this->client->addOutput(this->target);
}

JackMidiOutput::~JackMidiOutput() {
    close();
}

bool JackMidiOutput::open() {
    return client && client->openOutput(slot);
}

void JackMidiOutput::close() {
    if (client) client->closeOutput(slot);
}

bool JackMidiOutput::isOpen() const {
    return client && client->isOutputOpen(slot);
}

void JackMidiOutput::send(const std::uint8_t* bytes, int count, double time) {
    if (client) client->send(slot, bytes, count, time);
}

void JackMidiOutput::dropAhead() {
    if (client) client->dropAhead(slot);
}

void JackMidiOutput::sendAtFrame(const std::uint8_t* bytes, int count, std::uint32_t frame) {
    if (client) client->sendAtFrame(slot, bytes, count, frame);
}
