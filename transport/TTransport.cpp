#include "transport/TTransport.h"

#include "collect/FClass.h"
#include "transport/TTime.h"

#include <algorithm>
#include <vector>

TARVEX_DEFINE_CLASS(TTransport, CmObject, 0)

TTransport::~TTransport() = default;

const TTime& TTransport::getPosition() const {
    static const TTime zero;
    return zero;
}

bool TTransport::addListener(TTransportListener* listener) {
    FLockHolder holder(lock);
    std::lock_guard<std::mutex> linksHolder(links);
    listeners.push_back(listener);
    return true;
}

bool TTransport::removeListener(TTransportListener* listener) {
    FLockHolder holder(lock);
    std::lock_guard<std::mutex> linksHolder(links);
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found == listeners.end() || listener == nullptr) return true;
    if (broadcastDepth > 0) {
        *found = nullptr;
        removedDuringBroadcast = true;
    } else {
        listeners.erase(found);
    }
    return true;
}

int TTransport::getListenerCount() const {
    std::lock_guard<std::mutex> linksHolder(links);
    return static_cast<int>(std::count_if(listeners.begin(), listeners.end(), [](auto* l) { return l != nullptr; }));
}

template <class Event>
bool TTransport::broadcast(Event event) {
    FLockHolder holder(lock);
    ++broadcastDepth;
    for (TTransportListener* listener : listeners)
        if (listener) event(listener);
    if (--broadcastDepth == 0 && removedDuringBroadcast) sweepRemoved();
    return true;
}

void TTransport::sweepRemoved() {
    std::lock_guard<std::mutex> linksHolder(links);
    listeners.remove(nullptr);
    removedDuringBroadcast = false;
}

bool TTransport::start() {
    return broadcast([](TTransportListener* listener) { listener->start(); });
}

bool TTransport::stop() {
    return broadcast([](TTransportListener* listener) { listener->stop(); });
}

bool TTransport::locate(const TTime& position) {
    return broadcast([&](TTransportListener* listener) { listener->locate(position); });
}

bool TTransport::prepareLocate(const TTime& position) {
    return broadcast([&](TTransportListener* listener) { listener->prepareLocate(position); });
}

bool TTransport::locateDone() {
    return broadcast([](TTransportListener* listener) { listener->locateDone(); });
}

bool TTransport::cycleJump() {
    return broadcast([](TTransportListener* listener) { listener->cycleJump(); });
}

bool TTransport::setPlayMode(std::int32_t mode) {
    playMode = mode;
    return broadcast([mode](TTransportListener* listener) { listener->setPlayMode(mode); });
}

double TTransport::getStartDelay() {
    std::vector<TTransportListener*> registered;
    {
        std::lock_guard<std::mutex> linksHolder(links);
        registered.assign(listeners.begin(), listeners.end());
    }
    double delay = 0.0;
    for (TTransportListener* listener : registered)
        if (listener) delay = std::max(delay, listener->getStartDelay());
    return delay;
}
