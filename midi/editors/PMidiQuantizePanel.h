#pragma once

// The floating Quantize Setup panel: edits the current quantize of the MIDI
// setup in place (grid, type, swing, tuplet, magnetic area), the "Non
// Quantize" and "Random Quantize" ticks, chooses presets, shows one bar of
// the grid, and applies the setting through the MIDI menu's "Quantize" and,
// with "Auto", "Auto Quantize" after every change.

#include "collect/UTranslationRecord.h"
#include "gui/windows/UPanel.h"

#include <cstdint>

class MQuantDlgPresetValue;
class MQuantizeGridValue;
class MQuantizeTypeValue;
class MTupletValue;
class PQuantizeDisplay;
class UControl;
class UIntValue;
class UValue;

class PMidiQuantizePanel : public UPanel {
    TARVEX_CLASS(PMidiQuantizePanel)

    static constexpr int panelWidth { 350 };
    static constexpr int panelHeight { 335 };
    static constexpr std::uint32_t panelStyle { 0x30D3 };
    static constexpr int displayHeight { 40 };
    static constexpr int percentDisplayWidth { 35 };
    static constexpr int rowHeight { 21 };
    static constexpr int labelWidth { 110 };
    // Tags of the controls.
    static constexpr std::int32_t gridTag { 30000 };
    static constexpr std::int32_t typeTag { 30001 };
    static constexpr std::int32_t swingTag { 30002 };
    static constexpr std::int32_t magneticTag { 30003 };
    static constexpr std::int32_t tupletTag { 30004 };
    static constexpr std::int32_t applyTag { 30005 };
    static constexpr std::int32_t autoTag { 30006 };
    static constexpr std::int32_t nonQuantizeTag { 30007 };
    static constexpr std::int32_t randomQuantizeTag { 30008 };
    static constexpr std::int32_t acceptTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr int highestSwing { 100 };
    static constexpr int highestMagnetic { 75 };
    // The MIDI menu's commands the panel executes.
    static constexpr const char* quantizeCommand { "Quantize" };
    static constexpr const char* autoQuantizeCommand { "Auto Quantize" };
    static UTranslationRecord titleText;

    PMidiQuantizePanel();
    ~PMidiQuantizePanel() override;

    // Changes of the current quantize and of the panel's own values.
    void update(CmObject* sender, FChangeMessage message) override;
    // Copies the current quantize into the controls.
    void updateControls();

    // Brings the open panel to the front, or makes and shows one.
    static void showQuantizePanel();

    UIntValue* getGridValue() const;
    UIntValue* getTypeValue() const;
    UIntValue* getSwingValue() const { return swing; }
    UIntValue* getMagneticValue() const { return magnetic; }
    UIntValue* getTupletValue() const;
    UIntValue* getNonQuantizeValue() const { return nonQuantize; }
    UIntValue* getRandomQuantizeValue() const { return randomQuantize; }
    UValue* getAutoValue() const { return autoApply; }
    MQuantDlgPresetValue* getPresetValue() const { return presets; }
    PQuantizeDisplay* getDisplay() const { return display; }

private:
    void build();
    int addGridRows(int top, int width);
    int addSlider(int top, int width, UIntValue* value, const char* title, std::int32_t tag);
    int addValueBox(int top, int width, UIntValue* value, const char* title, std::int32_t tag, const char* unit);
    void addApplyRow(int top, int width);
    void adopt(UControl* control, std::int32_t tag);
    void quantizeChanged();
    void valueChanged(UValue* value);
    void setGridField(std::int32_t tag, int value);
    static void executeMidiCommand(const char* name);

    MQuantizeGridValue* grid { nullptr };  // the controls own the values
    MQuantizeTypeValue* type { nullptr };
    UIntValue* swing { nullptr };
    UIntValue* magnetic { nullptr };
    MTupletValue* tuplet { nullptr };
    UIntValue* nonQuantize { nullptr };
    UIntValue* randomQuantize { nullptr };
    UValue* autoApply { nullptr };
    MQuantDlgPresetValue* presets { nullptr };
    PQuantizeDisplay* display { nullptr };
};
