#pragma once

// The window system's cursors: the shared system cursors, cursors made from
// images, and the one on the screen, which the backend shows.

#include "platform/win/CursorShape.h"
#include "platform/win/Handle.h"

#include <cstdint>
#include <map>
#include <memory>

namespace win {

class Backend;

class CursorTable {
public:
    explicit CursorTable(Backend& backend) : backend(backend) { }

    // The shared cursor of an IDC_* number; null for an unknown number.
    CursorHandle load(int systemCursor);
    CursorHandle create(int width, int height, int hotX, int hotY, const std::uint32_t* argbPixels);
    // Shared cursors and the one on the screen stay.
    bool destroy(CursorHandle cursor);
    // Answers the previous cursor; null hides it.
    CursorHandle set(CursorHandle cursor);
    CursorHandle getCurrent() const { return current; }

private:
    struct Cursor {
        CursorShape shape;
        // System cursors are shared and live as long as the window system.
        bool shared { false };
    };

    Backend& backend;
    std::map<std::uint32_t, std::unique_ptr<Cursor>> cursors;
    std::uint32_t nextId { 1 };
    CursorHandle current;
};

}  // namespace win
