#pragma once

// A window caption drawn inside the client area, with caption buttons that
// close, maximize, restore and minimize the window: for windows without a
// system caption. A right click opens the layout menu of the panel it is in.

#include "gui/views/UView.h"

class UFrameControl;

class UTitleBar : public UView {
    TARVEX_CLASS(UTitleBar)

    // Styles.
    static constexpr std::uint32_t iconStyle = 0x0001;
    static constexpr std::uint32_t smallStyle = 0x0002;
    static constexpr std::uint32_t activeStyle = 0x8000;
    // Button kinds, also the bits of the button mask.
    static constexpr std::int32_t closeButton = 1;
    static constexpr std::int32_t helpButton = 2;
    static constexpr std::int32_t maximizeButton = 4;
    static constexpr std::int32_t restoreButton = 8;
    static constexpr std::int32_t minimizeButton = 16;
    // The message a button press posts to the bar, with the button's kind.
    static constexpr std::int32_t buttonMessage = 2;
    static constexpr const char* controlAttribute = "Control";
    static constexpr int alignLeft = 0;
    static constexpr int alignRight = 1;

    UTitleBar() = default;
    UTitleBar(const URect& frame, std::uint32_t style, std::uint32_t buttonMask);
    ~UTitleBar() override;

    CmObject* clone() const override { return nullptr; }

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool drawSubviews(const URect& updateRect) override;
    bool setWindowActive(bool active) override;
    bool mouseDown(const UPoint& point) override;
    void sizeToFitSubviews(int extraRight, int extraBottom) override;

    void layoutButtons(int alignment, int gap, int margin);
    UFrameControl* findButton(std::int32_t kind) const;

    std::uint32_t getStyle() const { return style; }
    std::uint32_t getButtonMask() const { return buttonMask; }
    int getButtonMargin() const { return (style & smallStyle) != 0 ? 2 : 3; }
    int getMinimumHeight() const { return (style & smallStyle) != 0 ? 15 : 20; }
    int getMinimumWidth() const { return (style & smallStyle) != 0 ? 55 : 80; }

private:
    std::uint32_t style { 0 };
    std::uint32_t buttonMask { 0 };
};
