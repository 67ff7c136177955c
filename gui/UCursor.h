#pragma once

// A mouse cursor shape the controller shows over a view: a native cursor
// of the window system, shared by whoever keeps it.

#include "collect/FShared.h"
#include "platform/win/Handle.h"

class UCursor : public FShared {
    TARVEX_CLASS(UCursor)

    UCursor() = default;
    explicit UCursor(win::CursorHandle handle) : handle(handle) {}

    CmObject* clone() const override { return new UCursor(handle); }

    win::CursorHandle getHandle() const { return handle; }

private:
    win::CursorHandle handle;
};
