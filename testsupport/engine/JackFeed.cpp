#include "testsupport/engine/JackFeed.h"

#include <jack/jack.h>

#include <algorithm>
#include <ctime>

namespace testsupport {

namespace {

// The shortest period a server is started with here: room for every cycle's times.
constexpr std::size_t shortestFedPeriod = 16;

// JACK's clock against a system clock, from the closest of a few paired readings (ns).
double jackClockOffsetFrom(clockid_t clock) {
    double offset = 0;
    jack_time_t narrowest = ~jack_time_t(0);
    for (int i = 0; i < 20; ++i) {
        timespec now {};
        const jack_time_t before = jack_get_time();
        clock_gettime(clock, &now);
        const jack_time_t after = jack_get_time();
        if (after - before >= narrowest) continue;
        narrowest = after - before;
        offset = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec) -
                 static_cast<double>(before + after) * 500.0;
    }
    return offset;
}

}  // namespace

JackFeed::JackFeed(const std::string& server, std::size_t capacity) : cycles(capacity / shortestFedPeriod + 1) {
    jack_status_t status {};
    client = jack_client_open("feed", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
                              server.c_str());
    if (client == nullptr) return;
    output = jack_port_register(client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client, process, this);
    if (output == nullptr || jack_activate(client) != 0) {
        jack_client_close(client);
        client = nullptr;
    }
}

JackFeed::~JackFeed() {
    if (client != nullptr) jack_client_close(client);
}

std::string JackFeed::port() const {
    return output != nullptr ? jack_port_name(output) : "";
}

bool JackFeed::feed(const std::string& input) {
    return client != nullptr && jack_connect(client, jack_port_name(output), input.c_str()) == 0;
}

// A 32-bit mix of the sample's number (the finaliser of MurmurHash3), its upper 16 bits as
// a signed step of 16 bits.
float JackFeed::sample(std::uint64_t n) {
    auto h = static_cast<std::uint32_t>(n * 2654435761u + 0x9E3779B9u);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return static_cast<float>(static_cast<std::int16_t>(h >> 16)) / 32768.0f;
}

std::int64_t JackFeed::find(const float* samples, std::size_t length) const {
    const std::uint64_t given = fed();
    if (length == 0 || given < length) return -1;
    for (std::uint64_t n = 0; n + length <= given; ++n) {
        std::size_t i = 0;
        while (i < length && sample(n + i) == samples[i]) ++i;
        if (i == length) return static_cast<std::int64_t>(n);
    }
    return -1;
}

double JackFeed::jackMicrosecondsAt(std::uint64_t n) const {
    const std::size_t known = cycleCount.load(std::memory_order_acquire);
    const auto end = cycles.begin() + static_cast<std::ptrdiff_t>(known);
    const auto after = std::upper_bound(
        cycles.begin(), end, n, [](std::uint64_t at, const CycleTimes& cycle) { return at < cycle.firstSample; });
    if (after == cycles.begin()) return 0.0;
    const CycleTimes& cycle = *(after - 1);
    const double perFrame = static_cast<double>(cycle.next - cycle.start) / std::max<std::uint32_t>(cycle.frames, 1);
    return static_cast<double>(cycle.start) + static_cast<double>(n - cycle.firstSample) * perFrame;
}

double JackFeed::monotonicNanosecondsAt(std::uint64_t n) const {
    return jackMicrosecondsAt(n) * 1000.0 + jackClockOffsetFrom(CLOCK_MONOTONIC);
}

double JackFeed::wallNanosecondsAt(std::uint64_t n) const {
    return jackMicrosecondsAt(n) * 1000.0 + jackClockOffsetFrom(CLOCK_REALTIME);
}

int JackFeed::process(jack_nframes_t frames, void* self) {
    auto* feed = static_cast<JackFeed*>(self);
    const std::uint64_t at = feed->count.load(std::memory_order_relaxed);
    jack_nframes_t cycleFrames = 0;
    jack_time_t cycleStart = 0;
    jack_time_t nextCycle = 0;
    float period = 0;
    const std::size_t cycle = feed->cycleCount.load(std::memory_order_relaxed);
    if (jack_get_cycle_times(feed->client, &cycleFrames, &cycleStart, &nextCycle, &period) == 0 &&
        cycle < feed->cycles.size()) {
        feed->cycles[cycle] = { at, cycleStart, nextCycle, frames };
        feed->cycleCount.store(cycle + 1, std::memory_order_release);
    }
    auto* out = static_cast<float*>(jack_port_get_buffer(feed->output, frames));
    for (jack_nframes_t i = 0; i < frames; ++i) out[i] = sample(at + i);
    feed->count.store(at + frames, std::memory_order_release);
    return 0;
}

}  // namespace testsupport
