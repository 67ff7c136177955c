#pragma once

// What a backend needs to make the surface of a top-level window.

#include "platform/win/Geometry.h"

#include <memory>
#include <string>

namespace win {

struct IconImage;

enum class SurfaceKind {
    normal,  // an application window with the host's frame
    tool,  // a floating tool window (panels) with the host's frame
    dialog,  // a window with the host's frame that stays above its owner
    popup,  // borderless, above the others: popup windows and menus
    tooltip,  // borderless, above the others, never focused: windows of the tooltip class
};

struct SurfaceParams {
    // Screen rectangle of the surface: the window rectangle less any frame the host draws.
    Rect rect;
    std::string title;
    SurfaceKind kind { SurfaceKind::normal };
    // The owner's surface, 0 for none.
    int owner { 0 };
    bool resizable { false };
    bool topmost { false };
    // A normal or tool surface without the host's frame: the program draws the whole window.
    bool borderless { false };
    // What the host shows for the window (its class's icon); null for none.
    std::shared_ptr<const IconImage> icon;
};

}  // namespace win
