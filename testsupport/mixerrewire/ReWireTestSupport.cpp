#include "testsupport/mixerrewire/ReWireTestSupport.h"

#include "mixerrewire/ZSPReWireDevice.h"
#include "platform/rewire/ReWire.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPChannel.h"

#include <algorithm>

namespace zsp::test {

namespace {

constexpr int firstSubmixer = 502;

testsupport::EngineSession::Options rewireEngineOptions(int block, bool realTime) {
    testsupport::EngineSession::Options options;
    options.realTime = realTime;
    options.rate = ReWireSession::rate;
    options.blockSize = block;
    options.channels = 2;
    return options;
}

}  // namespace

ZSPChannel* NotingChannels::makeChannel(std::int32_t id, bool stereo, const std::string& label) {
    askedIds.push_back(static_cast<std::uint32_t>(id));
    if (refuse) return nullptr;
    int places = 0;
    for (const ZSPChannel* channel : live) places += channel->isStereo() ? 2 : 1;
    for (int k = 0; k < (stereo ? 2 : 1); ++k) VE_addSubmixerChannel(places + k);
    auto* channel = new ZSPChannel(label.c_str(), nullptr, firstSubmixer + places, stereo);
    live.push_back(channel);
    ++made;
    return channel;
}

void NotingChannels::removeChannel(ZSPChannel* channel) {
    const auto found = std::find(live.begin(), live.end(), channel);
    if (found == live.end()) return;
    const int first = channel->getChannelNumber() - firstSubmixer;
    const int places = channel->isStereo() ? 2 : 1;
    for (int k = places - 1; k >= 0; --k) VE_removeSubmixerChannel(first + k);
    for (ZSPChannel* later : live)
        if (later->getChannelNumber() > channel->getChannelNumber())
            later->setChannelNumber(later->getChannelNumber() - places);
    live.erase(found);
    channel->release();
    ++removed;
}

ReWireSession::ReWireSession(bool withTransport, int engineBlock, bool realTime)
    : engine(std::make_unique<testsupport::EngineSession>(rewireEngineOptions(engineBlock, realTime))) {
    if (withTransport) {
        transport = std::make_unique<TGTransport>();
        transport->setPlayMode(TGTransport::offlinePlayMode);
        transport->setSampleRate(rate);
    }
    // A start-up hook of an earlier test may have opened the program's library.
    RWM2Close();
    rewire::Library::install(&script);
    rewire::OpenInfo open;
    RWM2Open(&open);
    ZspSynthChannels::install(&channels);
}

ReWireSession::~ReWireSession() {
    for (ZSPReWireDevice* device : devices) {
        device->deactivate();
        device->release();
    }
    ZspSynthChannels::install(nullptr);
    RWM2Close();
    rewire::Library::install(nullptr);
    engine.reset();
    transport.reset();
}

ZSPReWireDevice* ReWireSession::addDevice(const rewire::Script::Device& description, bool activated) {
    const int index = script.addDevice(description);
    auto record = std::make_unique<rewire::DeviceInfo>();
    if (RWM2GetDeviceInfo(index, record.get()) != 1) return nullptr;
    auto* device = new ZSPReWireDevice(index, *record);
    devices.push_back(device);
    if (activated) device->activate();
    return device;
}

void ReWireSession::play(int blocks) {
    if (!playing) {
        VE_posit(0);
        VE_startNow();
        playing = true;
    }
    engine->render(blocks);
}

void ReWireSession::stand(int blocks) {
    if (playing) {
        VE_stop();
        playing = false;
    }
    engine->render(blocks);
}

}  // namespace zsp::test
