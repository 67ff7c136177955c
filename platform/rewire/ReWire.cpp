#include "platform/rewire/ReWire.h"

#include "platform/rewire/ReWireJackBridge.h"
#include "platform/rewire/ReWireLibrary.h"

#include <atomic>
#include <memory>

namespace {

rewire::Library* installedLibrary = nullptr;
// The engine thread reads it while it drives a device; it changes only on the GUI thread
// while no device is open.
std::atomic<rewire::Library*> openLibrary { nullptr };
std::unique_ptr<rewire::JackBridge> bridge;

rewire::Library* library() {
    return openLibrary.load(std::memory_order_acquire);
}

template <typename Record>
bool sized(const Record* record) {
    return record != nullptr && record->size == static_cast<std::int32_t>(sizeof(Record));
}

}  // namespace

void rewire::Library::install(Library* chosen) {
    installedLibrary = chosen;
}

int RWM2Open(const rewire::OpenInfo* info) {
    if (library() != nullptr || !sized(info)) return 0;
    rewire::Library* chosen = installedLibrary;
    if (chosen == nullptr) {
        auto found = std::make_unique<rewire::JackBridge>();
        if (!found->connect()) return 0;
        bridge = std::move(found);
        chosen = bridge.get();
    }
    if (chosen->open(*info) != 1) {
        bridge.reset();
        return 0;
    }
    openLibrary.store(chosen, std::memory_order_release);
    return 1;
}

int RWM2Close() {
    rewire::Library* open = library();
    if (open == nullptr) return 0;
    const int answer = open->close();
    openLibrary.store(nullptr, std::memory_order_release);
    bridge.reset();
    return answer;
}

int RWM2IsCloseOK(int* ok) {
    rewire::Library* open = library();
    return open != nullptr && ok != nullptr ? open->isCloseOk(*ok) : 0;
}

int RWM2GetDeviceCount(int* count) {
    rewire::Library* open = library();
    return open != nullptr && count != nullptr ? open->getDeviceCount(*count) : 0;
}

int RWM2GetDeviceInfo(int index, rewire::DeviceInfo* info) {
    rewire::Library* open = library();
    return open != nullptr && sized(info) ? open->getDeviceInfo(index, *info) : 0;
}

int RWM2GetDeviceInfoByHandle(int handle, rewire::DeviceInfo* info) {
    rewire::Library* open = library();
    return open != nullptr && sized(info) ? open->getDeviceInfoByHandle(handle, *info) : 0;
}

int RWM2OpenDevice(int index, int* handle) {
    rewire::Library* open = library();
    return open != nullptr && handle != nullptr ? open->openDevice(index, *handle) : 0;
}

int RWM2IsCloseDeviceOK(int handle, int* ok) {
    rewire::Library* open = library();
    return open != nullptr && ok != nullptr ? open->isCloseDeviceOk(handle, *ok) : 0;
}

int RWM2CloseDevice(int handle) {
    rewire::Library* open = library();
    return open != nullptr ? open->closeDevice(handle) : 0;
}

int RWM2DriveAudio(int handle, const rewire::DriveIn* in, rewire::DriveOut* out) {
    rewire::Library* open = library();
    return open != nullptr && sized(in) && sized(out) ? open->driveAudio(handle, *in, *out) : 0;
}

int RWM2Idle() {
    rewire::Library* open = library();
    return open != nullptr ? open->idle() : 0;
}

int RWM2LaunchPanelApp(int handle) {
    rewire::Library* open = library();
    return open != nullptr ? open->launchPanelApp(handle) : 0;
}

int RWM2IsPanelAppLaunched(int handle, int* launched) {
    rewire::Library* open = library();
    return open != nullptr && launched != nullptr ? open->isPanelAppLaunched(handle, *launched) : 0;
}

int RWM2QuitPanelApp(int handle) {
    rewire::Library* open = library();
    return open != nullptr ? open->quitPanelApp(handle) : 0;
}

int RWM2GetEventInfo(int handle, rewire::EventInfo* info) {
    rewire::Library* open = library();
    return open != nullptr && sized(info) ? open->getEventInfo(handle, *info) : 0;
}

int RWM2GetEventBusInfo(int handle, int bus, rewire::BusInfo* info) {
    rewire::Library* open = library();
    if (open == nullptr || !sized(info) || bus < 0 || bus >= rewire::maxBuses) return 0;
    return open->getEventBusInfo(handle, bus, *info);
}

int RWM2GetEventChannelInfo(int handle, const rewire::EventTarget* target, rewire::ChannelInfo* info) {
    rewire::Library* open = library();
    return open != nullptr && target != nullptr && sized(info) ? open->getEventChannelInfo(handle, *target, *info) : 0;
}

int RWM2GetControllerInfo(int handle, const rewire::EventTarget* target, int controller, rewire::NameInfo* info) {
    rewire::Library* open = library();
    return open != nullptr && target != nullptr && sized(info)
               ? open->getControllerInfo(handle, *target, controller, *info)
               : 0;
}

int RWM2GetNoteInfo(int handle, const rewire::EventTarget* target, int key, rewire::NameInfo* info) {
    rewire::Library* open = library();
    return open != nullptr && target != nullptr && sized(info) ? open->getNoteInfo(handle, *target, key, *info) : 0;
}

int RWM2SetAudioInfo(const rewire::AudioInfo* info) {
    rewire::Library* open = library();
    return open != nullptr && sized(info) ? open->setAudioInfo(*info) : 0;
}
