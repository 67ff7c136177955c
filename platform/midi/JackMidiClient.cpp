#include "platform/midi/JackMidiClient.h"

#include "platform/midi/JackFrameQueue.h"
#include "platform/midi/MidiClock.h"
#include "platform/midi/MidiInputDriver.h"
#include "platform/midi/MidiOutputDriver.h"
#include "zspdll/JackClients.h"
#include "zspdll/RealtimeScope.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <semaphore.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace {

constexpr const char* outputPortPrefix { "MIDI Out " };
constexpr const char* inputPortPrefix { "MIDI In " };
// How many cycle lengths JACK's estimate of a cycle's start may lie from the clock.
constexpr double trustedLag { 4.0 };
// How long opening an output waits for its connection to reach the running graph.
constexpr std::chrono::milliseconds graphSettleLimit { 1000 };

// What precedes each message in an input ring: the time of its frame.
struct Record {
    double time { 0.0 };
    std::uint32_t size { 0 };
};

// What precedes each message in an output ring: the frame it is due at.
struct FrameRecord {
    jack_nframes_t frame { 0 };
    std::uint32_t size { 0 };
};

using Ring = std::unique_ptr<jack_ringbuffer_t, void (*)(jack_ringbuffer_t*)>;

Ring makeRing() {
    return Ring(jack_ringbuffer_create(JackMidiClient::ringBytes), &jack_ringbuffer_free);
}

// The first record of the ring when its bytes are all there.
template <typename Header>
bool peekWhole(jack_ringbuffer_t* ring, Header& record) {
    if (jack_ringbuffer_peek(ring, reinterpret_cast<char*>(&record), sizeof record) < sizeof record) return false;
    return jack_ringbuffer_read_space(ring) >= sizeof record + record.size;
}

std::size_t bytesOf(const FrameRecord& record) {
    return sizeof record + record.size;
}

// Drops whole records only: a producer may be writing the next one. Answers the bytes dropped.
std::size_t discardWhole(jack_ringbuffer_t* ring) {
    std::size_t dropped = 0;
    FrameRecord record;
    while (peekWhole(ring, record)) {
        jack_ringbuffer_read_advance(ring, bytesOf(record));
        dropped += bytesOf(record);
    }
    return dropped;
}

// The offset in a cycle of a frame, clamped to 0 when past; none when after the cycle.
std::optional<jack_nframes_t> offsetInCycle(jack_nframes_t frame, jack_nframes_t first, jack_nframes_t frames) {
    const auto offset = static_cast<std::int32_t>(frame - first);
    if (offset >= static_cast<std::int32_t>(frames)) return std::nullopt;
    return static_cast<jack_nframes_t>(std::max(offset, 0));
}

// Writes the message at the frame, never before the last one written. False when the buffer is full.
bool writeAt(void* buffer, jack_nframes_t frame, const std::uint8_t* bytes, std::size_t size, jack_nframes_t& last) {
    const jack_nframes_t at = std::max(last, frame);
    jack_midi_data_t* data = jack_midi_event_reserve(buffer, at, size);
    if (!data) return false;
    std::memcpy(data, bytes, size);
    last = at;
    return true;
}

// The cycle's first frame, asked of JACK only once a stamped message is to be placed: a
// cycle with nothing stamped waiting, the usual one, leaves JACK's state unread.
class CycleStart {
public:
    explicit CycleStart(jack_client_t* client) : client(client) { }
    jack_nframes_t frame() {
        if (!known) {
            value = jack_last_frame_time(client);
            known = true;
        }
        return value;
    }

private:
    jack_client_t* client;
    jack_nframes_t value { 0 };
    bool known { false };
};

// One process cycle on the program's clock.
struct Cycle {
    double start { 0.0 };
    double end { 0.0 };
    jack_nframes_t frames { 0 };

    double timeOf(jack_nframes_t frame) const {
        return start + (end - start) * static_cast<double>(frame) / static_cast<double>(frames);
    }
};

