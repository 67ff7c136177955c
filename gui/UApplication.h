#pragma once

// What the controller's loop needs of the application object: its start,
// its name, its activation flags, the last stage of key routing and quitting.

#include "collect/FShared.h"

#include <cstdint>

class UKeyCode;

class UApplication : public FShared {
    TARVEX_CLASS(UApplication)

    // Called by the controller's run before the first message.
    virtual bool startUp() = 0;
    // The controller stores the activation state here.
    virtual void setFlags(std::uint8_t flags) = 0;
    virtual const char* getName() const = 0;
    // Keys no view or window consumed.
    virtual bool keyDown(const UKeyCode& key) = 0;
    virtual bool quit() = 0;
};
