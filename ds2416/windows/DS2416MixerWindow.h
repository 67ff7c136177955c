#pragma once

// The input console: one column per input, effect-return and stereo channel, each an
// upper section, a menu strip and a fader section in three rows that scroll together.
// A column's two sections change kind together so that both keep one width; the upper
// row can be hidden, and the width snaps to whole 50-pixel columns.

#include "graphed/GEditor.h"

#include <vector>

class DS2416AutomationStrip;
class DS2416BaseChannel;
class DS2416ColumnConfig;
class DS2416Device;
class DS2416MenuStrip;
class DS2416MixerSetup;
class UIntValue;
class URowColumn;
class UScrollView;
class UValue;

class DS2416MixerWindow : public GEditor {
    TARVEX_CLASS(DS2416MixerWindow)

    static constexpr std::uint32_t windowStyle { 0x33FB };
    static constexpr const char* title { "DSP-Factory Input Console" };
    static constexpr int columnWidth { 50 };
    static constexpr int upperHeight { 426 };
    static constexpr int menuHeight { 10 };
    static constexpr int faderHeight { 223 };
    static constexpr int barMetric { 6 };
    static constexpr int sectionSwitchBitmap { 23037 };
    // Sections of a column: 0 the fader section, 1 the upper section.
    static constexpr int faderSection { 0 };
    static constexpr int upperSection { 1 };
    static constexpr int noKind { -1 };

    DS2416MixerWindow() = default;
    DS2416MixerWindow(DS2416MixerSetup* setup, DS2416Device* device, const std::vector<DS2416BaseChannel*>& channels);
    ~DS2416MixerWindow() override;

    void update(CmObject* sender, FChangeMessage message) override;
    // Edit Copy and Paste go to the device; Edit Open brings up the channel window.
    int handleMessage(FMessage* message) override;
    bool keyDown(const UKeyCode&) override { return false; }
    void focusGained() override { }
    void frameMoved() override;
    bool layoutSubviews(const URect& oldClientRect) override;

    // Sets a column's kinds (noKind leaves a section), each only when its value's range
    // holds it, and records them in the column configuration.
    void applyKinds(int column, int upperKind, int faderKind);
    // The partner section's kind when one section goes to kind.
    static int partnerKind(const UValue* changed, int kind, const UValue* partner);

    UIntValue* getSectionsShown() const { return sectionsShown; }
    UValue* getKindValue(int column, int section) const;
    UScrollView* getUpperView() const { return upperView; }
    UScrollView* getFaderView() const { return faderView; }
    URowColumn* getFaderRow() const { return faderRow; }
    URowColumn* getUpperRow() const { return upperRow; }
    URowColumn* getMenuRow() const { return menuRow; }
    int getColumnCount() const { return static_cast<int>(channels.size()); }

private:
    void buildRows();
    void buildColumn(int column);
    void layOutRows();
    void replaceStrip(URowColumn* row, std::vector<UView*>& strips, int column, int kind);
    void fitMenuStrip(int column);
    void kindChosen(UValue* value, int section);
    void limitWidthToColumns();
    void storeFrame();
    int indexOf(const std::vector<UValue*>& values, const CmObject* value) const;

    DS2416MixerSetup* setup { nullptr };
    DS2416Device* device { nullptr };
    DS2416ColumnConfig* columns { nullptr };
    URowColumn* upperRow { nullptr };
    URowColumn* faderRow { nullptr };
    URowColumn* menuRow { nullptr };
    UScrollView* upperView { nullptr };
    UScrollView* menuView { nullptr };
    UScrollView* faderView { nullptr };
    std::vector<UView*> upperStrips;
    std::vector<UView*> faderStrips;
    std::vector<DS2416MenuStrip*> menuStrips;
    std::vector<UValue*> upperKinds;
    std::vector<UValue*> faderKinds;
    std::vector<DS2416BaseChannel*> channels;
    UIntValue* sectionsShown { nullptr };
    DS2416AutomationStrip* automationStrip { nullptr };
    int height { 0 };
    int leastWidth { columnWidth };
};