// A channel message routed thru from an input slot in this cycle.
struct ThruMessage {
    jack_nframes_t frame { 0 };
    std::uint8_t size { 0 };
    std::array<std::uint8_t, 3> bytes {};
};

constexpr int midiChannels { 16 };
constexpr int thruCapacity { 256 };
constexpr std::int32_t noRoute { -1 };

struct OutputSlot {
    std::string target;
    std::atomic<jack_port_t*> port { nullptr };
    std::atomic<bool> open { false };
    // Messages due at once, then stamped ones in the order they were sent.
    Ring immediate { makeRing() };
    Ring timed { makeRing() };
    // The rings take one producer at a time.
    std::mutex producerLock;
    // Bytes ever written to the timed ring (under the producer lock) and read
    // from it (only by the process callback): the records before the mark
    // count were sent before the last dropAhead and are taken back.
    std::uint64_t timedWritten { 0 };
    std::uint64_t timedRead { 0 };
    std::atomic<std::uint64_t> dropMark { 0 };
    // The last mark applied to the waiting messages below, and the count of this cycle's
    // thru messages; only the process callback uses them. What a cycle with nothing to
    // send reads lies together up to here, ahead of the queues' kilobytes.
    std::uint64_t markApplied { 0 };
    int thruCount { 0 };
    // Short stamped messages taken off the ring, in frame order; only the process callback uses them.
    JackFrameQueue waiting;
    // This cycle's thru messages in frame order; only the process callback uses them.
    std::array<ThruMessage, thruCapacity> thru {};
};

struct InputSlot {
    std::string source;
    std::atomic<jack_port_t*> port { nullptr };
    std::atomic<bool> open { false };
    Ring ring { makeRing() };
    // The stamp of the last message read; only the process callback uses it.
    double lastTime { 0.0 };
    // Held while a message is delivered, so that closing waits for a delivery in progress.
    std::mutex receiverLock;
    MidiInputReceiver* receiver { nullptr };
    // Per source channel: the output slot times 16 plus the destination channel, or noRoute.
    std::array<std::atomic<std::int32_t>, midiChannels> thruRoutes;

    InputSlot() {
        for (auto& route : thruRoutes) route.store(noRoute, std::memory_order_relaxed);
    }
};

// Whether the process callback reads the slot's port in this cycle.
bool listens(const InputSlot& slot) {
    return slot.open.load(std::memory_order_acquire) && slot.port.load(std::memory_order_acquire) != nullptr;
}

// The length of a channel message of this status; 0 for any other status.
int channelMessageLength(std::uint8_t status) {
    switch (status & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0: return 3;
    case 0xC0:
    case 0xD0: return 2;
    default: return 0;
    }
}

// Writes the ring's first message into the cycle's buffer: at the frame after
// the last one written when not timed, else at its frame if that falls before
// the cycle ends, never before the last one (a late message goes at once).
// Frame counters wrap, so frames are compared by their signed distance. False
// when nothing was written (nothing due, or the buffer is full and the message
// waits); else the bytes taken from the ring.
std::size_t writeNext(jack_ringbuffer_t* ring, void* buffer, jack_nframes_t first, jack_nframes_t frames, bool timed,
                      jack_nframes_t& last) {
    FrameRecord record;
    if (!peekWhole(ring, record)) return 0;
    jack_nframes_t frame = last;
    if (timed) {
        const auto offset = static_cast<std::int32_t>(record.frame - first);
        if (offset >= static_cast<std::int32_t>(frames)) return 0;
        frame = std::max(last, static_cast<jack_nframes_t>(std::max(offset, 0)));
    }
    jack_midi_data_t* data = jack_midi_event_reserve(buffer, frame, record.size);
    if (!data) return 0;
    jack_ringbuffer_read_advance(ring, sizeof record);
    jack_ringbuffer_read(ring, reinterpret_cast<char*>(data), record.size);
    last = frame;
    return bytesOf(record);
}

