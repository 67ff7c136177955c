#include "gui/application/UFrameTimers.h"

#include "gui/application/UTimer.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>

UFrameTimers::UFrameTimers(win::WindowSystem* system) : system(system) {
}

UTimer* UFrameTimers::create(win::WindowHandle frame, CmObject* receiver, std::int32_t userValue,
                             std::int32_t periodMs) {
    auto* timer = new UTimer(receiver, userValue, periodMs);
    if (system && frame) {
        const auto id = reinterpret_cast<std::uintptr_t>(timer);
        timer->setNativeId(system->setTimer(frame, id, static_cast<std::uint32_t>(std::max(periodMs, 0))));
    }
    timers.push_back(timer);
    return timer;
}

void UFrameTimers::destroy(win::WindowHandle frame, UTimer* timer) {
    const auto found = std::find(timers.begin(), timers.end(), timer);
    if (found == timers.end()) return;
    timers.erase(found);
    if (timer->getNativeId() != 0 && system && frame) system->killTimer(frame, timer->getNativeId());
    timer->release();
}

void UFrameTimers::destroyAll(win::WindowHandle frame) {
    while (!timers.empty()) destroy(frame, timers.back());
}

UTimer* UFrameTimers::find(std::uintptr_t nativeId) const {
    for (UTimer* timer : timers) {
        if (timer->getNativeId() == nativeId) return timer;
    }
    return nullptr;
}
