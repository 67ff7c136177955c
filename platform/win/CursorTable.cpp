#include "platform/win/CursorTable.h"

#include "platform/win/Backend.h"
#include "platform/win/Metrics.h"

namespace win {

namespace {

constexpr int maxCursorSize = 256;

}  // namespace

CursorHandle CursorTable::load(int systemCursor) {
    for (const auto& [id, cursor] : cursors) {
        if (cursor->shared && cursor->shape.systemCursor == systemCursor) {
            return CursorHandle { id };
        }
    }
    switch (systemCursor) {
    case IDC_ARROW:
    case IDC_IBEAM:
    case IDC_WAIT:
    case IDC_CROSS:
    case IDC_UPARROW:
    case IDC_SIZENWSE:
    case IDC_SIZENESW:
    case IDC_SIZEWE:
    case IDC_SIZENS:
    case IDC_SIZEALL:
    case IDC_NO:
    case IDC_HAND:
    case IDC_APPSTARTING: break;
    default: return CursorHandle {};
    }
    auto cursor = std::make_unique<Cursor>();
    cursor->shape.id = nextId++;
    cursor->shape.systemCursor = systemCursor;
    cursor->shared = true;
    const CursorHandle handle { cursor->shape.id };
    cursors.emplace(handle.id, std::move(cursor));
    return handle;
}

CursorHandle CursorTable::create(int width, int height, int hotX, int hotY, const std::uint32_t* argbPixels) {
    if (argbPixels == nullptr || width <= 0 || height <= 0 || width > maxCursorSize || height > maxCursorSize ||
        hotX < 0 || hotY < 0 || hotX >= width || hotY >= height) {
        return CursorHandle {};
    }
    auto cursor = std::make_unique<Cursor>();
    cursor->shape.id = nextId++;
    cursor->shape.width = width;
    cursor->shape.height = height;
    cursor->shape.hotX = hotX;
    cursor->shape.hotY = hotY;
    cursor->shape.pixels.assign(argbPixels, argbPixels + static_cast<std::size_t>(width) * height);
    const CursorHandle handle { cursor->shape.id };
    cursors.emplace(handle.id, std::move(cursor));
    return handle;
}

bool CursorTable::destroy(CursorHandle cursor) {
    const auto found = cursors.find(cursor.id);
    // The cursor on the screen stays until another replaces it.
    if (found == cursors.end() || found->second->shared || cursor == current) {
        return false;
    }
    cursors.erase(found);
    return true;
}

CursorHandle CursorTable::set(CursorHandle cursor) {
    const CursorHandle old = current;
    if (cursor == old) {
        return old;
    }
    const auto found = cursors.find(cursor.id);
    if (cursor && found == cursors.end()) {
        return old;
    }
    current = cursor;
    backend.setCursor(cursor ? &found->second->shape : nullptr);
    return old;
}

}  // namespace win