// Takes the ring's first record off, writing it at the frame after the last
// one written when it ends a note (a full buffer loses it); false when no
// whole record waits.
bool takeBackNext(jack_ringbuffer_t* ring, void* buffer, jack_nframes_t& last, std::size_t& taken) {
    struct Head {
        FrameRecord record;
        std::uint8_t bytes[3];
    } head {};
    if (!peekWhole(ring, head.record)) return false;
    const std::size_t shown = std::min<std::size_t>(head.record.size, sizeof head.bytes);
    jack_ringbuffer_peek(ring, reinterpret_cast<char*>(&head), sizeof head.record + shown);
    taken = bytesOf(head.record);
    jack_midi_data_t* data = JackFrameQueue::isNoteOff(head.bytes, head.record.size)
                                 ? jack_midi_event_reserve(buffer, last, head.record.size)
                                 : nullptr;
    if (!data) {
        jack_ringbuffer_read_advance(ring, taken);
        return true;
    }
    jack_ringbuffer_read_advance(ring, sizeof head.record);
    jack_ringbuffer_read(ring, reinterpret_cast<char*>(data), head.record.size);
    return true;
}

// The offset in the cycle of the timed ring's first message, clamped to 0; none
// when nothing waits or it is due after the cycle.
std::optional<jack_nframes_t> nextTimedOffset(jack_ringbuffer_t* ring, CycleStart& first, jack_nframes_t frames) {
    FrameRecord record;
    if (!peekWhole(ring, record)) return std::nullopt;
    return offsetInCycle(record.frame, first.frame(), frames);
}

}  // namespace

struct JackMidiClient::State {
    jack_client_t* client { nullptr };
    std::array<std::unique_ptr<OutputSlot>, maximumSlots> outputs;
    std::array<std::unique_ptr<InputSlot>, maximumSlots> inputs;
    std::atomic<int> outputCount { 0 };
    std::atomic<int> inputCount { 0 };
    std::atomic<double> frameRate { 48000.0 };
    // The program's clock minus JACK's, in seconds.
    std::atomic<double> clockOffset { 0.0 };
    std::atomic<bool> alive { true };
    // Adding, opening and closing slots (never taken by the process callback).
    std::mutex slotLock;
    sem_t inputReady {};
    std::atomic<bool> running { false };
    std::thread inputThread;
    std::vector<std::uint8_t> inputBytes;

    static int process(jack_nframes_t frames, void* self);
    static void shutdown(jack_status_t code, const char* reason, void* self);
    static int sampleRate(jack_nframes_t rate, void* self);
    Cycle currentCycle(jack_nframes_t frames) const;
    void measureClockOffset();
    void writeOutput(OutputSlot& slot, jack_nframes_t frames);
    void takeBack(OutputSlot& slot, void* buffer, jack_nframes_t& last);
    void takeWaiting(OutputSlot& slot);
    bool anyListening(int count) const;
    bool readInput(InputSlot& slot, const Cycle& cycle);
    void routeThru(const InputSlot& slot, jack_nframes_t frame, const jack_midi_data_t* bytes, std::size_t size);
    void runInputs();
    void deliver(InputSlot& slot);
    OutputSlot* output(int slot) const;
    InputSlot* input(int slot) const;
};

int JackMidiClient::State::process(jack_nframes_t frames, void* self) {
    zsp::RealtimeScope scope;
    auto& state = *static_cast<State*>(self);
    // Only a listening input needs the cycle on the program's clock: with none open, the
    // program's usual state, the callback reads neither our clock nor JACK's estimate.
    const int inputCount = state.inputCount.load(std::memory_order_acquire);
    std::optional<Cycle> cycle;
    if (state.anyListening(inputCount)) cycle = state.currentCycle(frames);
    // Inputs first: what they route thru leaves in this cycle.
    bool received = false;
    for (int index = 0; index < inputCount; ++index) {
        InputSlot& slot = *state.inputs[index];
        if (!listens(slot)) continue;
        // Opened since the look above.
        if (!cycle) cycle = state.currentCycle(frames);
        received |= state.readInput(slot, *cycle);
    }
    const int outputCount = state.outputCount.load(std::memory_order_acquire);
    for (int index = 0; index < outputCount; ++index) state.writeOutput(*state.outputs[index], frames);
    if (received) sem_post(&state.inputReady);
    return 0;
}

