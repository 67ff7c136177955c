#pragma once

// A stick that exists only inside SDL (two axes, one button), for tests and
// scripted runs: SdlJoysticks lists and opens it like an attached stick, and
// detaching it makes its opened readers fail as an unplugged stick does.

#include "platform/win/SdlJoysticks.h"

#include <cstdint>
#include <memory>
#include <string>

struct _SDL_Joystick;

namespace win {

class VirtualJoystick {
public:
    // Attached at once; isAttached() tells whether SDL took it.
    explicit VirtualJoystick(const std::string& name);
    ~VirtualJoystick();
    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;

    bool isAttached() const { return handle != nullptr; }
    // The stick's index in the joystick list, -1 once detached.
    int getIndex() const;
    bool setAxes(std::int16_t x, std::int16_t y);
    bool setButton(bool pressed);
    void detach();

private:
    std::shared_ptr<SdlJoysticks::Subsystem> subsystem;
    _SDL_Joystick* handle { nullptr };
    std::int32_t instance { -1 };
};

}  // namespace win
