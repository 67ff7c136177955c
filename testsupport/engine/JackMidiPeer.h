#pragma once

// A JACK client of the test with one MIDI input port "in" and one MIDI output
// port "out": what the test sends leaves at the start of the next cycle in
// which "out" is connected, and what reaches "in" is kept with its JACK frame
// time. Used where no stock JACK program speaks the messages a test needs
// (system-exclusive, system common and real-time messages).

#include <jack/ringbuffer.h>

#include <cstdint>
#include <string>
#include <vector>

struct _jack_client;
struct _jack_port;

namespace testsupport {

class JackMidiPeer {
public:
    struct Message {
        std::uint32_t frame { 0 };
        std::vector<std::uint8_t> bytes;
    };

    // On the process's default server (JackServer makes its server that). With an audio
    // output "audio" too, which stays silent, the client is what the program takes for an
    // application that plays into its mixer.
    explicit JackMidiPeer(const std::string& name, bool withAudioOutput = false);
    ~JackMidiPeer();
    JackMidiPeer(const JackMidiPeer&) = delete;
    JackMidiPeer& operator=(const JackMidiPeer&) = delete;

    bool ready() const { return client != nullptr; }
    std::string inputPort() const;
    std::string outputPort() const;

    // False when the message does not fit the queue.
    bool send(const std::vector<std::uint8_t>& bytes);
    // Takes what arrived so far.
    std::vector<Message> received();
    // When a sent message left, on JACK's clock (microseconds): the start of
    // its cycle as JACK places it, and the moment the cycle's callback ran,
    // which a busy machine delays; and the cycle's first frame, which no
    // clock estimate moves.
    struct Departure {
        std::uint64_t cycleStart { 0 };
        std::uint64_t callback { 0 };
        std::uint32_t frame { 0 };
        // When the next cycle's callback ran: a synchronous server starts it only once
        // every client has run the cycle that carried the message, so a receiver has
        // read it by then however late the machine let it run.
        std::uint64_t nextCallback { 0 };
    };
    // Takes the departures of what was sent, in sending order, once the cycle after
    // theirs has begun.
    std::vector<Departure> departures();

private:
    static int process(std::uint32_t frames, void* self);

    _jack_client* client { nullptr };
    _jack_port* input { nullptr };
    _jack_port* output { nullptr };
    _jack_port* audio { nullptr };
    jack_ringbuffer_t* outgoing { nullptr };
    jack_ringbuffer_t* incoming { nullptr };
    jack_ringbuffer_t* departed { nullptr };
    // This cycle's departures, handed on with the next cycle's wake-up.
    static constexpr int pendingCapacity { 64 };
    Departure pending[pendingCapacity] {};
    int pendingCount { 0 };
};

}  // namespace testsupport
