#pragma once

// A mouse cursor shared by whoever keeps it: the system arrow, or a cursor
// resource of a module (a PNG whose hot spot is its "hotspot" text, "x,y")
// made into a native cursor that goes with the object.

#include "collect/FShared.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResourceRef.h"
#include "platform/win/Handle.h"

#include <cstdint>

class UCursor : public FShared {
    TARVEX_CLASS(UCursor)

    // Cursor n of the program is its cursor resource resourceBase + n.
    static constexpr int resourceBase { 1000 };
    static constexpr const char* hotSpotKeyword { "hotspot" };

    // No native cursor: the controller shows the arrow for it.
    UCursor() = default;
    // 0: the system arrow. n: the program's cursor resource n + 1000; when the
    // program has none, the window system's shape for n (UCursorShapes).
    explicit UCursor(int id);
    // The module's cursor resource; a null module is the program's.
    UCursor(UResLoader* module, int resourceId);
    // A cursor of the window system that this object shows but never frees.
    explicit UCursor(win::CursorHandle handle);
    UCursor(const UCursor&) = delete;
    UCursor& operator=(const UCursor&) = delete;
    // Frees the native cursor a resource made.
    ~UCursor() override;

    CmObject* clone() const override;

    win::CursorHandle getHandle() const { return handle; }
    // True when the native cursor was made from a resource and goes with this object.
    bool isLoaded() const { return loaded; }
    const UResourceRef& getResource() const { return resource; }

private:
    // Makes the native cursor of the resource; false when it is missing or unreadable.
    bool load();

    win::CursorHandle handle;
    UResourceRef resource { UResLoader::kindCursor, 0, nullptr };
    bool loaded { false };
    // The window system the handle belongs to.
    std::uint64_t systemSerial { 0 };
};
