#include "midi/editors/PMidiQuantizePanel.h"

#include "collect/FClass.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "gui/application/UController.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/USlider.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UDesktop.h"
#include "midi/MGridQuantize.h"
#include "midi/MQuantDlgPresetValue.h"
#include "midi/PMidiSetup.h"
#include "midi/editors/MQuantizeGridValue.h"
#include "midi/editors/MQuantizeTypeValue.h"
#include "midi/editors/MTupletValue.h"
#include "midi/editors/PQuantizeDisplay.h"
#include "program/PPresetView.h"

#include <cmath>

TARVEX_DEFINE_CLASS(PMidiQuantizePanel, UPanel, 0)

UTranslationRecord PMidiQuantizePanel::titleText { "Quantize Setup" };

namespace {

UTranslationRecord gridLabel { "Grid" };
UTranslationRecord typeLabel { "Type" };
UTranslationRecord swingLabel { "Swing" };
UTranslationRecord tupletLabel { "Tuplet" };
UTranslationRecord magneticLabel { "Magnetic Area" };
UTranslationRecord frameLabel { "Grid Quantize" };
UTranslationRecord nonQuantizeLabel { "Non Quantize" };
UTranslationRecord randomQuantizeLabel { "Random Quantize" };
UTranslationRecord ticksUnit { "Ticks" };
UTranslationRecord autoLabel { "Auto" };
UTranslationRecord applyLabel { "Apply" };

// The dialog scheme's metrics.
constexpr int panelMarginMetric { 0 };
constexpr int panelButtonHeightMetric { 1 };
constexpr int buttonWidthMetric { 2 };
constexpr const char* percentUnit { "%" };
// The menus' fields, wide enough for their longest choices ("1/128", "Straight") and the arrow.
constexpr int gridMenuWidth { 60 };
constexpr int typeMenuWidth { 80 };
constexpr double percent { 100.0 };

PMidiSetup* setup() {
    return PMidiSetup::getSetup();
}

MGridQuantize* currentGrid() {
    PMidiSetup* midi = setup();
    MMidiQuantize* quantize = midi ? midi->getQuantize() : nullptr;
    return quantize && quantize->isKindOf("MGridQuantize") ? static_cast<MGridQuantize*>(quantize) : nullptr;
}

}  // namespace

PMidiQuantizePanel::PMidiQuantizePanel()
    : UPanel(URect(0, 0, panelWidth, panelHeight), panelStyle, getTranslatedString(&titleText)) {
    build();
    center();
    if (PMidiSetup* midi = setup()) midi->addDependent(this);
    updateControls();
}

PMidiQuantizePanel::~PMidiQuantizePanel() {
    if (PMidiSetup* midi = setup()) midi->removeDependent(this);
}

UIntValue* PMidiQuantizePanel::getGridValue() const {
    return grid;
}

UIntValue* PMidiQuantizePanel::getTypeValue() const {
    return type;
}

UIntValue* PMidiQuantizePanel::getTupletValue() const {
    return tuplet;
}

// The values are the controls'; the panel keeps them without a reference.
void PMidiQuantizePanel::adopt(UControl* control, std::int32_t tag) {
    control->setClient(this, tag);
    control->getValueObject()->release();
    addSubview(control);
}

void PMidiQuantizePanel::build() {
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(panelMarginMetric) : 8;
    const int width = getWidth();
    int top = addGridRows(m, width);
    display = new PQuantizeDisplay(URect(m, top, width - m, top + displayHeight), "");
    addSubview(display);
    top += displayHeight + m;
    // The view's menu holds the value; the panel hears of a chosen preset through the setup.
    presets = new MQuantDlgPresetValue;
    auto* presetView = new PPresetView(UPoint(m, top), presets);
    presets->release();
    addSubview(presetView);
    top += presetView->getFrame().getHeight() + m;
    nonQuantize = new UIntValue(0, PMidiSetup::highestNonQuantize);
    nonQuantize->setValue(setup() ? setup()->nonQuantize : 0);
    top = addValueBox(top, width, nonQuantize, getTranslatedString(&nonQuantizeLabel), nonQuantizeTag,
                      getTranslatedString(&ticksUnit));
    randomQuantize = new UIntValue(0, PMidiSetup::highestRandomQuantize);
    randomQuantize->setValue(setup() ? setup()->randomQuantize : 0);
    top = addValueBox(top, width, randomQuantize, getTranslatedString(&randomQuantizeLabel), randomQuantizeTag,
                      getTranslatedString(&ticksUnit));
    addApplyRow(top, width);
}