void JackMidiClient::State::shutdown(jack_status_t, const char*, void* self) {
    zsp::JackClients::serverLost();
    static_cast<State*>(self)->alive.store(false, std::memory_order_release);
}

// JACK's estimate of the cycle, on the program's clock, places frames without
// the jitter of the callback's wake-up. A server that fell behind makes the
// estimate trail the clock by seconds; then the cycle begins when the callback runs.
Cycle JackMidiClient::State::currentCycle(jack_nframes_t frames) const {
    const double now = MidiClock::now();
    const double length = static_cast<double>(frames) / frameRate.load(std::memory_order_relaxed);
    jack_nframes_t firstFrame = 0;
    jack_time_t current = 0;
    jack_time_t next = 0;
    float period = 0.0f;
    if (jack_get_cycle_times(client, &firstFrame, &current, &next, &period) == 0 && next > current) {
        const double offset = clockOffset.load(std::memory_order_relaxed);
        const Cycle estimated { static_cast<double>(current) * 1e-6 + offset, static_cast<double>(next) * 1e-6 + offset,
                                frames };
        if (std::fabs(estimated.start - now) <= trustedLag * length) return estimated;
    }
    return Cycle { now, now + length, frames };
}

// Two readings of JACK's clock around one of ours; their middle stands for ours.
void JackMidiClient::State::measureClockOffset() {
    const jack_time_t before = jack_get_time();
    const double now = MidiClock::now();
    const jack_time_t after = jack_get_time();
    clockOffset.store(now - static_cast<double>(before + after) * 0.5e-6, std::memory_order_relaxed);
}

int JackMidiClient::State::sampleRate(jack_nframes_t rate, void* self) {
    if (rate > 0) static_cast<State*>(self)->frameRate.store(static_cast<double>(rate), std::memory_order_relaxed);
    return 0;
}

void JackMidiClient::State::writeOutput(OutputSlot& slot, jack_nframes_t frames) {
    jack_port_t* port = slot.port.load(std::memory_order_acquire);
    if (!port) {
        slot.thruCount = 0;
        return;
    }
    void* buffer = jack_port_get_buffer(port, frames);
    jack_midi_clear_buffer(buffer);
    if (!slot.open.load(std::memory_order_acquire)) {
        discardWhole(slot.immediate.get());
        slot.timedRead += discardWhole(slot.timed.get());
        slot.waiting.clear();
        slot.thruCount = 0;
        return;
    }
    jack_nframes_t last = 0;
    // Only stamped messages are placed against the cycle's first frame.
    while (writeNext(slot.immediate.get(), buffer, 0, frames, false, last) > 0) { }
    takeBack(slot, buffer, last);
    takeWaiting(slot);
    CycleStart first(client);
    // Thru, waiting and long timed messages merged by frame; a thru message
    // that finds the buffer full is lost, as on a cable, the others wait.
    int thru = 0;
    for (;;) {
        const std::optional<jack_nframes_t> timed = nextTimedOffset(slot.timed.get(), first, frames);
        const std::optional<jack_nframes_t> waiting =
            slot.waiting.isEmpty() ? std::nullopt : offsetInCycle(slot.waiting.front().frame, first.frame(), frames);
        if (thru < slot.thruCount && (!timed || slot.thru[thru].frame <= *timed) &&
            (!waiting || slot.thru[thru].frame <= *waiting)) {
            const ThruMessage& message = slot.thru[thru++];
            writeAt(buffer, message.frame, message.bytes.data(), message.size, last);
            continue;
        }
        if (waiting && (!timed || *waiting <= *timed)) {
            const JackFrameQueue::Message& message = slot.waiting.front();
            if (!writeAt(buffer, *waiting, message.bytes.data(), message.size, last)) break;
            slot.waiting.popFront();
            continue;
        }
        if (!timed) break;
        const std::size_t written = writeNext(slot.timed.get(), buffer, first.frame(), frames, true, last);
        if (written == 0) break;
        slot.timedRead += written;
    }
    slot.thruCount = 0;
}

