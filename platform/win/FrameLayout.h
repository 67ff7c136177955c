#pragma once

// The parts of a window outside its client area (frame, caption, menu bar,
// client edge, scroll bars) for a window style, in window coordinates.
// Where the host draws a top-level window's caption and frame, they take no
// room in the window rectangle.

#include "platform/win/Geometry.h"

#include <cstdint>

namespace win {

class FrameLayout {
public:
    struct Style {
        std::uint32_t style { 0 };
        std::uint32_t exStyle { 0 };
        bool menu { false };
        // The host draws the caption and frame.
        bool hostFramed { false };
    };

    FrameLayout(const Style& style, int width, int height);

    // The window rectangle that has client as its client area (scroll bars
    // are not counted, as windows show them only when needed).
    static Rect adjust(const Rect& client, const Style& style);
    // Whether the host frames a top-level window of this style when it frames any.
    static bool hasHostFrame(std::uint32_t style);

    const Rect& getClient() const { return client; }
    const Rect& getCaption() const { return caption; }
    const Rect& getMenuBar() const { return menuBar; }
    // The client area with its scroll bars and edge: what the frame and the bar surround.
    const Rect& getInner() const { return inner; }
    const Rect& getVerticalScroll() const { return verticalScroll; }
    const Rect& getHorizontalScroll() const { return horizontalScroll; }
    // Buttons drawn in a caption of ours; empty when the style has none.
    const Rect& getCloseButton() const { return closeButton; }
    const Rect& getMaximizeButton() const { return maximizeButton; }
    const Rect& getMinimizeButton() const { return minimizeButton; }
    int getBorder() const { return border; }
    // HT* code of a point in window coordinates.
    int hitTest(Point point) const;

    // The size of a caption button for a caption of that height.
    static Point captionButtonSize(int captionHeight);

private:
    void placeCaptionButtons(const Style& style);
    static int borderWidth(const Style& style);
    static int captionHeight(const Style& style);
    static int edgeWidth(const Style& style);
    static int menuHeight(const Style& style);

    int width { 0 };
    int height { 0 };
    int border { 0 };
    bool sizing { false };
    Rect caption;
    Rect closeButton;
    Rect maximizeButton;
    Rect minimizeButton;
    Rect menuBar;
    Rect inner;
    Rect verticalScroll;
    Rect horizontalScroll;
    Rect client;
};

}  // namespace win
