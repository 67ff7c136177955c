#include "zspinterfaces/instruments/ZSPSynthInput.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "midi/PMidiEvent.h"
#include "transport/TGTransport.h"
#include "zspdll/VE.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/InstrumentEventSender.h"
#include "zspinterfaces/instruments/ZSPSynthDevice.h"
#include "zspinterfaces/instruments/ZspSynthSlots.h"
#include "zspmixer/ZSPChannel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

TARVEX_DEFINE_CLASS(ZSPSynthInput, PMultiInput, 0)

namespace {

std::uint32_t packMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    return status | (static_cast<std::uint32_t>(data1 & PMidiEvent::dataMask) << 8) |
           (static_cast<std::uint32_t>(data2 & PMidiEvent::dataMask) << 16);
}

double engineRate() {
    std::int32_t rate = 0;
    VE_getSampleRates(&rate, 0);
    return rate > 0 ? rate : 44100.0;
}

}  // namespace

ZSPSynthInput::ZSPSynthInput() : queue(std::make_unique<InstrumentEventSender>()) {
}

ZSPSynthInput::ZSPSynthInput(ZSPSynthDevice* device, ANEffect* effect)
    : PMultiInput(device, effect != nullptr ? effect->getName().c_str() : ""),
      queue(std::make_unique<InstrumentEventSender>()),
      effect(effect) {
    queue->setEffect(effect);
}

ZSPSynthInput::~ZSPSynthInput() = default;

bool ZSPSynthInput::acceptsData(const char* className) const {
    return className != nullptr && std::strcmp(className, dataClassName) == 0;
}

void ZSPSynthInput::detachEffect() {
    setActive(false);
    queue->setEffect(nullptr);
    effect = nullptr;
}

bool ZSPSynthInput::pushData(CmObject* item) {
    const auto* event = dynamic_cast<const PMidiEvent*>(item);
    if (event == nullptr || !isActive() || event->getStatus() >= PMidiEvent::firstSystemType) return true;
    const double start = event->getStart();
    const std::uint32_t message = packMessage(event->getStatus(), event->getData1(), event->getData2());
    const int key = event->getChannel() * 128 + (event->getData1() & PMidiEvent::dataMask);
    const bool noteOn = event->isNoteOn() && event->getData2() > 0;
    const bool noteOff = event->isNoteOff() || (event->isNoteOn() && event->getData2() == 0);
    if (noteOff) {
        queueMessage(message, start, endHeldNote(key) ? 0 : ordinaryReserve());
        return true;
    }
    const bool withEnd = noteOn && event->getLength() > 0.0;
    // A note that brings its own end keeps a cell for it.
    if (!queueMessage(message, start, ordinaryReserve() + (withEnd ? 1 : 0))) return true;
    if (noteOn && !withEnd) {
        held[key].fetch_add(1, std::memory_order_acq_rel);
        sounding.fetch_add(1, std::memory_order_acq_rel);
    }
    if (!withEnd) return true;
    double end = start + event->getLength();
    if (start < 0.0) {
        TGTransport* transport = TGTransport::get();
        end = event->getLength() + (transport != nullptr ? transport->getClockNow() : 0.0);
    }
    const auto offStatus = static_cast<std::uint8_t>(PMidiEvent::noteOffType | event->getChannel());
    queueMessage(packMessage(offStatus, event->getData1(), event->getOffVelocity()), end, 0);
    return true;
}

bool ZSPSynthInput::endHeldNote(int key) {
    std::uint16_t count = held[key].load(std::memory_order_acquire);
    while (count > 0)
        if (held[key].compare_exchange_weak(count, count - 1, std::memory_order_acq_rel)) {
            sounding.fetch_sub(1, std::memory_order_acq_rel);
            return true;
        }
    return false;
}

bool ZSPSynthInput::queueMessage(std::uint32_t message, double start, int keepFree) {
    if (start < 0.0) return queue->insert(message, 0, immediateKey, keepFree);
    TGTransport* transport = TGTransport::get();
    const double song = transport != nullptr ? transport->toTransportTime(start) : start;
    const double frames = std::trunc(song * engineRate());
    const std::int64_t delay = effect != nullptr ? effect->getRecord()->initialDelay : 0;
    const double sample =
        std::clamp(frames - static_cast<double>(delay), static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    return queue->insert(message, static_cast<std::int32_t>(sample), timedKey, keepFree);
}

int ZSPSynthInput::handleMessage(FMessage* message) {
    if (message == nullptr) return 0;
    const bool on = message->isNamed(soloOnMessage);
    if (!on && !message->isNamed(soloOffMessage)) return 0;
    soloChannels(on);
    return 1;
}

void ZSPSynthInput::soloChannels(bool on) {
    const ZSPSynthDevice::SoloGuard guard;
    if (!guard.entered()) return;
    std::vector<ZSPChannel*> channels;
    if (ZspSynthSlots* slots = ZspSynthSlots::global()) slots->collectChannels(effect, channels);
    PStudio* studio = PStudio::get();
    if (studio == nullptr) return;
    for (ZSPChannel* channel : channels) studio->setSolo(channel->getSoloState(), on);
}
