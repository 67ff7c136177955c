#pragma once

// A registered window class: the procedure and defaults that windows of the
// class share.

#include "platform/win/Handle.h"
#include "platform/win/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace win {

struct IconImage;

// The class of tooltip windows, which hosts show as tooltips.
inline constexpr const char* tooltipClassName = "tooltips_class32";

struct WindowClass {
    // Compared without regard to case.
    std::string name;
    WindowProc procedure { nullptr };
    // CS_* bits.
    std::uint32_t style { 0 };
    // The icon the host shows for top-level windows of the class; null for none.
    std::shared_ptr<const IconImage> icon;
    // Shown over the client area; null: the window sets the cursor itself.
    CursorHandle cursor;
    // Colour (0x00BBGGRR) the default erase fills the client area with; none: no erasing.
    std::optional<std::uint32_t> background;
};

}  // namespace win
