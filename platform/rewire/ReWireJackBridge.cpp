#include "platform/rewire/ReWireJackBridge.h"

#include "zspdll/JackClients.h"
#include "zspdll/SystemAudioMessages.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/transport.h>
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace rewire {

namespace {

constexpr double libraryUnitsPerQuarter = 15360.0;
constexpr double defaultBpm = 120.0;

std::string clientOf(const std::string& port) {
    return port.substr(0, port.find(':'));
}

std::string shortOf(const std::string& port) {
    const auto colon = port.find(':');
    return colon == std::string::npos ? port : port.substr(colon + 1);
}

void copyName(char* target, std::size_t size, const std::string& text) {
    std::memset(target, 0, size);
    std::memcpy(target, text.data(), std::min(text.size(), size - 1));
}

std::int32_t clampToInt32(double value) {
    if (!(value > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    if (value >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::lround(value));
}

}  // namespace

JackBridge::JackBridge() = default;

JackBridge::~JackBridge() {
    {
        const std::lock_guard<std::mutex> hold(workerLock);
        stopping = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
    if (client != nullptr) {
        jack_deactivate(client);
        jack_client_close(client);
    }
}

bool JackBridge::connect() {
    // No server is the usual case at start-up: it needs no message of libjack's.
    zsp::SystemAudioMessages::silence();
    jack_status_t status {};
    client = jack_client_open(clientName, JackNoStartServer, &status);
    if (client == nullptr) return false;
    rate = jack_get_sample_rate(client);
    // Listing the devices reads every port of the server; watching its clients and ports,
    // the client reads them again only after something came, went or was renamed. The
    // server tells only active clients, and one without a process callback stays out of
    // its cycle.
    jack_on_shutdown(client, &JackBridge::noteServerGone, this);
    watching = jack_set_client_registration_callback(client, &JackBridge::noteClientChange, this) == 0 &&
               jack_set_port_registration_callback(client, &JackBridge::notePortChange, this) == 0 &&
               jack_set_port_rename_callback(client, &JackBridge::notePortRenamed, this) == 0 &&
               jack_activate(client) == 0;
    worker = std::thread([this] {
        pthread_setname_np(pthread_self(), threadName);
        run();
    });
    return true;
}

bool JackBridge::anyOpen() const {
    return std::any_of(opened.begin(), opened.end(),
                       [](const std::atomic<Open*>& slot) { return slot.load() != nullptr; });
}

// Called under listLock after a device opened or closed: an idle program keeps no client
// woken every cycle and no thread polling for devices nobody opened.
void JackBridge::followOpenDevices() {
    const bool any = anyOpen();
    {
        const std::lock_guard<std::mutex> hold(workerLock);
        if (any == devicesOpen) return;
        devicesOpen = any;
    }
    if (!any) leaveCycle();
    wake.notify_all();
}

bool JackBridge::joinCycle() {
    jack_deactivate(client);
    const bool joined =
        jack_set_process_callback(client, &JackBridge::process, this) == 0 && jack_activate(client) == 0;
    // What changed while the client was inactive went untold.
    graphChanged = true;
    if (!joined) leaveCycle();
    return joined;
}

// Leaving the cycle drops the client's connections; the closed devices' are already gone.
void JackBridge::leaveCycle() {
    jack_deactivate(client);
    jack_set_process_callback(client, nullptr, nullptr);
    watching = jack_activate(client) == 0;
    graphChanged = true;
}

void JackBridge::noteClientChange(const char*, int, void* self) {
    static_cast<JackBridge*>(self)->graphChanged = true;
}

void JackBridge::noteServerGone(void* self) {
    static_cast<JackBridge*>(self)->graphChanged = true;
}

void JackBridge::notePortChange(std::uint32_t, int, void* self) {
    static_cast<JackBridge*>(self)->graphChanged = true;
}

void JackBridge::notePortRenamed(std::uint32_t, const char*, const char*, void* self) {
    static_cast<JackBridge*>(self)->graphChanged = true;
}

// ---- Devices -------------------------------------------------------------------------------

std::vector<JackBridge::Found> JackBridge::scan() const {
    std::vector<Found> found;
    // Without a server there is nothing to list (and libjack takes no null client).
    if (client == nullptr) return found;
    const std::string own = jack_get_client_name(client);
    // The engine's own outputs, or a SoundFont synthesizer's, as a device would play the
    // program back into its own mixer.
    const auto ours = [&own](const std::string& name) { return name == own || zsp::JackClients::isOwn(name); };
    // Audio outputs make a client a device; its MIDI ports only join one.
    const auto add = [&](const char* type, unsigned long flags, std::vector<std::string> Found::*list) {
        const bool audio = list == &Found::outputs;
        const char** ports = jack_get_ports(client, nullptr, type, flags);
        for (const char** name = ports; name != nullptr && *name != nullptr; ++name) {
            jack_port_t* port = jack_port_by_name(client, *name);
            if (port == nullptr || (jack_port_flags(port) & JackPortIsPhysical) != 0) continue;
            const std::string owner = clientOf(*name);
            auto entry =
                std::find_if(found.begin(), found.end(), [&owner](const Found& f) { return f.client == owner; });
            if (entry == found.end()) {
                if (!audio || ours(owner)) continue;
                found.push_back({ owner, {}, {}, {} });
                entry = found.end() - 1;
            }
            ((*entry).*list).push_back(*name);
        }
        if (ports != nullptr) jack_free(ports);
    };
    add(JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, &Found::outputs);
    add(JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, &Found::midiInputs);
    add(JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, &Found::midiOutputs);
    return found;
}

void JackBridge::fillInfo(const Found& found, DeviceInfo& info) const {
    copyName(info.name, sizeof info.name, found.client);
    const int channels = std::min<int>(static_cast<int>(found.outputs.size()), maxChannels);
    info.channelCount = channels;
    for (int c = 0; c < channels; ++c)
        copyName(info.channelNames[c], nameSize, shortOf(found.outputs[static_cast<std::size_t>(c)]));
    std::fill(std::begin(info.stereoPairs), std::end(info.stereoPairs), 0U);
    if (channels % 2 == 0)
        for (int pair = 0; pair < channels / 2; ++pair) setBit(info.stereoPairs, pair, true);
    info.maxEventsOut = maxEventsOut;
}

JackBridge::Open* JackBridge::openByHandle(int handle) const {
    return handle >= 1 && handle <= maxOpen
               ? opened[static_cast<std::size_t>(handle - 1)].load(std::memory_order_acquire)
               : nullptr;
}

int JackBridge::open(const OpenInfo&) {
    return client != nullptr ? 1 : 0;
}

int JackBridge::close() {
    return 1;
}

int JackBridge::isCloseOk(int& ok) {
    ok = anyOpen() ? 0 : 1;
    return 1;
}

// A client keeps the index it was first listed under, so that the mixer's devices stay
// what they were when other clients come or go; one that left keeps its place (with
// the ports it had) and comes back to it.
int JackBridge::getDeviceCount(int& count) {
    const std::lock_guard<std::mutex> hold(listLock);
    if (watching && !graphChanged.exchange(false)) {
        count = static_cast<int>(listed.size());
        return 1;
    }
    for (Found& now : scan()) {
        const auto known =
            std::find_if(listed.begin(), listed.end(), [&now](const Found& f) { return f.client == now.client; });
        if (known == listed.end())
            listed.push_back(std::move(now));
        else
            *known = std::move(now);
    }
    count = static_cast<int>(listed.size());
    return 1;
}

int JackBridge::getDeviceInfo(int index, DeviceInfo& info) {
    const std::lock_guard<std::mutex> hold(listLock);
    if (index < 0 || index >= static_cast<int>(listed.size())) return 0;
    fillInfo(listed[static_cast<std::size_t>(index)], info);
    return 1;
}

int JackBridge::getDeviceInfoByHandle(int handle, DeviceInfo& info) {
    const std::lock_guard<std::mutex> hold(listLock);
    const Open* device = openByHandle(handle);
    if (device == nullptr) return 0;
    fillInfo(device->found, info);
    return 1;
}

int JackBridge::openDevice(int index, int& handle) {
    const std::lock_guard<std::mutex> hold(listLock);
    if (index < 0 || index >= static_cast<int>(listed.size())) return 0;
    bool active = false;
    {
        const std::lock_guard<std::mutex> hold(workerLock);
        active = devicesOpen;
    }
    if (!active && !joinCycle()) return 0;
    for (int slot = 0; slot < maxOpen; ++slot) {
        if (opened[static_cast<std::size_t>(slot)].load() != nullptr) continue;
        auto device = std::make_unique<Open>();
        device->found = listed[static_cast<std::size_t>(index)];
        const std::size_t buses = std::min<std::size_t>(device->found.midiInputs.size(), maxBuses);
        for (std::size_t b = 0; b < buses; ++b) device->midiOuts.push_back(std::make_unique<MidiOut>());
        const std::size_t returns = std::min<std::size_t>(device->found.midiOutputs.size(), maxBuses);
        for (std::size_t b = 0; b < returns; ++b)
            device->midiIns.push_back(std::make_unique<MidiIn>(static_cast<std::uint16_t>(b)));
        opened[static_cast<std::size_t>(slot)].store(device.get(), std::memory_order_release);
        openStore.push_back(std::move(device));
        handle = slot + 1;
        int none = 0;
        transportHandle.compare_exchange_strong(none, handle);
        followOpenDevices();
        return 1;
    }
    if (!active) leaveCycle();
    return 0;
}

int JackBridge::isCloseDeviceOk(int handle, int& ok) {
    ok = openByHandle(handle) != nullptr ? 1 : 0;
    return 1;
}

int JackBridge::closeDevice(int handle) {
    const std::lock_guard<std::mutex> hold(listLock);
    Open* device = openByHandle(handle);
    if (device == nullptr) return 0;
    for (std::size_t c = 0; c < device->taps.size(); ++c) {
        Tap* tap = device->taps[c].load();
        if (tap == nullptr || !tap->connected) continue;
        jack_disconnect(client, device->found.outputs[c].c_str(), jack_port_name(tap->port));
        tap->connected = false;
    }
    for (std::size_t b = 0; b < device->midiOuts.size(); ++b) {
        MidiOut& out = *device->midiOuts[b];
        jack_port_t* port = out.port.load();
        if (port == nullptr || !out.connected) continue;
        jack_disconnect(client, jack_port_name(port), device->found.midiInputs[b].c_str());
        out.connected = false;
    }
    for (std::size_t b = 0; b < device->midiIns.size(); ++b) {
        MidiIn& in = *device->midiIns[b];
        jack_port_t* port = in.port.load();
        if (port == nullptr || !in.connected) continue;
        jack_disconnect(client, device->found.midiOutputs[b].c_str(), jack_port_name(port));
        in.connected = false;
    }
    // The taps stay with the bridge: its cycle may still be reading them.
    opened[static_cast<std::size_t>(handle - 1)].store(nullptr, std::memory_order_release);
    int own = handle;
    transportHandle.compare_exchange_strong(own, 0);
    followOpenDevices();
    return 1;
}

// ---- Audio -----------------------------------------------------------------------------------

int JackBridge::process(std::uint32_t frames, void* self) {
    static_cast<JackBridge*>(self)->cycle(frames);
    return 0;
}

void JackBridge::cycle(std::uint32_t frames) {
    const int count = tapCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        Tap* tap = allTaps[static_cast<std::size_t>(i)].load(std::memory_order_acquire);
        const auto* source = static_cast<const float*>(jack_port_get_buffer(tap->port, frames));
        const std::uint64_t written = tap->written.load(std::memory_order_relaxed);
        for (std::uint32_t f = 0; f < frames; ++f) tap->samples[(written + f) % tapSamples] = source[f];
        tap->written.store(written + frames, std::memory_order_release);
    }
    const int outs = midiOutCount.load(std::memory_order_acquire);
    for (int i = 0; i < outs; ++i)
        if (MidiOut* out = allMidiOuts[static_cast<std::size_t>(i)].load(std::memory_order_acquire))
            writeMidi(*out, frames);
    const int ins = midiInCount.load(std::memory_order_acquire);
    for (int i = 0; i < ins; ++i)
        if (MidiIn* in = allMidiIns[static_cast<std::size_t>(i)].load(std::memory_order_acquire)) readMidi(*in, frames);
}

// Channel messages only: an event channel carries no system messages. What the ring cannot
// hold is dropped, as a full ring of the program's own drops it.
void JackBridge::readMidi(MidiIn& in, std::uint32_t frames) {
    jack_port_t* port = in.port.load(std::memory_order_acquire);
    if (port == nullptr) return;
    void* buffer = jack_port_get_buffer(port, frames);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t message {};
        if (jack_midi_event_get(&message, buffer, i) != 0 || message.size < 2 || message.size > 3) continue;
        const std::uint8_t status = message.buffer[0];
        if (status < 0x80 || status >= 0xF0) continue;
        Event event;
        event.type = midiEvent;
        event.value = static_cast<std::int32_t>(message.time);
        event.bus = in.bus;
        event.channel = status & 0x0F;
        event.status = status & 0xF0;
        event.data1 = message.buffer[1] & 0x7F;
        event.data2 = message.size == 3 ? message.buffer[2] & 0x7F : 0;
        in.events.push(event);
    }
}

// The events of a block go out in the next cycle at their offsets, in order; JACK wants
// the offsets of one cycle rising and inside it.
void JackBridge::writeMidi(MidiOut& out, std::uint32_t frames) {
    jack_port_t* port = out.port.load(std::memory_order_acquire);
    if (port == nullptr) return;
    void* buffer = jack_port_get_buffer(port, frames);
    jack_midi_clear_buffer(buffer);
    std::uint32_t last = 0;
    Event event;
    while (const Event* next = out.events.peek()) {
        event = *next;
        const auto offset = static_cast<std::uint32_t>(std::clamp<std::int64_t>(event.value, 0, frames - 1));
        last = std::max(last, offset);
        const auto type = static_cast<std::uint8_t>(event.status & 0xF0);
        const std::uint8_t bytes[3] { static_cast<std::uint8_t>(type | (event.channel & 0x0F)),
                                      static_cast<std::uint8_t>(event.data1 & 0x7F),
                                      static_cast<std::uint8_t>(event.data2 & 0x7F) };
        // Program and channel pressure changes carry one data byte.
        const std::size_t size = type == 0xC0 || type == 0xD0 ? 2 : 3;
        // A full port buffer keeps the rest for the next cycle.
        if (jack_midi_event_write(buffer, last, bytes, size) != 0) break;
        out.events.drop();
    }
}

// The engine's side: MIDI events to the device's buses wait for the bridge's next cycle;
// an event to a bus the device lacks, or beyond a full ring, is dropped.
void JackBridge::sendMidi(Open& device, const EventBuffer& events) {
    if (events.records == nullptr) return;
    const int count = std::clamp(events.count, 0, events.capacity);
    for (int i = 0; i < count; ++i) {
        const Event& event = events.records[i];
        if (event.type != midiEvent || event.bus >= device.midiOuts.size() || event.channel >= channelsPerBus) continue;
        const std::uint16_t type = event.status & 0xF0;
        if (type < 0x80 || type > 0xE0) continue;
        device.midiOuts[event.bus]->events.push(event);
    }
}

int JackBridge::driveAudio(int handle, const DriveIn& in, DriveOut& out) {
    Open* device = openByHandle(handle);
    if (device == nullptr) return 0;
    for (std::size_t w = 0; w < device->wanted.size(); ++w)
        device->wanted[w].store(in.wanted[w], std::memory_order_relaxed);
    sendMidi(*device, in.events);
    // A block larger than the taps can carry is none of the bridge's: marked rendered it
    // would carry samples the bridge never wrote.
    const int returned = takeMidiBack(*device, in.frames, out);
    if (in.frames < 0 || static_cast<std::size_t>(in.frames) > largestBlock) return finishDrive(handle, out, returned);
    const auto frames = static_cast<std::uint64_t>(in.frames);
    const int channels = std::min<int>(static_cast<int>(device->found.outputs.size()), maxChannels);
    for (int c = 0; c < channels; ++c) {
        float* target = in.buffers[c];
        Tap* tap = device->taps[static_cast<std::size_t>(c)].load(std::memory_order_acquire);
        if (!testBit(in.wanted, c) || target == nullptr || tap == nullptr) continue;
        const std::uint64_t written = tap->written.load(std::memory_order_acquire);
        std::uint64_t read = tap->read.load(std::memory_order_relaxed);
        // Fallen behind (the engine stalled, or blocks smaller than cycles): one period late again.
        if (written - read > 4 * frames) read = written - 2 * frames;
        if (!tap->primed) tap->primed = written - read >= 2 * frames;
        if (!tap->primed || written - read < frames) {
            std::fill(target, target + frames, 0.0f);
            tap->primed = false;
        } else {
            for (std::uint64_t f = 0; f < frames; ++f) target[f] = tap->samples[(read + f) % tapSamples];
            tap->read.store(read + frames, std::memory_order_relaxed);
        }
        setBit(out.rendered, c, true);
    }
    return finishDrive(handle, out, returned);
}

// What the device's MIDI outputs sent since the last block, at the frames of their cycles
// within this block; what does not fit waits for the next.
int JackBridge::takeMidiBack(Open& device, std::int32_t frames, DriveOut& out) const {
    if (out.events.records == nullptr) return 0;
    const int room = std::min({ out.events.capacity, static_cast<int>(maxEventsOut), static_cast<int>(maxMidiBack) });
    const std::int32_t last = std::max(frames - 1, 0);
    int taken = 0;
    for (const auto& in : device.midiIns) {
        Event event;
        while (taken < room && in->events.pop(event)) {
            event.value = std::clamp(event.value, 0, last);
            out.events.records[taken++] = event;
        }
    }
    return taken;
}

// The transport's requests go out with every block the transport's device drives, after
// the MIDI the device sent.
int JackBridge::finishDrive(int handle, DriveOut& out, int sent) {
    if (handle == transportHandle.load(std::memory_order_acquire) && out.events.records != nullptr) {
        const int room = std::min(out.events.capacity, static_cast<int>(maxEventsOut));
        Event request;
        while (sent < room && requests.pop(request)) out.events.records[sent++] = request;
    }
    out.events.count = sent;
    return 1;
}

// ---- The bridge's thread -------------------------------------------------------------------

void JackBridge::run() {
    std::unique_lock<std::mutex> waiting(workerLock);
    while (!stopping) {
        if (!devicesOpen) {
            // The transport is taken afresh when a device opens: no jump is seen across the rest.
            lastState = -1;
            wake.wait(waiting, [this] { return stopping || devicesOpen; });
            continue;
        }
        wake.wait_for(waiting, std::chrono::milliseconds(pollMilliseconds), [this] { return stopping; });
        if (stopping) break;
        waiting.unlock();
        {
            const std::lock_guard<std::mutex> hold(listLock);
            for (auto& slot : opened)
                if (Open* device = slot.load(std::memory_order_acquire)) {
                    connectWanted(*device);
                    connectMidi(*device);
                    connectMidiBack(*device);
                }
        }
        followTransport();
        waiting.lock();
    }
}

void JackBridge::connectWanted(Open& device) {
    const int channels = std::min<int>(static_cast<int>(device.found.outputs.size()), maxChannels);
    for (int c = 0; c < channels; ++c) {
        const bool wanted =
            (device.wanted[static_cast<std::size_t>(c / 32)].load(std::memory_order_relaxed) >> (c % 32)) & 1U;
        Tap* tap = device.taps[static_cast<std::size_t>(c)].load(std::memory_order_relaxed);
        const std::string& source = device.found.outputs[static_cast<std::size_t>(c)];
        if (wanted && tap == nullptr) {
            const int index = tapCount.load(std::memory_order_relaxed);
            if (index >= maxTaps) continue;
            auto made = std::make_unique<Tap>();
            const std::string name = "in " + std::to_string(index);
            made->port = jack_port_register(client, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
            if (made->port == nullptr) continue;
            tap = made.get();
            device.owned.push_back(std::move(made));
            allTaps[static_cast<std::size_t>(index)].store(tap, std::memory_order_release);
            tapCount.store(index + 1, std::memory_order_release);
            device.taps[static_cast<std::size_t>(c)].store(tap, std::memory_order_release);
        }
        if (tap == nullptr || wanted == tap->connected) continue;
        if (wanted)
            tap->connected = jack_connect(client, source.c_str(), jack_port_name(tap->port)) == 0;
        else
            tap->connected = jack_disconnect(client, source.c_str(), jack_port_name(tap->port)) != 0;
    }
}

// Each event bus gets its MIDI output once and is connected to the device's MIDI input.
void JackBridge::connectMidi(Open& device) {
    for (std::size_t b = 0; b < device.midiOuts.size(); ++b) {
        MidiOut& out = *device.midiOuts[b];
        if (out.connected) continue;
        jack_port_t* port = out.port.load(std::memory_order_relaxed);
        if (port == nullptr) {
            const int index = midiOutCount.load(std::memory_order_relaxed);
            if (index >= maxMidiOuts) continue;
            const std::string name = "midi out " + std::to_string(index);
            port = jack_port_register(client, name.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
            if (port == nullptr) continue;
            out.port.store(port, std::memory_order_release);
            allMidiOuts[static_cast<std::size_t>(index)].store(&out, std::memory_order_release);
            midiOutCount.store(index + 1, std::memory_order_release);
        }
        const int connected = jack_connect(client, jack_port_name(port), device.found.midiInputs[b].c_str());
        out.connected = connected == 0 || connected == EEXIST;
    }
}

// Each MIDI output of the device gets a MIDI input of the bridge's client once, connected to it.
void JackBridge::connectMidiBack(Open& device) {
    for (std::size_t b = 0; b < device.midiIns.size(); ++b) {
        MidiIn& in = *device.midiIns[b];
        if (in.connected) continue;
        jack_port_t* port = in.port.load(std::memory_order_relaxed);
        if (port == nullptr) {
            const int index = midiInCount.load(std::memory_order_relaxed);
            if (index >= maxMidiOuts) continue;
            const std::string name = "midi in " + std::to_string(index);
            port = jack_port_register(client, name.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
            if (port == nullptr) continue;
            in.port.store(port, std::memory_order_release);
            allMidiIns[static_cast<std::size_t>(index)].store(&in, std::memory_order_release);
            midiInCount.store(index + 1, std::memory_order_release);
        }
        const int connected = jack_connect(client, device.found.midiOutputs[b].c_str(), jack_port_name(port));
        in.connected = connected == 0 || connected == EEXIST;
    }
}

void JackBridge::sendRequest(const Event& event) {
    // Nobody takes requests while no device is open.
    if (transportHandle.load(std::memory_order_acquire) != 0) requests.push(event);
}

void JackBridge::followTransport() {
    jack_position_t position {};
    const jack_transport_state_t state = jack_transport_query(client, &position);
    const auto now = std::chrono::steady_clock::now();
    const bool bbt = (position.valid & JackPositionBBT) != 0;
    const double bpm = bbt && position.beats_per_minute > 0.0 ? position.beats_per_minute : defaultBpm;
    const bool rolling = state == JackTransportRolling;
    if (lastState >= 0 && state != JackTransportStarting) {
        const bool wasRolling = lastState == JackTransportRolling;
        const double elapsed = std::chrono::duration<double>(now - lastSeen).count();
        const double expected = static_cast<double>(lastFrame) + (wasRolling ? elapsed * rate : 0.0);
        if (std::fabs(static_cast<double>(position.frame) - expected) > jumpSeconds * rate) {
            Event request;
            request.type = repositionRequest;
            request.value =
                clampToInt32(position.frame / static_cast<double>(rate) * bpm / 60.0 * libraryUnitsPerQuarter);
            sendRequest(request);
        }
        if (rolling != wasRolling) {
            Event request;
            request.type = rolling ? playRequest : stopRequest;
            sendRequest(request);
        }
        if (bbt && bpm != lastBpm) {
            Event request;
            request.type = tempoRequest;
            request.value = clampToInt32(bpm * 1000.0);
            sendRequest(request);
        }
        const int numerator = static_cast<int>(position.beats_per_bar);
        const int denominator = static_cast<int>(position.beat_type);
        if (bbt && (numerator != lastNumerator || denominator != lastDenominator)) {
            Event request;
            request.type = signatureRequest;
            setByteAt(request, 4, static_cast<std::uint8_t>(std::clamp(numerator, 0, 255)));
            setByteAt(request, 5, static_cast<std::uint8_t>(std::clamp(denominator, 0, 255)));
            sendRequest(request);
        }
    }
    if (state == JackTransportStarting) return;
    lastState = static_cast<int>(state);
    lastFrame = position.frame;
    lastSeen = now;
    if (bbt) {
        lastBpm = bpm;
        lastNumerator = static_cast<int>(position.beats_per_bar);
        lastDenominator = static_cast<int>(position.beat_type);
    }
}

// ---- Event buses ------------------------------------------------------------------------------

int JackBridge::getEventInfo(int handle, EventInfo& info) {
    const std::lock_guard<std::mutex> hold(listLock);
    const Open* device = openByHandle(handle);
    if (device == nullptr) return 0;
    std::fill(std::begin(info.buses), std::end(info.buses), 0U);
    for (int b = 0; b < busCount(device->found); ++b) setBit(info.buses, b, true);
    return 1;
}

int JackBridge::busCount(const Found& found) {
    return std::min<int>(static_cast<int>(std::max(found.midiInputs.size(), found.midiOutputs.size())), maxBuses);
}

// A bus is named after the device's MIDI input on it, or its MIDI output where it has no input.
std::string JackBridge::busName(const Found& found, std::size_t bus) {
    return shortOf(bus < found.midiInputs.size() ? found.midiInputs[bus] : found.midiOutputs[bus]);
}

int JackBridge::getEventBusInfo(int handle, int bus, BusInfo& info) {
    const std::lock_guard<std::mutex> hold(listLock);
    const Open* device = openByHandle(handle);
    if (device == nullptr || bus < 0 || bus >= busCount(device->found)) return 0;
    info.channels = 0xFFFF;
    copyName(info.name, sizeof info.name, busName(device->found, static_cast<std::size_t>(bus)));
    return 1;
}

int JackBridge::getEventChannelInfo(int handle, const EventTarget& target, ChannelInfo& info) {
    const std::lock_guard<std::mutex> hold(listLock);
    const Open* device = openByHandle(handle);
    if (device == nullptr || target.bus >= busCount(device->found) || target.channel >= channelsPerBus) return 0;
    copyName(info.name, sizeof info.name,
             busName(device->found, target.bus) + " " + std::to_string(target.channel + 1));
    return 1;
}

// A JACK port carries no names for the controllers and notes of its channels.
int JackBridge::getControllerInfo(int, const EventTarget&, int, NameInfo&) {
    return 0;
}

int JackBridge::getNoteInfo(int, const EventTarget&, int, NameInfo&) {
    return 0;
}

// ---- The rest ---------------------------------------------------------------------------------

int JackBridge::idle() {
    return 1;
}

// A JACK client runs on its own; there is no panel application to launch or quit.
int JackBridge::launchPanelApp(int) {
    return 0;
}

int JackBridge::isPanelAppLaunched(int handle, int& launched) {
    launched = 0;
    return openByHandle(handle) != nullptr ? 1 : 0;
}

int JackBridge::quitPanelApp(int) {
    return 0;
}

int JackBridge::setAudioInfo(const AudioInfo&) {
    return 1;
}

}  // namespace rewire
