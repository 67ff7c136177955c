#pragma once

// The patch editor's row of through connections between the input and output pins: a
// broken mark where a channel does not pass the slot; a click toggles the channel.

#include "gui/geometry/UPoint.h"
#include "gui/views/UView.h"

#include <array>

class JQFXPatchEdit;
class UValue;

class JQFXConnectionView : public UView {
    TARVEX_CLASS(JQFXConnectionView)

    static constexpr int maxChannels { 8 };
    static constexpr int markWidth { 16 };
    static constexpr int markMode { 3 };
    static constexpr int labelFont { 1 };
    static constexpr int labelColor { 25 };
    // A click counts for a channel this close to its mark's centre.
    static constexpr int reach { 13 };
    static constexpr int noChannel { -1 };

    JQFXConnectionView() = default;
    // The flags are retained and observed; the owner is not retained.
    JQFXConnectionView(const URect& frame, JQFXPatchEdit* owner, UValue* const* throughFlags, int channels, int step,
                       const char* label, const UPoint& origin);
    JQFXConnectionView(const JQFXConnectionView&) = delete;
    JQFXConnectionView& operator=(const JQFXConnectionView&) = delete;
    ~JQFXConnectionView() override;

    void update(CmObject* sender, FChangeMessage message) override;
    bool drawSubviews(const URect& updateRect) override;
    bool redrawRect(const URect& rect) override;
    bool mouseDown(const UPoint& point) override;

    // The channel a click at this x (view coordinates) toggles, or noChannel.
    int channelAt(int x) const;

private:
    JQFXPatchEdit* owner { nullptr };
    std::array<UValue*, maxChannels> throughFlags {};
    int channelCount { 0 };
    int step { 0 };
    UPoint origin;
};
