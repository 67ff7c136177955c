#pragma once

// A row of the patch editor's input or output pins, one per master channel. A pin that is on
// can be dragged onto a channel whose pin is off.

#include "gui/geometry/UPoint.h"
#include "gui/views/UView.h"

#include <array>

class JQFXPatchEdit;
class UImage2;
class UValue;

class JQFXPatchPinView : public UView {
    TARVEX_CLASS(JQFXPatchPinView)

    static constexpr int maxChannels { 8 };
    static constexpr int pinWidth { 16 };
    static constexpr int pinHeight { 45 };
    static constexpr int pinMode { 3 };
    // Pin pictures by pin and through flag.
    static constexpr int pinAndThrough { 0 };
    static constexpr int pinOnly { 1 };
    static constexpr int neither { 2 };
    static constexpr int throughOnly { 3 };
    static constexpr int noPin { -1 };

    JQFXPatchPinView() = default;
    // The values are retained and observed; the owner is not retained.
    JQFXPatchPinView(const URect& frame, JQFXPatchEdit* owner, UValue* const* pins, UValue* const* throughFlags,
                     int channels, int step, bool inputSide, const UPoint& origin);
    JQFXPatchPinView(const JQFXPatchPinView&) = delete;
    JQFXPatchPinView& operator=(const JQFXPatchPinView&) = delete;
    ~JQFXPatchPinView() override;

    void update(CmObject* sender, FChangeMessage message) override;
    bool drawSubviews(const URect& updateRect) override;
    bool redrawRect(const URect& rect) override;
    bool mouseDown(const UPoint& point) override;

    void showPins();

    // The pin whose column holds x (measured from the first pin's left edge), or noPin.
    int pinAt(int x) const;
    // Where a drag aims with the pointer at this x in view coordinates; previous when the
    // pointer lies between columns.
    int dragTarget(int x, int previous) const;
    // Moves the pressed pin onto the target when the target is off; true when it moved.
    bool drop(int pressed, int target);

    int getPicture(int channel) const;
    const UPoint& getOrigin() const { return origin; }
    int getStep() const { return step; }

private:
    JQFXPatchEdit* owner { nullptr };
    std::array<UValue*, maxChannels> pins {};
    std::array<UValue*, maxChannels> throughFlags {};
    std::array<UImage2*, maxChannels> images {};
    int channelCount { 0 };
    int step { 0 };
    UPoint origin;
};
