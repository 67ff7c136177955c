#pragma once

// The patch indicator of a multichannel master insert's rack strip: one mark per master
// channel showing how the channel meets the insert. A click while the insert is on opens the
// patch editor.

#include "gui/views/UImage.h"

#include <array>

class ANEffect;
class UValue;

class JQFXPatchConnection : public UImage {
    TARVEX_CLASS(JQFXPatchConnection)

    static constexpr int maxChannels { 8 };
    static constexpr int width { 61 };
    static constexpr int height { 34 };
    static constexpr int markWidth { 5 };
    static constexpr int markHeight { 30 };

    JQFXPatchConnection() = default;
    // The effect is not retained; the on value (may be null) is, and is observed.
    JQFXPatchConnection(const URect& frame, int slot, ANEffect* effect, int channels, UValue* onValue);
    JQFXPatchConnection(const JQFXPatchConnection&) = delete;
    JQFXPatchConnection& operator=(const JQFXPatchConnection&) = delete;
    ~JQFXPatchConnection() override;

    void update(CmObject* sender, FChangeMessage message) override;
    bool mouseDown(const UPoint& point) override;

    void readPatch();

    int getChannelCount() const { return channelCount; }
    int getStep() const { return step; }
    UValue* getState(int channel) const { return states[channel]; }

private:
    ANEffect* effect { nullptr };
    int channelCount { 0 };
    int slotIndex { 0 };
    int step { 0 };
    UValue* onValue { nullptr };
    std::array<UValue*, maxChannels> states {};
};
