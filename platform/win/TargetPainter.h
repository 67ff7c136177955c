#pragma once

// Drawing of the window system's own parts (frames, captions, menus,
// buttons, message boxes) into a window's draw target: a context whose
// origin is the target's origin and whose clip is the target's clip, and the
// frame elements they share.

#include "platform/draw/DrawContext.h"
#include "platform/draw/DrawSurface.h"
#include "platform/win/DrawTarget.h"

#include <cstdint>

class DrawFont;
#include <memory>
#include <string>

namespace win {

class TargetPainter {
public:
    explicit TargetPainter(const DrawTarget& target);

    // False when the target has no pixels: nothing may be drawn then.
    bool isValid() const { return context != nullptr; }
    DrawContext& get() { return *context; }

    // A system colour (COLOR_*) as the drawing layer takes it (0x00RRGGBB).
    static DrawColor systemColor(int index);

    void fill(const Rect& rect, int colorIndex);
    void line(int x0, int y0, int x1, int y1, int colorIndex);
    // The classic raised or sunken edge two pixels wide.
    void edge(const Rect& rect, bool raised);
    // A one-pixel outline inside the rectangle.
    void frame(const Rect& rect, int colorIndex);
    // Text with its mnemonic marker ('&' before the letter, "&&" for an
    // ampersand) drawn underlined; the top of the text at y.
    void mnemonicText(int x, int y, const std::string& text, int colorIndex);
    // The text a marked text shows, and the position of its underlined
    // letter there (-1 for none).
    static std::string shownText(const std::string& text, int& underlined);
    // The system font in bold: captions and default menu entries.
    static DrawFont* boldSystemFont();
    // The width of a marked text in the system font.
    static int textWidth(const std::string& text);

private:
    std::unique_ptr<DrawSurface> surface;
    std::unique_ptr<DrawContext> context;
};

}  // namespace win
