#pragma once

// A JACK client of the test that feeds a known signal into another client's input: a
// pseudo-random sequence of 16-bit steps (each sample n/32768 for a whole n), which a
// recording of 16 bits or more holds unchanged and in which a few samples in a row are
// found at one place only. It keeps the times of its cycles as the server gave them, so
// that each fed sample is placed on the monotonic clock: when a recording's first
// sample went in tells when the recording started.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct _jack_client;
struct _jack_port;

namespace testsupport {

class JackFeed {
public:
    // Room for the times of cycles covering that many samples.
    JackFeed(const std::string& server, std::size_t capacity);
    ~JackFeed();
    JackFeed(const JackFeed&) = delete;
    JackFeed& operator=(const JackFeed&) = delete;

    bool ready() const { return client != nullptr; }
    // Its output port's full name.
    std::string port() const;
    // Connects its output to the named input port.
    bool feed(const std::string& input);

    // The signal: sample n of the feed, n counted from the first sample it gave.
    static float sample(std::uint64_t n);
    // How many samples it has given so far.
    std::uint64_t fed() const { return count.load(std::memory_order_acquire); }
    // Where the samples appear in the feed, or -1 when they do not (at most the first
    // samples given are looked for).
    std::int64_t find(const float* samples, std::size_t length) const;
    // When sample n was given, on the monotonic clock the engine times itself by (ns).
    double monotonicNanosecondsAt(std::uint64_t n) const;
    // The same on the wall clock (ns since the epoch).
    double wallNanosecondsAt(std::uint64_t n) const;

private:
    struct CycleTimes {
        std::uint64_t firstSample;
        std::uint64_t start;
        std::uint64_t next;
        std::uint32_t frames;
    };

    static int process(std::uint32_t frames, void* self);
    double jackMicrosecondsAt(std::uint64_t n) const;

    _jack_client* client { nullptr };
    _jack_port* output { nullptr };
    std::atomic<std::uint64_t> count { 0 };
    std::vector<CycleTimes> cycles;
    std::atomic<std::size_t> cycleCount { 0 };
};

}  // namespace testsupport
