#pragma once

// A MIDI input port of another JACK client, as an output of the program: a
// slot of the shared JACK MIDI client. Messages keep their time; the client's
// process callback writes them at its frame.

#include "platform/midi/MidiOutputDriver.h"

#include <memory>
#include <string>

class JackMidiClient;

class JackMidiOutput : public MidiOutputDriver {
public:
    JackMidiOutput(std::shared_ptr<JackMidiClient> client, std::string target);
    ~JackMidiOutput() override;

    bool open() override;
    void close() override;
    bool isOpen() const override;
    void send(const std::uint8_t* bytes, int count, double time) override;

    const std::string& getTarget() const { return target; }
    JackMidiClient* getClient() const { return client.get(); }
    int getSlot() const { return slot; }

private:
    std::shared_ptr<JackMidiClient> client;
    std::string target;
    int slot { -1 };
};
