#pragma once

// The creation parameters a window receives with WM_CREATE (lParam points to it).

#include "platform/win/Handle.h"

#include <cstdint>

namespace win {

struct CreateStruct {
    void* createParam { nullptr };
    std::intptr_t menuOrId { 0 };
    WindowHandle parent;
    int x { 0 };
    int y { 0 };
    int width { 0 };
    int height { 0 };
    std::uint32_t style { 0 };
    const char* title { nullptr };
    const char* className { nullptr };
    std::uint32_t exStyle { 0 };
};

}  // namespace win
