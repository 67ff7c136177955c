#include "platform/win/VirtualJoystick.h"

#include <SDL.h>

namespace win {

namespace {

constexpr int virtualAxes { 2 };
constexpr int virtualButtons { 1 };

}  // namespace

VirtualJoystick::VirtualJoystick(const std::string& name) {
    subsystem = SdlJoysticks::holdSubsystem();
    if (!subsystem) return;
    SDL_VirtualJoystickDesc description {};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = virtualAxes;
    description.nbuttons = virtualButtons;
    description.name = name.c_str();
    SDL_LockJoysticks();
    const int index = SDL_JoystickAttachVirtualEx(&description);
    if (index >= 0) {
        handle = SDL_JoystickOpen(index);
        if (handle)
            instance = SDL_JoystickInstanceID(handle);
        else
            SDL_JoystickDetachVirtual(index);
    }
    SDL_UnlockJoysticks();
}

VirtualJoystick::~VirtualJoystick() {
    detach();
}

int VirtualJoystick::getIndex() const {
    if (!handle) return -1;
    SDL_LockJoysticks();
    int found = -1;
    for (int index = 0; index < SDL_NumJoysticks() && found < 0; ++index)
        if (SDL_JoystickGetDeviceInstanceID(index) == instance) found = index;
    SDL_UnlockJoysticks();
    return found;
}

bool VirtualJoystick::setAxes(std::int16_t x, std::int16_t y) {
    if (!handle) return false;
    SDL_LockJoysticks();
    const bool set = SDL_JoystickSetVirtualAxis(handle, 0, x) == 0 && SDL_JoystickSetVirtualAxis(handle, 1, y) == 0;
    SDL_UnlockJoysticks();
    return set;
}

bool VirtualJoystick::setButton(bool pressed) {
    if (!handle) return false;
    SDL_LockJoysticks();
    const bool set = SDL_JoystickSetVirtualButton(handle, 0, pressed ? SDL_PRESSED : SDL_RELEASED) == 0;
    SDL_UnlockJoysticks();
    return set;
}

void VirtualJoystick::detach() {
    if (!handle) return;
    const int index = getIndex();
    SDL_LockJoysticks();
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    SDL_JoystickClose(handle);
    SDL_UnlockJoysticks();
    handle = nullptr;
    instance = -1;
}

}  // namespace win
