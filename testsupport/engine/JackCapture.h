#pragma once

// A JACK client of the test that records one port of another client: its process
// callback copies each cycle into storage taken beforehand and keeps the JACK frame
// time of the first sample, so that recorded samples can be placed on JACK's clock. It
// also keeps how late after its cycle's start it ran at worst: what a busy machine
// did to the clients of the graph. Each cycle's times are kept as the server gave them
// to every client of that cycle: a server that stalled and caught up since maps its
// earlier frames to other times afterwards.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct _jack_client;
struct _jack_port;

namespace testsupport {

class JackCapture {
public:
    JackCapture(const std::string& server, std::size_t capacity);
    ~JackCapture();
    JackCapture(const JackCapture&) = delete;
    JackCapture& operator=(const JackCapture&) = delete;

    bool ready() const { return client != nullptr; }
    // The client, for tests that drive the server through it.
    _jack_client* jack() const { return client; }

    // Connects the first output port of a client whose name starts with prefix.
    bool listenTo(const std::string& prefix);

    std::size_t captured() const;
    std::vector<float> samples() const;
    // JACK frame time of samples()[0].
    std::uint32_t firstFrame() const { return startFrame.load(std::memory_order_acquire); }
    // When samples()[index] was played, on the monotonic clock the engine times itself by (ns).
    double monotonicNanosecondsAt(std::size_t index) const;
    double worstLatenessNanoseconds() const { return worstLateness.load(std::memory_order_relaxed) * 1000.0; }

private:
    // Where a cycle's samples begin in storage, and the cycle's start and the next one's on
    // JACK's clock (microseconds), as the server told them in that cycle.
    struct CycleTimes {
        std::size_t firstSample;
        std::uint64_t start;
        std::uint64_t next;
        std::uint32_t frames;
    };

    static int process(std::uint32_t frames, void* self);
    double jackMicrosecondsAt(std::size_t index) const;

    _jack_client* client { nullptr };
    _jack_port* port { nullptr };
    std::vector<float> storage;
    std::atomic<std::size_t> count { 0 };
    std::atomic<std::uint32_t> startFrame { 0 };
    std::atomic<std::uint64_t> worstLateness { 0 };
    std::vector<CycleTimes> cycles;
    std::atomic<std::size_t> cycleCount { 0 };
};

}  // namespace testsupport
