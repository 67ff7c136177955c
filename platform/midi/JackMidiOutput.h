#pragma once

// A MIDI input port of another JACK client, as an output of the program: a
// slot of the shared JACK MIDI client. A message goes at the frame JACK expects
// to sound at its time, or at a frame of the server given by the caller (a
// player that counts its song in the server's frames).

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
    void sendAtFrame(const std::uint8_t* bytes, int count, std::uint32_t frame);
    void dropAhead() override;

    const std::string& getTarget() const { return target; }
    JackMidiClient* getClient() const { return client.get(); }
    int getSlot() const { return slot; }

private:
    std::shared_ptr<JackMidiClient> client;
    std::string target;
    int slot { -1 };
};
