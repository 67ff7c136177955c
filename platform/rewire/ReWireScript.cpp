#include "platform/rewire/ReWireScript.h"

#include <algorithm>
#include <cstring>

namespace rewire {

namespace {

void copyName(char* target, std::size_t size, const std::string& text, bool terminated) {
    std::memset(target, terminated ? 0 : 'x', size);
    std::memcpy(target, text.data(), std::min(text.size(), terminated ? size - 1 : size));
}

}  // namespace

int Script::addDevice(const Device& device) {
    const std::lock_guard<std::mutex> hold(lock);
    devices.push_back(device);
    states.emplace_back();
    states.back().last.events.reserve(inputEventCapacity);
    states.back().pending.reserve(1024);
    states.back().last.wanted.reserve(maxChannels);
    return static_cast<int>(devices.size()) - 1;
}

void Script::queueEvent(int index, const Event& event) {
    const std::lock_guard<std::mutex> hold(lock);
    states.at(static_cast<std::size_t>(index)).pending.push_back(event);
}

Script::Block Script::lastBlock(int index) const {
    const std::lock_guard<std::mutex> hold(lock);
    return states.at(static_cast<std::size_t>(index)).last;
}

int Script::blockCount(int index) const {
    const std::lock_guard<std::mutex> hold(lock);
    return states.at(static_cast<std::size_t>(index)).blocks;
}

int Script::panelAppLaunches(int index) const {
    const std::lock_guard<std::mutex> hold(lock);
    return states.at(static_cast<std::size_t>(index)).launches;
}

bool Script::isDeviceOpen(int index) const {
    const std::lock_guard<std::mutex> hold(lock);
    return states.at(static_cast<std::size_t>(index)).open;
}

AudioInfo Script::getAudioInfo() const {
    const std::lock_guard<std::mutex> hold(lock);
    return audioInfo;
}

int Script::indexOf(int handle) const {
    return handle >= 1 && handle <= static_cast<int>(devices.size()) ? handle - 1 : -1;
}

int Script::open(const OpenInfo&) {
    if (openFails) return 0;
    libraryOpen = true;
    return 1;
}

int Script::close() {
    libraryOpen = false;
    return 1;
}

int Script::isCloseOk(int& ok) {
    const std::lock_guard<std::mutex> hold(lock);
    ok = std::none_of(states.begin(), states.end(), [](const State& state) { return state.open; }) ? 1 : 0;
    return 1;
}

int Script::getDeviceCount(int& count) {
    const std::lock_guard<std::mutex> hold(lock);
    count = static_cast<int>(devices.size());
    return 1;
}

int Script::getDeviceInfo(int index, DeviceInfo& info) {
    const std::lock_guard<std::mutex> hold(lock);
    if (index < 0 || index >= static_cast<int>(devices.size())) return 0;
    const Device& device = devices[static_cast<std::size_t>(index)];
    if (device.infoFails) return 0;
    const bool terminated = !device.unterminatedNames;
    copyName(info.name, sizeof info.name, device.name, terminated);
    const int channels = std::min<int>(static_cast<int>(device.channels.size()), maxChannels);
    info.channelCount = device.reportedChannelCount != Device::countOfChannels ? device.reportedChannelCount : channels;
    for (int c = 0; c < channels; ++c)
        copyName(info.channelNames[c], nameSize, device.channels[static_cast<std::size_t>(c)], terminated);
    std::fill(std::begin(info.stereoPairs), std::end(info.stereoPairs), 0U);
    for (int pair : device.stereoPairs)
        if (pair >= 0 && pair < maxChannels / 2) setBit(info.stereoPairs, pair, true);
    info.maxEventsOut = device.maxEventsOut;
    return 1;
}

int Script::getDeviceInfoByHandle(int handle, DeviceInfo& info) {
    return getDeviceInfo(indexOf(handle), info);
}

int Script::openDevice(int index, int& handle) {
    const std::lock_guard<std::mutex> hold(lock);
    if (index < 0 || index >= static_cast<int>(devices.size()) || devices[static_cast<std::size_t>(index)].openFails)
        return 0;
    states[static_cast<std::size_t>(index)].open = true;
    handle = index + 1;
    return 1;
}

int Script::isCloseDeviceOk(int handle, int& ok) {
    ok = indexOf(handle) >= 0 ? 1 : 0;
    return 1;
}

int Script::closeDevice(int handle) {
    const std::lock_guard<std::mutex> hold(lock);
    const int index = indexOf(handle);
    if (index < 0) return 0;
    states[static_cast<std::size_t>(index)].open = false;
    return 1;
}

int Script::driveAudio(int handle, const DriveIn& in, DriveOut& out) {
    const std::lock_guard<std::mutex> hold(lock);
    const int index = indexOf(handle);
    if (index < 0 || !states[static_cast<std::size_t>(index)].open) return 0;
    State& state = states[static_cast<std::size_t>(index)];
    const Device& device = devices[static_cast<std::size_t>(index)];
    ++state.blocks;
    Block& last = state.last;
    last.songPosition = in.songPosition;
    last.frames = in.frames;
    last.playMode = in.playMode;
    last.tempo = in.tempo;
    last.numerator = in.numerator;
    last.denominator = in.denominator;
    last.loopStart = in.loopStart;
    last.loopEnd = in.loopEnd;
    last.loopOn = in.loopOn;
    last.events.clear();
    const int received = std::clamp(in.events.count, 0, std::min(in.events.capacity, inputEventCapacity));
    if (in.events.records != nullptr) last.events.assign(in.events.records, in.events.records + received);
    last.wanted.clear();
    const int channels = std::min<int>(static_cast<int>(device.channels.size()), maxChannels);
    for (int c = 0; c < channels; ++c) {
        if (!testBit(in.wanted, c) || in.buffers[c] == nullptr) continue;
        if (last.wanted.size() < last.wanted.capacity()) last.wanted.push_back(c);
        float* samples = in.buffers[c];
        for (int f = 0; f < in.frames; ++f) samples[f] = sampleValue(c, f);
        setBit(out.rendered, c, true);
    }
    int sent = 0;
    const int room = std::min(out.events.capacity, device.maxEventsOut);
    while (sent < room && out.events.records != nullptr && !state.pending.empty()) {
        out.events.records[sent++] = state.pending.front();
        state.pending.erase(state.pending.begin());
    }
    out.events.count = sent;
    return 1;
}

int Script::idle() {
    return 1;
}

int Script::launchPanelApp(int handle) {
    const std::lock_guard<std::mutex> hold(lock);
    const int index = indexOf(handle);
    if (index < 0) return 0;
    devices[static_cast<std::size_t>(index)].panelAppLaunched = true;
    ++states[static_cast<std::size_t>(index)].launches;
    return 1;
}

int Script::isPanelAppLaunched(int handle, int& launched) {
    const std::lock_guard<std::mutex> hold(lock);
    const int index = indexOf(handle);
    if (index < 0) return 0;
    launched = devices[static_cast<std::size_t>(index)].panelAppLaunched ? 1 : 0;
    return 1;
}

int Script::quitPanelApp(int handle) {
    const std::lock_guard<std::mutex> hold(lock);
    const int index = indexOf(handle);
    if (index < 0) return 0;
    devices[static_cast<std::size_t>(index)].panelAppLaunched = false;
    return 1;
}

int Script::getEventInfo(int handle, EventInfo& info) {
    const std::lock_guard<std::mutex> hold(lock);
    const int index = indexOf(handle);
    if (index < 0) return 0;
    std::fill(std::begin(info.buses), std::end(info.buses), 0U);
    for (const auto& [bus, channels] : devices[static_cast<std::size_t>(index)].eventChannels)
        if (bus >= 0 && bus < maxBuses && !channels.empty()) setBit(info.buses, bus, true);
    return 1;
}

int Script::getEventBusInfo(int handle, int bus, BusInfo& info) {
    const std::lock_guard<std::mutex> hold(lock);
    const int index = indexOf(handle);
    if (index < 0) return 0;
    const auto& buses = devices[static_cast<std::size_t>(index)].eventChannels;
    const auto found = buses.find(bus);
    info.channels = 0;
    if (found == buses.end()) return 1;
    for (const auto& [channel, name] : found->second)
        if (channel >= 0 && channel < channelsPerBus) info.channels |= 1U << channel;
    copyName(info.name, sizeof info.name, "Bus " + std::to_string(bus), true);
    return 1;
}

int Script::getEventChannelInfo(int handle, const EventTarget& target, ChannelInfo& info) {
    const std::lock_guard<std::mutex> hold(lock);
    const int index = indexOf(handle);
    if (index < 0) return 0;
    const Device& device = devices[static_cast<std::size_t>(index)];
    const auto bus = device.eventChannels.find(target.bus);
    if (bus == device.eventChannels.end()) return 0;
    const auto channel = bus->second.find(target.channel);
    if (channel == bus->second.end()) return 0;
    copyName(info.name, sizeof info.name, channel->second, !device.unterminatedNames);
    return 1;
}

int Script::getControllerInfo(int, const EventTarget&, int, NameInfo&) {
    return 0;
}

int Script::getNoteInfo(int, const EventTarget&, int, NameInfo&) {
    return 0;
}

int Script::setAudioInfo(const AudioInfo& info) {
    const std::lock_guard<std::mutex> hold(lock);
    audioInfo = info;
    return 1;
}

}  // namespace rewire
