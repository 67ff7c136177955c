#pragma once

// A MIDI output port of another JACK client, as an input of the program: a
// slot of the shared JACK MIDI client. Messages reach the receiver on the
// client's input thread, stamped with the time of their frame.

#include "platform/midi/MidiInputDriver.h"

#include <memory>
#include <string>

class JackMidiClient;

class JackMidiInput : public MidiInputDriver {
public:
    JackMidiInput(std::shared_ptr<JackMidiClient> client, std::string source);
    ~JackMidiInput() override;

    bool open(MidiInputReceiver* receiver) override;
    void close() override;
    bool isOpen() const override;

    const std::string& getSource() const { return source; }
    JackMidiClient* getClient() const { return client.get(); }
    int getSlot() const { return slot; }

private:
    std::shared_ptr<JackMidiClient> client;
    std::string source;
    int slot { -1 };
};
