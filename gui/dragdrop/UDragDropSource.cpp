#include "gui/dragdrop/UDragDropSource.h"

#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/WindowSystem.h"

#include <cstdint>
#include <vector>

namespace {

// The copy cursor: the arrow with a plus in a box below it on the right.
constexpr int cursorWidth { 20 };
constexpr int cursorHeight { 22 };
constexpr int arrowHeight { 14 };
constexpr int boxLeft { 10 };
constexpr int boxTop { 12 };
constexpr int boxSize { 9 };
constexpr std::uint32_t black { 0xFF000000 };
constexpr std::uint32_t white { 0xFFFFFFFF };

std::vector<std::uint32_t> copyCursorPixels() {
    std::vector<std::uint32_t> pixels(cursorWidth * cursorHeight, 0);
    const auto set = [&](int x, int y, std::uint32_t color) { pixels[y * cursorWidth + x] = color; };
    // The arrow: a right triangle whose hypotenuse runs down to the right.
    for (int y = 0; y < arrowHeight; ++y) {
        for (int x = 0; x <= y; ++x) set(x, y, x == 0 || x == y || y == arrowHeight - 1 ? black : white);
    }
    for (int y = boxTop; y < boxTop + boxSize; ++y) {
        for (int x = boxLeft; x < boxLeft + boxSize; ++x) {
            const bool edge = y == boxTop || y == boxTop + boxSize - 1 || x == boxLeft || x == boxLeft + boxSize - 1;
            const bool plus = (x == boxLeft + boxSize / 2 || y == boxTop + boxSize / 2) && x > boxLeft + 1 &&
                              x < boxLeft + boxSize - 2 && y > boxTop + 1 && y < boxTop + boxSize - 2;
            set(x, y, edge || plus ? black : white);
        }
    }
    return pixels;
}

}  // namespace

UDragDropSource::~UDragDropSource() {
    win::WindowSystem* system = win::WindowSystem::get();
    if (system && copyCursorHandle) system->destroyCursor(copyCursorHandle);
}

UDragDropSource::Decision UDragDropSource::queryContinueDrag(bool escapePressed, int keyState) const {
    if (escapePressed) return Decision::cancel;
    if (keyState & (win::MK_LBUTTON | win::MK_RBUTTON)) return Decision::proceed;
    return Decision::drop;
}

void UDragDropSource::giveFeedback(int newEffect) {
    effect = newEffect;
    win::WindowSystem* system = win::WindowSystem::get();
    if (!system) return;
    if (effect == effectNone) {
        system->setCursor(system->loadCursor(win::IDC_NO));
    } else if (effect == effectCopy) {
        system->setCursor(copyCursor());
    } else {
        system->setCursor(system->loadCursor(win::IDC_ARROW));
    }
}

win::CursorHandle UDragDropSource::copyCursor() {
    if (!copyCursorHandle) {
        const std::vector<std::uint32_t> pixels = copyCursorPixels();
        copyCursorHandle = win::WindowSystem::get()->createCursor(cursorWidth, cursorHeight, 0, 0, pixels.data());
    }
    return copyCursorHandle;
}
