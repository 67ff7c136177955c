#include "InstrumentTestSupport.h"

#include "midi/PMidiEvent.h"
#include "zspdll/VE.h"
#include "zspinterfaces/ANEffect.h"

namespace zsp::test {

testsupport::EngineSession::Options InstrumentSession::engineOptions() {
    testsupport::EngineSession::Options options;
    options.rate = rate;
    options.blockSize = blockSize;
    return options;
}

InstrumentSession::InstrumentSession(std::initializer_list<const char*> fixtures) : engine(engineOptions()) {
    folder.add(fixtures);
    transport = std::make_unique<TGTransport>();
    transport->setPlayMode(TGTransport::offlinePlayMode);
    manager = std::make_unique<ManagerSession>();
    device = new ZSPSynthDevice;
    ZSPSynthDevice::setGlobal(device);
    device->activate();
    folder.clearCalls();
}

InstrumentSession::~InstrumentSession() {
    if (playing) VE_stop();
    device->deactivate();
    (*manager)->removeAllEffects(true);
    device->release();
    manager.reset();
    transport.reset();
}

ANEffect* InstrumentSession::loadInstrument(int slot, const char* fixture, bool on) {
    if ((*manager)->setInstrumentEffect(slot, manager->index(fixture)) != 1) return nullptr;
    ANEffect* effect = (*manager)->getInstrumentEffect(slot);
    if (effect != nullptr && on) effect->setActive(true);
    folder.clearCalls();
    return effect;
}

void InstrumentSession::start() {
    device->getTransportListener().start();
}

void InstrumentSession::stop() {
    device->getTransportListener().stop();
}

void InstrumentSession::play(int blocks) {
    if (!playing) {
        VE_posit(0);
        VE_startNow();
        playing = true;
    }
    engine.render(blocks);
}

void InstrumentSession::stand(int blocks) {
    if (playing) {
        VE_stop();
        playing = false;
    }
    engine.render(blocks);
}

std::vector<std::string> InstrumentSession::handed() {
    std::vector<std::string> lines;
    for (const std::string& line : folder.calls())
        if (line.rfind("25 ", 0) == 0 || line.rfind("event ", 0) == 0) lines.push_back(line);
    folder.clearCalls();
    return lines;
}

PMidiEvent* InstrumentSession::eventAt(std::int64_t sample, std::uint8_t status, std::uint8_t data1,
                                       std::uint8_t data2) {
    auto* event = new PMidiEvent(status, data1, data2);
    event->setStart((static_cast<double>(sample) + 0.25) / rate);
    return event;
}

PMidiEvent* InstrumentSession::eventNow(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    auto* event = new PMidiEvent(status, data1, data2);
    event->setStart(-1.0);
    return event;
}

}  // namespace zsp::test
