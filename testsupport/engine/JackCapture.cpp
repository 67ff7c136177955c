#include "testsupport/engine/JackCapture.h"

#include <jack/jack.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <type_traits>

namespace testsupport {

// The header names JACK's types by what they are, so that its users need not see JACK.
static_assert(std::is_same_v<jack_nframes_t, std::uint32_t>);
static_assert(std::is_same_v<jack_time_t, std::uint64_t>);

namespace {
// The shortest period a server is started with here: room for every cycle's times.
constexpr std::size_t shortestPeriod = 16;
}  // namespace

JackCapture::JackCapture(const std::string& server, std::size_t capacity)
    : storage(capacity), cycles(capacity / shortestPeriod + 1) {
    jack_status_t status {};
    client = jack_client_open("capture", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
                              server.c_str());
    if (client == nullptr) return;
    port = jack_port_register(client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client, process, this);
    if (port == nullptr || jack_activate(client) != 0) {
        jack_client_close(client);
        client = nullptr;
    }
}

JackCapture::~JackCapture() {
    if (client != nullptr) jack_client_close(client);
}

bool JackCapture::listenTo(const std::string& prefix) {
    const char** ports = jack_get_ports(client, ("^" + prefix).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    const bool connected =
        ports != nullptr && ports[0] != nullptr && jack_connect(client, ports[0], jack_port_name(port)) == 0;
    jack_free(ports);
    return connected;
}

// JACK's clock against the monotonic clock, from the closest of a few paired readings.
double JackCapture::monotonicNanosecondsAt(std::size_t index) const {
    double offset = 0;
    jack_time_t narrowest = ~jack_time_t(0);
    for (int i = 0; i < 20; ++i) {
        timespec now {};
        const jack_time_t before = jack_get_time();
        clock_gettime(CLOCK_MONOTONIC, &now);
        const jack_time_t after = jack_get_time();
        if (after - before >= narrowest) continue;
        narrowest = after - before;
        offset = now.tv_sec * 1e9 + now.tv_nsec - (before + after) * 500.0;
    }
    return jackMicrosecondsAt(index) * 1000.0 + offset;
}

// From the times of the cycle that captured the sample; JACK's present estimate only for
// samples whose cycle found no room.
double JackCapture::jackMicrosecondsAt(std::size_t index) const {
    const std::size_t known = cycleCount.load(std::memory_order_acquire);
    const auto end = cycles.begin() + static_cast<std::ptrdiff_t>(known);
    const auto after = std::upper_bound(cycles.begin(), end, index,
                                        [](std::size_t at, const CycleTimes& cycle) { return at < cycle.firstSample; });
    if (after == cycles.begin() || (after == end && known == cycles.size())) {
        const auto frame = static_cast<jack_nframes_t>(firstFrame() + index);
        return static_cast<double>(jack_frames_to_time(client, frame));
    }
    const CycleTimes& cycle = *(after - 1);
    const double perFrame = static_cast<double>(cycle.next - cycle.start) / std::max<std::uint32_t>(cycle.frames, 1);
    return static_cast<double>(cycle.start) + static_cast<double>(index - cycle.firstSample) * perFrame;
}

std::size_t JackCapture::captured() const {
    return std::min(count.load(std::memory_order_acquire), storage.size());
}

std::vector<float> JackCapture::samples() const {
    return std::vector<float>(storage.begin(), storage.begin() + captured());
}

int JackCapture::process(jack_nframes_t frames, void* self) {
    auto* capture = static_cast<JackCapture*>(self);
    const std::size_t at = capture->count.load(std::memory_order_relaxed);
    if (at == 0) capture->startFrame.store(jack_last_frame_time(capture->client), std::memory_order_relaxed);
    jack_nframes_t cycleFrames = 0;
    jack_time_t cycleStart = 0;
    jack_time_t nextCycle = 0;
    float period = 0;
    if (jack_get_cycle_times(capture->client, &cycleFrames, &cycleStart, &nextCycle, &period) == 0) {
        const jack_time_t now = jack_get_time();
        const jack_time_t late = now > cycleStart ? now - cycleStart : 0;
        capture->worstLateness.store(std::max(capture->worstLateness.load(std::memory_order_relaxed), late),
                                     std::memory_order_relaxed);
        const std::size_t cycle = capture->cycleCount.load(std::memory_order_relaxed);
        if (cycle < capture->cycles.size() && at < capture->storage.size()) {
            capture->cycles[cycle] = { at, cycleStart, nextCycle, frames };
            capture->cycleCount.store(cycle + 1, std::memory_order_release);
        }
    }
    const auto* in = static_cast<const float*>(jack_port_get_buffer(capture->port, frames));
    const std::size_t n =
        std::min<std::size_t>(frames, capture->storage.size() - std::min(at, capture->storage.size()));
    std::memcpy(capture->storage.data() + at, in, n * sizeof(float));
    capture->count.store(at + n, std::memory_order_release);
    return 0;
}

}  // namespace testsupport
