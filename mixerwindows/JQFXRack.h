#pragma once

// One effect slot of an effect rack window (send effect, master insert, channel insert or
// instrument): the slot number and plug-in menu, and while expanded and occupied its on
// switch, program name and menu, editor button and file menu; a send adds its return level
// and output bus.

#include "gui/views/UImage.h"

#include <cstdint>
#include <vector>

class ANEffect;
class UValue;
class ZSPChannel;

class JQFXRack : public UImage {
    TARVEX_CLASS(JQFXRack)

    static constexpr const char* hookName { "JQFXRack" };
    static constexpr int width { 285 };
    static constexpr int collapsedHeight { 22 };
    static constexpr int expandedHeight { 42 };
    // Background images by index.
    static constexpr std::int16_t collapsedImage { 0 };
    static constexpr std::int16_t expandedImage { 1 };
    static constexpr std::int16_t expandedSendImage { 2 };
    // Bitmaps.
    static constexpr int expandedBitmap { 18721 };
    static constexpr int expandedSendBitmap { 18720 };
    static constexpr int collapsedBitmap { 18723 };
    static constexpr int editorBitmap { 18611 };
    static constexpr int onBitmap { 18727 };
    static constexpr int returnHandleBitmap { 18725 };
    // The client tag of the plug-in choice.
    static constexpr std::int32_t effectTypeTag { 4098 };
    // A loaded send effect's return level.
    static constexpr int returnLevelReset { 0x6500 };
    static constexpr const char* discardText { "Discard all changes to %s?" };
    static constexpr const char* discardButton { "Discard" };
    static constexpr const char* keepButton { "Keep" };

    JQFXRack() = default;
    // Builds nothing yet; channel null for the slots that belong to no channel.
    JQFXRack(const URect& frame, int slotKind, ZSPChannel* channel, int slot);
    ~JQFXRack() override;

    // All subviews anew, expanded as asked; an empty slot shows collapsed controls.
    void build(bool expanded);
    // The plug-in choice (tag 4098).
    void update(CmObject* sender, FChangeMessage message) override;

    int getSlotKind() const { return slotKind; }
    int getSlot() const { return slot; }
    // -1 without a channel.
    int getChannelIndex() const;
    UValue* getOnValue() const { return onValue; }
    // The text colours by slot kind.
    static int textColorOf(int slotKind);

private:
    ANEffect* slotEffect() const;
    void addSlotNumber();
    void addExpandedControls(ANEffect* effect, UValue* type);
    void addSendControls();
    void choosePlugin(UValue& type);
    // Subviews removed while a control of theirs is still running its change (the plug-in
    // menu's choice rebuilds the strip) are let go at the next build.
    void retireSubviews();
    void releaseRetired();

    ZSPChannel* channel { nullptr };  // not retained
    UValue* onValue { nullptr };  // not retained
    int slotKind { 0 };
    int slot { 0 };
    int choosing { 0 };
    std::vector<UView*> retired;
};
