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
    return status | (std::uint32_t { data1 & PMidiEvent::dataMask } << 8) |
           (std::uint32_t { data2 & PMidiEvent::dataMask } << 16);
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
    queueMessage(packMessage(event->getStatus(), event->getData1(), event->getData2()), start, false);
    if (event->isNoteOn() && event->getLength() > 0.0) {
        double end = start + event->getLength();
        if (start < 0.0) {
            TGTransport* transport = TGTransport::get();
            end = event->getLength() + (transport != nullptr ? transport->getClockNow() : 0.0);
        }
        const auto offStatus = static_cast<std::uint8_t>(PMidiEvent::noteOffType | event->getChannel());
        queueMessage(packMessage(offStatus, event->getData1(), event->getOffVelocity()), end, true);
    }
    return true;
}

void ZSPSynthInput::queueMessage(std::uint32_t message, double start, bool noteOff) {
    const int keepFree = noteOff ? 0 : noteOffReserve;
    if (start < 0.0) {
        queue->insert(message, 0, immediateKey, keepFree);
        return;
    }
    TGTransport* transport = TGTransport::get();
    const double song = transport != nullptr ? transport->toTransportTime(start) : start;
    const double frames = std::trunc(song * engineRate());
    const std::int64_t delay = effect != nullptr ? effect->getRecord()->initialDelay : 0;
    const double sample =
        std::clamp(frames - static_cast<double>(delay), static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    queue->insert(message, static_cast<std::int32_t>(sample), timedKey, keepFree);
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
