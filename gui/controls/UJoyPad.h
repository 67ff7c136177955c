#pragma once

// A control over two values at once: a handle moving in two dimensions, its
// left-right position showing the first value (minimum at the left) and its
// up-down position the second (minimum at the top), as a surround panner.

#include "gui/controls/UControl.h"

#include <cstdint>

class UDrawPort;

class UJoyPad : public UControl {
    TARVEX_CLASS(UJoyPad)

    static constexpr std::uint32_t framed { 0x8000 };
    static constexpr int frameInset { 2 };
    static constexpr int defaultHandleSize { 16 };
    static constexpr float wheelStep { 0.01f };
    static constexpr float fineWheelStep { 0.002f };
    // Scheme resources.
    static constexpr int backgroundColor { 12 };
    static constexpr int frameElement { 6 };
    static constexpr int handleBrush { 0 };
    static constexpr int handleElement { 3 };

    UJoyPad() = default;
    // Both values are retained and followed.
    UJoyPad(const URect& frame, UValue* horizontal, UValue* vertical, std::uint32_t style);
    UJoyPad(const UJoyPad&) = delete;
    UJoyPad& operator=(const UJoyPad&) = delete;
    ~UJoyPad() override;

    CmObject* clone() const override { return nullptr; }
    bool initialize() override;
    void updateClientRect() override;
    bool drawSubviews(const URect& updateRect) override;
    bool drawContent(const URect& updateRect) override;
    bool redrawRect(const URect& rect) override;
    void update(CmObject* sender, FChangeMessage message) override;
    bool mouseDown(const UPoint& point) override;
    int handleMessage(FMessage* message) override;

    virtual int getHandleSize() const { return handleSize; }
    virtual void setHandleSize(int size) { handleSize = size; }
    virtual void drawBackground(UDrawPort& port, const URect& rect, bool partial);
    virtual void drawHandle(UDrawPort& port, const URect& handle, bool partial);
    virtual void getHandleRect(URect& out, float x, float y) const;

    UValue* getHorizontalValue() const { return horizontal; }
    UValue* getVerticalValue() const { return vertical; }
    int getDefaultX() const { return defaultX; }
    int getDefaultY() const { return defaultY; }
    // Where Ctrl+click puts the values (half of each range unless set).
    void setDefaults(int x, int y) {
        defaultX = x;
        defaultY = y;
    }

private:
    void resetToDefaults();
    static void nudge(UValue* value, float delta);

    std::uint32_t style { 0 };
    int handleSize { defaultHandleSize };
    int defaultX { 0 };
    int defaultY { 0 };
    float drawnX { 0.0f };
    float drawnY { 0.0f };
    UValue* horizontal { nullptr };
    UValue* vertical { nullptr };
};
