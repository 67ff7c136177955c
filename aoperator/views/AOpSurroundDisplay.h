#pragma once

// The surround panner's window: the large pad of one channel.

#include "graphed/GEditor.h"

class AOpSurroundView;
class PChannel;
class UValue;

class AOpSurroundDisplay : public GEditor {
    TARVEX_CLASS(AOpSurroundDisplay)

    static constexpr std::uint32_t editorStyle { 466 };
    static constexpr int padWidth { 322 };
    static constexpr int padHeight { 282 };
    static constexpr const char* titleText { "Surround Panner - " };

    AOpSurroundDisplay() = default;
    AOpSurroundDisplay(const URect& frame, PChannel* channel, UValue* x, UValue* y);

    AOpSurroundView* getPadView() const { return padView; }
    PChannel* getChannel() const { return channel; }

private:
    PChannel* channel { nullptr };
    AOpSurroundView* padView { nullptr };
};
