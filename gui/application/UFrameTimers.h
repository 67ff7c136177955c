#pragma once

// The framework's timers: native timers on the frame window, found again by the id they fire with.

#include "platform/win/Handle.h"

#include <cstdint>
#include <vector>

class CmObject;
class UTimer;

namespace win {
class WindowSystem;
}

class UFrameTimers {
public:
    explicit UFrameTimers(win::WindowSystem* system);
    UFrameTimers(const UFrameTimers&) = delete;
    UFrameTimers& operator=(const UFrameTimers&) = delete;

    // A native timer runs only when there is a frame to fire on.
    UTimer* create(win::WindowHandle frame, CmObject* receiver, std::int32_t userValue, std::int32_t periodMs);
    // Stops and releases a timer of the list; others are left alone.
    void destroy(win::WindowHandle frame, UTimer* timer);
    void destroyAll(win::WindowHandle frame);
    // The timer that fires with this native id; null for none.
    UTimer* find(std::uintptr_t nativeId) const;

private:
    win::WindowSystem* system { nullptr };
    std::vector<UTimer*> timers;
};
