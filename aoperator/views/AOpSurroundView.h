#pragma once

// The X/Y pad of a channel's surround panner: a handle over a picture of the speakers, its
// left-right position the panner's x and its up-down position the panner's y. Small in a
// mixer strip, where a double click opens the panner's window; large in that window.

#include "gui/views/UImage.h"

class AOperator;
class PChannel;
class UBitmap;
class UBitmapJoyPad;
class UValue;
class UWindow;

class AOpSurroundView : public UImage {
    TARVEX_CLASS(AOpSurroundView)

    // Pad pictures.
    static constexpr int largeBackground { 18200 };
    static constexpr int largeHandle { 18203 };
    static constexpr int smallBackground { 18204 };
    static constexpr int smallHandle { 18202 };
    static constexpr const char* bitmapHookName { "AOpSurroundView" };
    // The range of the values a view makes for itself.
    static constexpr int valueMaximum { 32767 };
    // Where the pad sits inside the background.
    static constexpr int smallInsetX { 3 };
    static constexpr int smallInsetY { 2 };
    static constexpr int largeInset { 10 };
    static constexpr const char* pannerTitle { "Panner - " };

    AOpSurroundView() = default;
    // Missing values are made (0 to valueMaximum); given ones are retained. The channel is not:
    // its panner, and with it any window of the panner, goes before it.
    AOpSurroundView(const URect& frame, PChannel* channel, bool small, UValue* x, UValue* y);
    ~AOpSurroundView() override;

    // A value going is forgotten; a value changing moves the panner.
    void update(CmObject* sender, FChangeMessage message) override;
    // The small pad's double click opens the panner's window, or brings the open one forward.
    bool mouseDown(const UPoint& point) override;

    // The values' position, normalised, to the channel's panner.
    void pushPosition();
    PChannel* getChannel() const { return channel; }
    UValue* getXValue() const { return xValue; }
    UValue* getYValue() const { return yValue; }
    bool isSmall() const { return small; }
    UBitmapJoyPad* getPad() const { return pad; }

    // The panner the list keeps for the channel, or null.
    static AOperator* pannerOf(const PChannel* channel);
    // The panner's window brought forward, or one opened for it (the surround panner's display
    // over the values, else the panner's own editor) and attached to it; null without a panner.
    static UWindow* openPannerWindow(PChannel* channel, UValue* x, UValue* y);
    // A pad picture, loaded on first use and kept until the shut-down.
    static UBitmap* bitmap(int id);
    static bool loadBitmaps();
    static bool releaseBitmaps();

private:
    void follow(UValue* value, bool on);

    PChannel* channel { nullptr };
    UValue* xValue { nullptr };
    UValue* yValue { nullptr };
    UBitmapJoyPad* pad { nullptr };
    bool small { false };
};
