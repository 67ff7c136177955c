#pragma once

// The strip above a plug-in's editor: on switch, program steps, program name and list,
// and the file menu, each bound to the effect's values. It draws nothing itself.

#include "gui/views/UView.h"

#include <cstdint>

class ANEffect;
class UValue;

class ZSPFXHeaderView : public UView {
    TARVEX_CLASS(ZSPFXHeaderView)

    // Options.
    static constexpr std::uint32_t onSwitchOption { 1 };
    static constexpr std::uint32_t programStepOption { 2 };
    static constexpr std::uint32_t twoRowsOption { 4 };
    // Heights with one row and with two.
    static constexpr int oneRowHeight { 23 };
    static constexpr int twoRowsHeight { 41 };
    // Bitmaps: the step buttons (previous, next) and the on switch.
    static constexpr int previousBitmap { 18702 };
    static constexpr int nextBitmap { 18703 };
    static constexpr int onBitmap { 18727 };
    static constexpr std::uint16_t onSwitchStyle { 513 };
    static constexpr std::uint16_t programMenuStyle { 0x3000 };
    static constexpr std::int32_t frameStyle { 1 };
    static constexpr int textFont { 2 };

    ZSPFXHeaderView() = default;
    ZSPFXHeaderView(const URect& frame, std::uint32_t options, ANEffect* effect);
    ~ZSPFXHeaderView() override;

    // The watched on value going away: it is watched no more.
    void update(CmObject* sender, FChangeMessage message) override;
    // Stops watching the on value (the window lets go of the effect).
    void stopWatching();

    static int heightFor(std::uint32_t options) { return (options & twoRowsOption) ? twoRowsHeight : oneRowHeight; }
    ANEffect* getEffect() const { return effect; }
    UValue* getWatchedValue() const { return watched; }

private:
    void addProgramControls(std::uint32_t options, int programs);

    ANEffect* effect { nullptr };
    // The effect's on value of a channel insert, watched so that its going is heard.
    UValue* watched { nullptr };
};
