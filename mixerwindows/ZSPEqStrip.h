#pragma once

// The equaliser column of the channel settings window: four bands (on switch, gain knob
// with the frequency knob inside it, Q knob, and their number displays), the master
// switch, Reset, the preset menu with Store and Remove, and the EQ curve. It binds to one
// engine mixer channel's EQ values and keeps a working preset mirroring them, so that the
// preset menu shows the stored preset the channel matches.

#include "gui/views/UImage.h"
#include "program/PPresetPointer.h"

#include <array>
#include <cstdint>
#include <vector>

class PPresetOptionMenu;
class UKnob;
class USwitch;
class UTextDisplay;
class UValue;
class ZSPChannel;
class ZSPEqDisplay;
class ZSPEqPreset;

class ZSPEqStrip : public UImage {
    TARVEX_CLASS(ZSPEqStrip)

    static constexpr int bandCount { 4 };
    static constexpr int width { 309 };
    static constexpr int height { 340 };
    // Band n's controls lie this much further right.
    static constexpr int bandSpacing { 73 };
    // The buttons' value tags.
    static constexpr std::int32_t resetTag { 1000 };
    static constexpr std::int32_t storeTag { 1001 };
    static constexpr std::int32_t removeTag { 1002 };
    // Band defaults.
    static constexpr int defaultType[bandCount] { 3, 1, 1, 2 };
    static constexpr int defaultFrequency[bandCount] { 100, 800, 2000, 12000 };
    static constexpr int defaultQ[bandCount] { 0, 1820, 1820, 0 };
    static constexpr int centreGain { 16383 };
    // Q knob positions this near an end make the Lo band a shelf or a cut (Hi likewise).
    static constexpr double typeEndZone { 300.3641667 };

    struct BandControls {
        USwitch* on { nullptr };
        UTextDisplay* gainDisplay { nullptr };
        UKnob* gain { nullptr };
        UKnob* frequency { nullptr };
        UTextDisplay* frequencyDisplay { nullptr };
        UKnob* q { nullptr };
        UTextDisplay* qDisplay { nullptr };
    };

    // Bound to no channel, with a fresh working preset.
    explicit ZSPEqStrip(const URect& frame = URect(0, 0, width, height));
    ZSPEqStrip(const ZSPEqStrip&) = delete;
    ZSPEqStrip& operator=(const ZSPEqStrip&) = delete;
    ~ZSPEqStrip() override;

    // Retains the channel; null unbinds every control.
    void setChannel(ZSPChannel* channel);
    ZSPChannel* getChannel() const { return channel; }
    // A preset chosen in the menu, the buttons and the band values.
    void update(CmObject* sender, FChangeMessage message) override;

    const BandControls& getBand(int band) const { return bands[static_cast<std::size_t>(band)]; }
    USwitch* getMasterSwitch() const { return master; }
    USwitch* getResetButton() const { return reset; }
    USwitch* getStoreButton() const { return store; }
    USwitch* getRemoveButton() const { return remove; }
    PPresetOptionMenu* getPresetMenu() const { return presetMenu; }
    ZSPEqDisplay* getDisplay() const { return display; }
    ZSPEqPreset* getWorkingPreset() const;

private:
    void build();
    void addBand(int band);
    USwitch* addButton(const URect& frame, int bitmap, std::int32_t tag);
    void bindBand(int band);
    void unbindAll();
    void watch(UValue* value);
    UValue* channelValue(std::int32_t id) const;
    UValue* typeValue(int band) const { return types[static_cast<std::size_t>(band)]; }
    void applyPreset();
    void resetBands();
    void storePreset();
    void removePreset();
    void followQKnobs();
    void copyChannelToPreset();
    void announcePreset();
    static void setIfDifferent(UValue* value, int to);
    void setFrequencyIfDifferent(int band, int hz);

    std::array<BandControls, bandCount> bands {};
    std::array<UValue*, bandCount> types {};
    USwitch* master { nullptr };
    USwitch* reset { nullptr };
    USwitch* store { nullptr };
    USwitch* remove { nullptr };
    PPresetOptionMenu* presetMenu { nullptr };
    ZSPEqDisplay* display { nullptr };
    PPresetPointer working;
    ZSPChannel* channel { nullptr };
    // The channel's values the strip hears, to be left again.
    std::vector<UValue*> watched;
    bool applying { false };
};
