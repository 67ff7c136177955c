#include "zspmixer/link/ZSPLinkMidiDevice.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "devices/PStudio.h"
#include "midi/MMidiTrack.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutput.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/link/ZspLink.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

TARVEX_DEFINE_CLASS(ZSPLinkMidiDevice, PDevice, 0)
TARVEX_DEFINE_CLASS(ZSPLinkMidiInput, PMultiInput, 0)
TARVEX_DEFINE_CLASS(ZSPLinkMidiOutput, PMultiOutput, 0)

namespace {

const FInitializer zspLinkMidiHook(&ZSPLinkMidiDevice::startUp, ZSPLinkMidiDevice::startUpHookName);

// Queued events further than this from a new position are of no use any more.
constexpr double linkMidiLocateWindow { 1.1 };
constexpr int linkMidiDefaultPorts { 2 };

void linkMidiPortName(char* buffer, std::size_t size, int number) {
    std::snprintf(buffer, size, ZSPLinkMidiDevice::portNameFormat, number);
}

}  // namespace

ZSPLinkMidiDevice::ZSPLinkMidiDevice() : PDevice("Noname Device") {
    queue.reserve(queueCapacity);
}

ZSPLinkMidiDevice::~ZSPLinkMidiDevice() {
    if (current == this) setCurrent(nullptr);
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
    std::lock_guard guard(queueLock);
    for (PMidiEvent* event : queue) event->release();
    queue.clear();
}

void ZSPLinkMidiDevice::setCurrent(ZSPLinkMidiDevice* device) {
    current = device;
    ZspLink::setEventReceiver(device != nullptr ? &ZSPLinkMidiDevice::receiveFromLink : nullptr);
}

void ZSPLinkMidiDevice::receiveFromLink(double time, int running, const unsigned char* bytes) {
    if (ZSPLinkMidiDevice* device = current) device->receiveEvent(time, running, bytes);
}

bool ZSPLinkMidiDevice::startUp() {
    PStudio* studio = PStudio::get();
    if (studio == nullptr || current != nullptr) return true;
    auto* device = new ZSPLinkMidiDevice();
    studio->addDevice(device, studioNumber);
    setCurrent(device);
    device->release();
    return true;
}

double ZSPLinkMidiDevice::engineSampleRate() {
    if (sampleRateOverride > 0) return sampleRateOverride;
    if (ZSPDeck* deck = ZSPDeck::global()) return deck->getSampleRate();
    return 44100.0;
}

bool ZSPLinkMidiDevice::activate() {
    FDefaults* section =
        FDefaultPool::getGlobal() != nullptr ? FDefaultPool::getGlobal()->getSection(defaultsSection, 0) : nullptr;
    if (section != nullptr) {
        setVisibleInputs(section->getInt(visibleInputsKey));
        setVisibleOutputs(section->getInt(visibleOutputsKey));
    } else {
        setVisibleInputs(linkMidiDefaultPorts);
        setVisibleOutputs(linkMidiDefaultPorts);
    }
    if (TGTransport* transport = TGTransport::get(); transport != nullptr && !listening) {
        transport->addListener(&listener);
        listening = true;
    }
    return true;
}

bool ZSPLinkMidiDevice::deactivate() {
    if (TGTransport* transport = TGTransport::get(); transport != nullptr && listening) {
        transport->removeListener(&listener);
        listening = false;
    }
    return true;
}

void ZSPLinkMidiDevice::setVisibleInputs(int count) {
    count = std::clamp(count, 0, maxPorts);
    char name[32];
    for (int k = count + 1; k <= visibleInputs; ++k) {
        linkMidiPortName(name, sizeof name, k);
        if (PPort* port = findInput(name)) removeInput(port);
    }
    for (int k = visibleInputs + 1; k <= count; ++k) {
        linkMidiPortName(name, sizeof name, k);
        addInput(new ZSPLinkMidiInput(this, name, k - 1), true);
    }
    visibleInputs = count;
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->setInt(defaultsSection, visibleInputsKey, count);
}

void ZSPLinkMidiDevice::setVisibleOutputs(int count) {
    count = std::clamp(count, 0, maxPorts);
    char name[32];
    for (int k = count + 1; k <= visibleOutputs; ++k) {
        linkMidiPortName(name, sizeof name, k);
        if (PPort* port = findOutput(name)) removeOutput(port);
    }
    for (int k = visibleOutputs + 1; k <= count; ++k) {
        linkMidiPortName(name, sizeof name, k);
        addOutput(new ZSPLinkMidiOutput(this, name), true);
    }
    visibleOutputs = count;
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->setInt(defaultsSection, visibleOutputsKey, count);
}

void ZSPLinkMidiDevice::receiveEvent(double time, int runningFlag, const unsigned char* bytes) {
    const double rate = engineSampleRate();
    PPort* output = getOutput(bytes[3]);
    if (output == nullptr) return;
    auto* event = new (std::nothrow) PMidiEvent();
    if (event == nullptr) return;
    event->setType(bytes[0]);
    event->setData1(bytes[1]);
    event->setData2(bytes[2]);
    event->setOffVelocity(bytes[3]);
    TGTransport* transport = TGTransport::get();
    if (time < 0) {
        event->setFlag(timedFlag, false);
        event->setStart(transport != nullptr ? transport->getClockNow() : 0.0);
        output->deliver(event);
        event->release();
        return;
    }
    event->setFlag(timedFlag, true);
    if (running.load() || runningFlag != 0) {
        event->setStart(transport != nullptr ? transport->toReferenceTime(time / rate) : time / rate);
        output->deliver(event);
        event->release();
        return;
    }
    event->setStart(time);
    std::lock_guard guard(queueLock);
    if (static_cast<int>(queue.size()) >= queueCapacity) {
        overflows.fetch_add(1);
        event->release();
        return;
    }
    queue.push_back(event);
}

