#pragma once

// Edits one auto fade setting: the fade-in and fade-out curves, a compact
// crossfade editor, the length in milliseconds, the three switches, and "As
// Default".

#include "gui/views/UView.h"

#include <cstdint>

class MAutoFadeSetting;
class PCrossFadeEditView;
class PFadeEditView;
class UCheckBox;
class UValueBox;

class PAutoFadeView : public UView {
    TARVEX_CLASS(PAutoFadeView)

    static constexpr std::int32_t asDefaultTag { 1003 };
    static constexpr int minimumMilliseconds { 1 };
    static constexpr int maximumMilliseconds { 500 };
    static constexpr std::uint16_t lengthBoxStyle { 1 };
    static constexpr const char* fadesTitle { "Fades" };
    static constexpr const char* crossfadesTitle { "Crossfades" };
    static constexpr const char* fadeInLabel { "Fade In" };
    static constexpr const char* fadeOutLabel { "Fade Out" };
    static constexpr const char* lengthTitle { "Length" };
    static constexpr const char* unitText { "ms" };
    static constexpr const char* fadeInSwitchText { "Auto Fade In" };
    static constexpr const char* fadeOutSwitchText { "Auto Fade Out" };
    static constexpr const char* crossFadesSwitchText { "Auto Crossfades" };

    PAutoFadeView() = default;
    // The setting is not owned; the dialog always builds the editor form.
    PAutoFadeView(MAutoFadeSetting* setting, bool editorForm);
    PAutoFadeView(const PAutoFadeView&) = delete;
    PAutoFadeView& operator=(const PAutoFadeView&) = delete;
    ~PAutoFadeView() override;

    CmObject* clone() const override { return nullptr; }
    // "As Default" stores what the view shows as the default setting.
    void update(CmObject* sender, FChangeMessage message) override;

    // Shows the setting (none disables the switches and the length).
    void setSetting(MAutoFadeSetting* setting);
    // Into the setting, or the one shown for null: switches (other flag bits
    // kept), length, and copies of the four curves.
    void storeInto(MAutoFadeSetting* target) const;

    MAutoFadeSetting* getSetting() const { return setting; }
    UCheckBox* getSwitch(int bit) const;
    UValueBox* getLengthBox() const { return lengthBox; }
    PFadeEditView* getFadeInView() const { return fadeInView; }
    PFadeEditView* getFadeOutView() const { return fadeOutView; }
    PCrossFadeEditView* getCrossFadeView() const { return crossFadeView; }
    // Milliseconds of a length in seconds as the box shows them.
    static int millisecondsOf(double seconds);
    // The right edge and bottom of the switch column: the dialog places its controls below.
    int getColumnLeft() const { return columnLeft; }
    int getColumnBottom() const { return columnBottom; }

private:
    void build();
    void showSetting();

    UCheckBox* fadeInSwitch { nullptr };
    UCheckBox* fadeOutSwitch { nullptr };
    UCheckBox* crossFadeSwitch { nullptr };
    UValueBox* lengthBox { nullptr };
    PFadeEditView* fadeInView { nullptr };
    PFadeEditView* fadeOutView { nullptr };
    PCrossFadeEditView* crossFadeView { nullptr };
    MAutoFadeSetting* setting { nullptr };  // not owned
    int columnLeft { 0 };
    int columnBottom { 0 };
};