// The frame with grid and type side by side, then swing, tuplet and magnetic area.
int PMidiQuantizePanel::addGridRows(int top, int width) {
    const int m = top;
    // The caption of the grid's settings below it: a title, no field.
    auto* caption =
        new ULabel(URect(m, top, width - m, top + rowHeight), getTranslatedString(&frameLabel), ULabel::alignLeft, 0);
    addSubview(caption);
    top += rowHeight;
    const int half = (width - 3 * m) / 2;
    grid = new MQuantizeGridValue;
    adopt(new UOptionMenu(URect(m, top, m + half, top + rowHeight), 0, grid, getTranslatedString(&gridLabel),
                          gridMenuWidth),
          gridTag);
    type = new MQuantizeTypeValue;
    adopt(new UOptionMenu(URect(2 * m + half, top, width - m, top + rowHeight), 0, type,
                          getTranslatedString(&typeLabel), typeMenuWidth),
          typeTag);
    top += rowHeight + m;
    swing = new UIntValue(0, highestSwing);
    top = addSlider(top, width, swing, getTranslatedString(&swingLabel), swingTag);
    tuplet = new MTupletValue;
    top = addValueBox(top, width, tuplet, getTranslatedString(&tupletLabel), tupletTag, "");
    magnetic = new UIntValue(0, highestMagnetic);
    return addSlider(top, width, magnetic, getTranslatedString(&magneticLabel), magneticTag);
}

// The slider, a display of its value in percent, then the label.
int PMidiQuantizePanel::addSlider(int top, int width, UIntValue* value, const char* title, std::int32_t tag) {
    const int m = getScheme() ? getScheme()->getMetric(panelMarginMetric) : 8;
    const int sliderRight = width - m - labelWidth - percentDisplayWidth - m;
    value->retain();
    adopt(new USlider(URect(m, top, sliderRight, top + rowHeight), 0, value), tag);
    auto* shown = new UTextDisplay(URect(sliderRight, top, sliderRight + percentDisplayWidth, top + rowHeight), 0,
                                   value, percentUnit);
    addSubview(shown);
    value->release();
    addSubview(new ULabel(URect(width - labelWidth, top, width - m, top + rowHeight), title, ULabel::alignLeft, 0));
    return top + rowHeight + m;
}

int PMidiQuantizePanel::addValueBox(int top, int width, UIntValue* value, const char* title, std::int32_t tag,
                                    const char* unit) {
    const int m = getScheme() ? getScheme()->getMetric(panelMarginMetric) : 8;
    adopt(new UValueBox(URect(m, top, width - m, top + rowHeight), 0, value, title, labelWidth), tag);
    if (unit && *unit) {
        addSubview(
            new ULabel(URect(width - labelWidth / 2, top, width - m, top + rowHeight), unit, ULabel::alignLeft, 0));
    }
    return top + rowHeight + m;
}

// "Auto" at the left; "Apply" in the lower right corner, following the edges.
void PMidiQuantizePanel::addApplyRow(int top, int width) {
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(panelMarginMetric) : 8;
    const int w = scheme ? scheme->getMetric(buttonWidthMetric) : 80;
    const int h = scheme ? scheme->getMetric(panelButtonHeightMetric) : 23;
    autoApply = new UValue;
    adopt(new UCheckBox(URect(m, top, m + labelWidth, top + rowHeight), autoApply, getTranslatedString(&autoLabel)),
          autoTag);
    const int bottom = std::max(top + rowHeight, top + h);
    setSize(UPoint(width, bottom + m));
    auto* apply = new UTextButton(URect(width - m - w, bottom - h, width - m, bottom), 0, nullptr,
                                  getTranslatedString(&applyLabel));
    apply->setClient(this, applyTag);
    apply->setAutosizeFlags(AutosizeFollowRight | AutosizeFollowBottom);
    addSubview(apply);
}