// Moves the short messages at the head of the timed ring into frame order,
// up to the first long one.
void JackMidiClient::State::takeWaiting(OutputSlot& slot) {
    jack_ringbuffer_t* ring = slot.timed.get();
    FrameRecord record;
    while (!slot.waiting.isFull() && peekWhole(ring, record) && record.size <= JackFrameQueue::messageBytes) {
        JackFrameQueue::Message message;
        message.frame = record.frame;
        message.size = record.size;
        jack_ringbuffer_read_advance(ring, sizeof record);
        jack_ringbuffer_read(ring, reinterpret_cast<char*>(message.bytes.data()), record.size);
        slot.timedRead += bytesOf(record);
        message.readMark = slot.timedRead;
        slot.waiting.insert(message);
    }
}

// Up to the mark of the last dropAhead the timed ring holds what a stopped
// song sent ahead: only its note-offs are still written, at once.
void JackMidiClient::State::takeBack(OutputSlot& slot, void* buffer, jack_nframes_t& last) {
    const std::uint64_t mark = slot.dropMark.load(std::memory_order_acquire);
    if (mark > slot.markApplied) {
        slot.markApplied = mark;
        slot.waiting.dropReadUpTo(mark, [&](const JackFrameQueue::Message& message) {
            writeAt(buffer, last, message.bytes.data(), message.size, last);
        });
    }
    std::size_t taken = 0;
    while (slot.timedRead < mark && takeBackNext(slot.timed.get(), buffer, last, taken)) slot.timedRead += taken;
}

void JackMidiClient::State::routeThru(const InputSlot& slot, jack_nframes_t frame, const jack_midi_data_t* bytes,
                                      std::size_t size) {
    const int length = channelMessageLength(bytes[0]);
    if (length == 0 || size < static_cast<std::size_t>(length)) return;
    const std::int32_t route = slot.thruRoutes[bytes[0] & 0x0F].load(std::memory_order_acquire);
    if (route == noRoute || route / midiChannels >= outputCount.load(std::memory_order_acquire)) return;
    OutputSlot& target = *outputs[route / midiChannels];
    if (!target.open.load(std::memory_order_acquire) || target.thruCount >= thruCapacity) return;
    ThruMessage message { frame, static_cast<std::uint8_t>(length), {} };
    std::memcpy(message.bytes.data(), bytes, static_cast<std::size_t>(length));
    message.bytes[0] = static_cast<std::uint8_t>((bytes[0] & 0xF0) | (route % midiChannels));
    // Inputs are read one after another: a later input's message may lie before an earlier one's.
    int at = target.thruCount++;
    for (; at > 0 && target.thru[at - 1].frame > frame; --at) target.thru[at] = target.thru[at - 1];
    target.thru[at] = message;
}

bool JackMidiClient::State::anyListening(int count) const {
    for (int index = 0; index < count; ++index)
        if (listens(*inputs[index])) return true;
    return false;
}

