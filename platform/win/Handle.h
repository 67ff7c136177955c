#pragma once

// A handle of the window system: a number that names one object (a window, a
// cursor) and is never given to another one, so a handle kept after its object
// is gone simply finds nothing.

#include <cstdint>

namespace win {

template <class Tag>
struct Handle {
    std::uint32_t id { 0 };

    explicit operator bool() const { return id != 0; }
    bool operator==(const Handle&) const = default;

    // Handles travel in message parameters, as the window procedures expect.
    std::intptr_t toParam() const { return static_cast<std::intptr_t>(id); }
    static Handle fromParam(std::intptr_t param) { return Handle { static_cast<std::uint32_t>(param) }; }
};

using WindowHandle = Handle<struct WindowTag>;
using CursorHandle = Handle<struct CursorTag>;
using MenuHandle = Handle<struct MenuTag>;

}  // namespace win