void PMidiQuantizePanel::updateControls() {
    const MGridQuantize* quantize = currentGrid();
    UValue* gridValues[] { grid, type, swing, magnetic, tuplet };
    if (!quantize) {
        for (UValue* value : gridValues) value->setEnabled(false);
        return;
    }
    grid->setValue(quantize->getGrid());
    type->setValue(quantize->getType());
    swing->setNormalized(static_cast<float>(quantize->getSwing()));
    magnetic->setValue(static_cast<int>(std::floor(quantize->getMagneticArea() * percent + 0.5)));
    tuplet->setValue(quantize->getTuplet());
    for (UValue* value : gridValues) value->setEnabled(true);
    swing->setEnabled(quantize->getType() == MGridQuantize::straight && quantize->getTuplet() < 2);
}

void PMidiQuantizePanel::update(CmObject* sender, FChangeMessage message) {
    if (sender == setup() && message == PMidiSetup::quantizeChanged) {
        quantizeChanged();
        return;
    }
    if (sender && sender->isKindOf("UValue")) valueChanged(static_cast<UValue*>(sender));
}

void PMidiQuantizePanel::quantizeChanged() {
    updateControls();
    if (display) display->invalidateRect(URect(display->getWidth(), display->getHeight()));
    invalidateRect(URect(getWidth(), getHeight()));
    if (autoApply && autoApply->getValue()) executeMidiCommand(autoQuantizeCommand);
}

void PMidiQuantizePanel::valueChanged(UValue* value) {
    const std::int32_t tag = value->getTag();
    switch (tag) {
    case nonQuantizeTag:
        if (setup()) setup()->nonQuantize = value->getValue();
        quantizeChanged();
        return;
    case randomQuantizeTag:
        if (setup()) setup()->randomQuantize = value->getValue();
        return;
    case acceptTag:
    case cancelTag: close(); return;
    case applyTag: executeMidiCommand(quantizeCommand); return;
    case autoTag:
        if (value->getValue()) executeMidiCommand(autoQuantizeCommand);
        return;
    default: setGridField(tag, value->getValue());
    }
}

void PMidiQuantizePanel::setGridField(std::int32_t tag, int value) {
    MGridQuantize* quantize = currentGrid();
    if (!quantize || tag < gridTag || tag > tupletTag) return;
    if (tag == gridTag) quantize->setGrid(static_cast<std::int16_t>(value));
    if (tag == typeTag) quantize->setType(static_cast<std::int16_t>(value));
    if (tag == swingTag) quantize->setSwing(value / percent);
    if (tag == magneticTag) quantize->setMagneticArea(value * 0.01);
    if (tag == tupletTag) quantize->setTuplet(static_cast<std::int16_t>(value));
    quantize->changed(1);
}

void PMidiQuantizePanel::executeMidiCommand(const char* name) {
    GCommandManager* table = GCommandManager::getGlobal();
    GCommand* command = table ? table->findOrAddCommand(PMidiSetup::midiCategory, name, name) : nullptr;
    if (command) command->execute();
}

void PMidiQuantizePanel::showQuantizePanel() {
    UDesktop* desktop = UDesktop::get();
    UController* controller = UController::get();
    if (!desktop || !controller) return;
    if (UWindow* open = desktop->findWindow("PMidiQuantizePanel", nullptr)) {
        open->select();
        return;
    }
    auto* panel = new PMidiQuantizePanel;
    panel->show();
    desktop->addOwnedWindow(panel);
    controller->activateWindow(panel);
}