bool JackMidiClient::State::readInput(InputSlot& slot, const Cycle& cycle) {
    jack_port_t* port = slot.port.load(std::memory_order_acquire);
    if (!port) return false;
    void* buffer = jack_port_get_buffer(port, cycle.frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    bool copied = false;
    for (jack_nframes_t index = 0; index < count; ++index) {
        jack_midi_event_t event {};
        if (jack_midi_event_get(&event, buffer, index) != 0 || event.size == 0) continue;
        routeThru(slot, event.time, event.buffer, event.size);
        // A cycle placed by the callback's wake-up after one placed by JACK's
        // estimate may begin a little earlier; stamps never go back.
        slot.lastTime = std::max(cycle.timeOf(event.time), slot.lastTime);
        const Record record { slot.lastTime, static_cast<std::uint32_t>(event.size) };
        // A message the reader has no room for is lost, as on an overrun cable.
        if (jack_ringbuffer_write_space(slot.ring.get()) < sizeof record + event.size) continue;
        jack_ringbuffer_write(slot.ring.get(), reinterpret_cast<const char*>(&record), sizeof record);
        jack_ringbuffer_write(slot.ring.get(), reinterpret_cast<const char*>(event.buffer), event.size);
        copied = true;
    }
    return copied;
}

void JackMidiClient::State::runInputs() {
    while (running.load(std::memory_order_acquire)) {
        while (sem_wait(&inputReady) != 0 && errno == EINTR) { }
        const int count = inputCount.load(std::memory_order_acquire);
        for (int index = 0; index < count; ++index) deliver(*inputs[index]);
    }
}

void JackMidiClient::State::deliver(InputSlot& slot) {
    Record record;
    while (peekWhole(slot.ring.get(), record)) {
        jack_ringbuffer_read_advance(slot.ring.get(), sizeof record);
        inputBytes.resize(record.size);
        jack_ringbuffer_read(slot.ring.get(), reinterpret_cast<char*>(inputBytes.data()), record.size);
        std::lock_guard<std::mutex> hold(slot.receiverLock);
        if (slot.receiver) slot.receiver->receiveBytes(record.time, inputBytes.data(), static_cast<int>(record.size));
    }
}

OutputSlot* JackMidiClient::State::output(int slot) const {
    return slot >= 0 && slot < outputCount.load(std::memory_order_acquire) ? outputs[slot].get() : nullptr;
}

InputSlot* JackMidiClient::State::input(int slot) const {
    return slot >= 0 && slot < inputCount.load(std::memory_order_acquire) ? inputs[slot].get() : nullptr;
}

std::shared_ptr<JackMidiClient> JackMidiClient::open(const char* name) {
    jack_client_t* client = zsp::JackClients::open(name);
    if (!client) return nullptr;
    auto state = std::make_unique<State>();
    state->client = client;
    state->inputBytes.reserve(ringBytes);
    sem_init(&state->inputReady, 0, 0);
    jack_set_process_callback(client, &State::process, state.get());
    jack_on_info_shutdown(client, &State::shutdown, state.get());
    State::sampleRate(jack_get_sample_rate(client), state.get());
    jack_set_sample_rate_callback(client, &State::sampleRate, state.get());
    state->measureClockOffset();
    std::shared_ptr<JackMidiClient> opened(new JackMidiClient(std::move(state)));
    State& running = *opened->state;
    running.running.store(true, std::memory_order_release);
    running.inputThread = std::thread([&running] { running.runInputs(); });
    if (jack_activate(client) != 0) return nullptr;
    return opened;
}

JackMidiClient::JackMidiClient(std::unique_ptr<State> state) : state(std::move(state)) {
}

JackMidiClient::~JackMidiClient() {
    zsp::JackClients::close(state->client, !isAlive());
    if (state->inputThread.joinable()) {
        state->running.store(false, std::memory_order_release);
        sem_post(&state->inputReady);
        state->inputThread.join();
    }
    sem_destroy(&state->inputReady);
}

namespace {

std::vector<std::string> foreignPorts(jack_client_t* client, unsigned long flags) {
    std::vector<std::string> names;
    const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
    if (!ports) return names;
    const std::string own = std::string(jack_get_client_name(client)) + ":";
    for (const char** port = ports; *port; ++port)
        if (std::strncmp(*port, own.c_str(), own.size()) != 0) names.emplace_back(*port);
    jack_free(ports);
    return names;
}

template <typename Slot>
int addSlot(std::array<std::unique_ptr<Slot>, JackMidiClient::maximumSlots>& slots, std::atomic<int>& count) {
    const int index = count.load(std::memory_order_acquire);
    if (index >= JackMidiClient::maximumSlots) return -1;
    slots[index] = std::make_unique<Slot>();
    return index;
}

// Our port for the slot, registered at its first opening and kept until the client closes.
jack_port_t* ownPort(jack_client_t* client, std::atomic<jack_port_t*>& port, const char* prefix, int slot,
                     unsigned long flags) {
    if (jack_port_t* registered = port.load(std::memory_order_acquire)) return registered;
    const std::string name = prefix + std::to_string(slot + 1);
    jack_port_t* registered = jack_port_register(client, name.c_str(), JACK_DEFAULT_MIDI_TYPE, flags, 0);
    port.store(registered, std::memory_order_release);
    return registered;
}

bool connected(int result) {
    return result == 0 || result == EEXIST;
}

}  // namespace

std::vector<std::string> JackMidiClient::listTargets() const {
    return foreignPorts(state->client, JackPortIsInput);
}

std::vector<std::string> JackMidiClient::listSources() const {
    return foreignPorts(state->client, JackPortIsOutput);
}

int JackMidiClient::addOutput(const std::string& target) {
    std::lock_guard<std::mutex> hold(state->slotLock);
    const int index = addSlot(state->outputs, state->outputCount);
    if (index < 0) return -1;
    state->outputs[index]->target = target;
    state->outputCount.store(index + 1, std::memory_order_release);
    return index;
}

int JackMidiClient::addInput(const std::string& source) {
    std::lock_guard<std::mutex> hold(state->slotLock);
    const int index = addSlot(state->inputs, state->inputCount);
    if (index < 0) return -1;
    state->inputs[index]->source = source;
    state->inputCount.store(index + 1, std::memory_order_release);
    return index;
}

bool JackMidiClient::openOutput(int slot) {
    std::lock_guard<std::mutex> hold(state->slotLock);
    OutputSlot* output = state->output(slot);
    if (!output || !isAlive()) return false;
    if (output->open.load(std::memory_order_acquire)) return true;
    jack_port_t* port = ownPort(state->client, output->port, outputPortPrefix, slot, JackPortIsOutput);
    if (!port || !connected(jack_connect(state->client, jack_port_name(port), output->target.c_str()))) return false;
    // The server puts a new connection into the graph of a later cycle: a
    // message sent before then would leave through an unconnected port.
    const auto limit = std::chrono::steady_clock::now() + graphSettleLimit;
    while (!jack_port_connected_to(port, output->target.c_str()) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    output->open.store(true, std::memory_order_release);
    return true;
}

void JackMidiClient::closeOutput(int slot) {
    std::lock_guard<std::mutex> hold(state->slotLock);
    OutputSlot* output = state->output(slot);
    if (!output || !output->open.exchange(false, std::memory_order_acq_rel)) return;
    if (jack_port_t* port = output->port.load(std::memory_order_acquire); port && isAlive())
        jack_disconnect(state->client, jack_port_name(port), output->target.c_str());
}

bool JackMidiClient::isOutputOpen(int slot) const {
    const OutputSlot* output = state->output(slot);
    return output && output->open.load(std::memory_order_acquire);
}

bool JackMidiClient::send(int slot, const std::uint8_t* bytes, int count, double time) {
    if (time < 0.0) return write(slot, bytes, count, std::nullopt);
    return write(slot, bytes, count, frameAt(time));
}

bool JackMidiClient::sendAtFrame(int slot, const std::uint8_t* bytes, int count, std::uint32_t frame) {
    return write(slot, bytes, count, frame);
}

void JackMidiClient::dropAhead(int slot) {
    OutputSlot* output = state->output(slot);
    if (!output) return;
    std::lock_guard<std::mutex> hold(output->producerLock);
    output->dropMark.store(output->timedWritten, std::memory_order_release);
}

// JACK's estimate of the frame that sounds at the time, from the cycle it is in now.
std::uint32_t JackMidiClient::frameAt(double time) const {
    const double usecs = (time - state->clockOffset.load(std::memory_order_relaxed)) * 1e6;
    return jack_time_to_frames(state->client, static_cast<jack_time_t>(std::max(usecs, 0.0)));
}

double JackMidiClient::getFrameRate() const {
    return state->frameRate.load(std::memory_order_relaxed);
}

bool JackMidiClient::write(int slot, const std::uint8_t* bytes, int count, std::optional<std::uint32_t> frame) {
    OutputSlot* output = state->output(slot);
    if (!output || count <= 0 || !output->open.load(std::memory_order_acquire)) return false;
    const bool addsStart = bytes[0] < 0x80;
    const FrameRecord record { frame.value_or(0), static_cast<std::uint32_t>(count + (addsStart ? 1 : 0)) };
    std::lock_guard<std::mutex> hold(output->producerLock);
    jack_ringbuffer_t* ring = frame ? output->timed.get() : output->immediate.get();
    if (jack_ringbuffer_write_space(ring) < sizeof record + record.size) return false;
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(&record), sizeof record);
    if (addsStart) jack_ringbuffer_write(ring, reinterpret_cast<const char*>(&MidiOutputDriver::sysexStart), 1);
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    if (frame) output->timedWritten += bytesOf(record);
    return true;
}

bool JackMidiClient::openInput(int slot, MidiInputReceiver* receiver) {
    std::lock_guard<std::mutex> hold(state->slotLock);
    InputSlot* input = state->input(slot);
    if (!input || !receiver || !isAlive()) return false;
    {
        std::lock_guard<std::mutex> holdReceiver(input->receiverLock);
        input->receiver = receiver;
    }
    if (input->open.load(std::memory_order_acquire)) return true;
    jack_port_t* port = ownPort(state->client, input->port, inputPortPrefix, slot, JackPortIsInput);
    if (!port || !connected(jack_connect(state->client, input->source.c_str(), jack_port_name(port)))) {
        std::lock_guard<std::mutex> holdReceiver(input->receiverLock);
        input->receiver = nullptr;
        return false;
    }
    input->open.store(true, std::memory_order_release);
    return true;
}

void JackMidiClient::closeInput(int slot) {
    std::lock_guard<std::mutex> hold(state->slotLock);
    InputSlot* input = state->input(slot);
    if (!input) return;
    if (input->open.exchange(false, std::memory_order_acq_rel)) {
        if (jack_port_t* port = input->port.load(std::memory_order_acquire); port && isAlive())
            jack_disconnect(state->client, input->source.c_str(), jack_port_name(port));
    }
    std::lock_guard<std::mutex> holdReceiver(input->receiverLock);
    input->receiver = nullptr;
}

bool JackMidiClient::setThru(int inputSlot, int sourceChannel, int outputSlot, int destinationChannel) {
    std::lock_guard<std::mutex> hold(state->slotLock);
    InputSlot* input = state->input(inputSlot);
    const bool routes = outputSlot >= 0;
    if (!input || sourceChannel < -1 || sourceChannel >= midiChannels) return false;
    if (routes && (!state->output(outputSlot) || destinationChannel < 0 || destinationChannel >= midiChannels))
        return false;
    const std::int32_t route = routes ? outputSlot * midiChannels + destinationChannel : noRoute;
    const int from = sourceChannel < 0 ? 0 : sourceChannel;
    const int to = sourceChannel < 0 ? midiChannels : sourceChannel + 1;
    for (int channel = from; channel < to; ++channel)
        input->thruRoutes[channel].store(route, std::memory_order_release);
    return true;
}

bool JackMidiClient::isInputOpen(int slot) const {
    const InputSlot* input = state->input(slot);
    return input && input->open.load(std::memory_order_acquire);
}

bool JackMidiClient::isAlive() const {
    return state->alive.load(std::memory_order_acquire);
}

std::string JackMidiClient::getName() const {
    return jack_get_client_name(state->client);
}

std::string JackMidiClient::getOwnPortName(bool output, int slot) const {
    const std::atomic<jack_port_t*>* port = nullptr;
    if (output) {
        if (const OutputSlot* found = state->output(slot)) port = &found->port;
    } else if (const InputSlot* found = state->input(slot)) {
        port = &found->port;
    }
    jack_port_t* registered = port ? port->load(std::memory_order_acquire) : nullptr;
    return registered ? jack_port_name(registered) : std::string();
}