bool ZSPLinkMidiDevice::transportStarted() {
    running.store(true);
    const double rate = engineSampleRate();
    TGTransport* transport = TGTransport::get();
    std::vector<PMidiEvent*> due;
    {
        std::lock_guard guard(queueLock);
        due.swap(queue);
        queue.reserve(queueCapacity);
    }
    for (PMidiEvent* event : due) {
        event->setStart(transport != nullptr ? transport->toReferenceTime(event->getStart() / rate)
                                             : event->getStart() / rate);
        if (PPort* output = getOutput(event->getOffVelocity())) output->deliver(event);
        event->release();
    }
    return true;
}

bool ZSPLinkMidiDevice::transportStopped() {
    running.store(false);
    return true;
}

bool ZSPLinkMidiDevice::transportLocated(double seconds) {
    running.store(false);
    const double rate = engineSampleRate();
    {
        std::lock_guard guard(queueLock);
        auto kept = std::remove_if(queue.begin(), queue.end(), [&](PMidiEvent* event) {
            const double at = event->getStart() / rate;
            if (at >= seconds + linkMidiLocateWindow || at < seconds - linkMidiLocateWindow) {
                event->release();
                return true;
            }
            return false;
        });
        queue.erase(kept, queue.end());
    }
    if (FMessenger* messenger = FMessenger::getGlobal()) {
        messenger->removePending(this, nullptr);
        messenger->post(this, new FMessage(sendHeldMessage));
    }
    return true;
}

int ZSPLinkMidiDevice::handleMessage(FMessage* message) {
    if (message == nullptr || !message->isNamed(sendHeldMessage)) return PDevice::handleMessage(message);
    sendTracksQueuedEvents();
    return 1;
}

// A track that plays into a link port holds its messages until its own transport runs;
// after a locate the other machines need them to wait in their queues instead.
void ZSPLinkMidiDevice::sendTracksQueuedEvents() {
    for (int i = 0; i < getNumInputs(); ++i) {
        PPort* port = getInput(i);
        auto* sender = port != nullptr && port->getConnectionCount() > 0
                           ? dynamic_cast<PMidiOutput*>(port->getConnection(0))
                           : nullptr;
        if (auto* track = sender != nullptr ? dynamic_cast<MMidiTrack*>(sender->getOwner()) : nullptr)
            track->sendQueuedEvents();
    }
}

bool ZSPLinkMidiDevice::Listener::locate(const TTime& position) {
    return device.transportLocated(position.getValueIn(TTimeDomain()));
}

int ZSPLinkMidiDevice::getQueuedCount() const {
    std::lock_guard guard(queueLock);
    return static_cast<int>(queue.size());
}

// ---------------------------------------------------------------------------------------
// Ports

bool ZSPLinkMidiInput::acceptsData(const char* dataClassName) const {
    return dataClassName != nullptr && std::strcmp(dataClassName, "PMidiEvent") == 0;
}

bool ZSPLinkMidiOutput::acceptsData(const char* dataClassName) const {
    return dataClassName != nullptr && std::strcmp(dataClassName, "PMidiEvent") == 0;
}

int ZSPLinkMidiInput::handleMessage(FMessage* message) {
    return message != nullptr && (message->isNamed("SoloOn") || message->isNamed("SoloOff")) ? 1 : 0;
}

bool ZSPLinkMidiInput::pushData(CmObject* item) {
    ZspLink* link = ZspLink::get();
    if (link == nullptr || !link->isActive()) return false;
    const double rate = ZSPLinkMidiDevice::engineSampleRate();
    auto* event = dynamic_cast<PMidiEvent*>(item);
    if (event == nullptr) return true;
    const std::uint8_t type = event->getType();
    if (type < 0x80 || type >= PMidiEvent::firstSystemType) return true;
    TGTransport* transport = TGTransport::get();
    auto songSamples = [&](double referenceTime) {
        const double song = transport != nullptr ? transport->toTransportTime(referenceTime) : referenceTime;
        return static_cast<double>(static_cast<std::int32_t>(song * rate));
    };
    auto isRunning = [&] { return transport != nullptr && transport->getRunState() == TGTransport::running ? 1 : 0; };
    const bool timed = event->getStart() > 0;
    const double time = timed ? songSamples(event->getStart()) : -1.0;
    const unsigned char bytes[4] { static_cast<unsigned char>(type | event->getChannel()), event->getData1(),
                                   event->getData2(), static_cast<unsigned char>(linkPort) };
    link->writeEvent(time, rate, bytes, isRunning());
    if (type == PMidiEvent::noteOnType && event->getData2() != 0 && event->getLength() > 0 && timed) {
        const unsigned char off[4] { static_cast<unsigned char>(PMidiEvent::noteOffType | event->getChannel()),
                                     event->getData1(), event->getOffVelocity(), static_cast<unsigned char>(linkPort) };
        link->writeEvent(songSamples(event->getEnd()), rate, off, isRunning());
    }
    return true;
}
