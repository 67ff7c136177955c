#include "zspmixer/ZSPExpertOptions.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "devices/PStudio.h"
#include "gui/application/UOnlineHelp.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UStringListValue.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPSetupView.h"

#include <algorithm>
#include <iterator>

TARVEX_DEFINE_CLASS(ZSPExpertOptions, UModalDialog, 0)

namespace {

UTranslationRecord titleText { ZSPExpertOptions::title };
UTranslationRecord priorityText { "Audio Priority" };
UTranslationRecord preloadText { "Preload Amount" };
UTranslationRecord unbufferedReadText { "None Buffered Read" };
UTranslationRecord unbufferedWriteText { "None Buffered Write" };
UTranslationRecord lowerLatencyText { "Lower Latency" };
UTranslationRecord multiProcessingText { "Multi Processing" };
UTranslationRecord defaultText { "Default" };
UTranslationRecord priorityTexts[] { { "Low" }, { "Normal" }, { "High" }, { "Very High" } };
UTranslationRecord preloadTexts[] {
    { "2 Seconds" }, { "3 Seconds" }, { "4 Seconds" }, { "5 Seconds" }, { "6 Seconds" }
};

constexpr const char* section { ZSPDeck::deviceName };
constexpr int width { ZSPExpertOptions::dialogRight - ZSPExpertOptions::dialogLeft };
constexpr int margin { 8 };
// The check boxes take the width of two columns with their titles.
constexpr int columnMargin { 4 };
constexpr int rowHeight { 20 };
constexpr int rowStep { 24 };
constexpr int labelWidth { 110 };
constexpr int buttonWidth { 70 };
constexpr std::uint16_t menuFlags { UTextDisplay::framed | UTextDisplay::titleLeft };

URect rowFrame(int row, int column = 0, int columns = 1) {
    const int side = columns == 1 ? margin : columnMargin;
    const int columnWidth = (width - side * (columns + 1)) / columns;
    const int left = side + column * (columnWidth + side);
    const int top = margin + row * rowStep;
    return URect(left, top, left + columnWidth, top + rowHeight);
}

std::int32_t storedInt(const char* key, std::int32_t fallback) {
    std::int32_t value = fallback;
    const PStudio* studio = PStudio::get();
    return studio && studio->readIntSetting(section, key, value) ? value : fallback;
}

}  // namespace

ZSPExpertOptions::ZSPExpertOptions(ZSPSetupView* setupView)
    : UModalDialog(URect(dialogLeft, dialogTop, dialogRight, dialogBottom), dialogStyle,
                   getTranslatedString(&titleText)),
      setupView(setupView) {
    const char* priorities[std::size(priorityTexts) + 1] {};
    for (std::size_t i = 0; i < std::size(priorityTexts); ++i) priorities[i] = getTranslatedString(&priorityTexts[i]);
    const char* preloads[std::size(preloadTexts) + 1] {};
    for (std::size_t i = 0; i < std::size(preloadTexts); ++i) preloads[i] = getTranslatedString(&preloadTexts[i]);
    priorityMenu = addMenu(0, getTranslatedString(&priorityText), priorities, ZSPDeck::audioPriorityKey,
                           defaultPriority, priorityTag);
    preloadMenu =
        addMenu(1, getTranslatedString(&preloadText), preloads, ZSPDeck::preloadKey, defaultPreload, preloadTag);
    unbufferedReadBox =
        addBox(2, 0, getTranslatedString(&unbufferedReadText), ZSPDeck::unbufferedReadKey, unbufferedReadTag);
    unbufferedWriteBox =
        addBox(2, 1, getTranslatedString(&unbufferedWriteText), ZSPDeck::unbufferedWriteKey, unbufferedWriteTag);
    lowerLatencyBox = addBox(3, 0, getTranslatedString(&lowerLatencyText), ZSPDeck::lowerLatencyKey, lowerLatencyTag);
    multiProcessingBox =
        addBox(3, 1, getTranslatedString(&multiProcessingText), ZSPDeck::multiProcessingKey, multiProcessingTag);
    // An engine that cannot process in threads answers below 0 to the query.
    if (VE_enableThreadedProcessing(-1) < 0) {
        multiProcessingBox->setValue(0);
        multiProcessingBox->getValueObject()->setEnabled(false);
    }
    fitButtonRow();
    addHelpButton(helpTopic);
    addDefaultButton();
    addOkCancelButtons(okTag, cancelTag, nullptr);
}

// The rows, then one row of buttons under them: Help, "Default", OK and Cancel side by side.
void ZSPExpertOptions::fitButtonRow() {
    const UScheme* scheme = getScheme();
    if (!scheme) return;
    const int m = scheme->getMetric(marginMetric);
    const int buttons = (UOnlineHelp::isAvailable() ? 1 : 0) + 3;
    const int rowWidth = m + buttons * (scheme->getMetric(buttonWidthMetric) + m);
    const int rowsBottom = margin + 4 * rowStep;
    setSize(UPoint(std::max(getWidth(), rowWidth), rowsBottom + m + scheme->getMetric(buttonHeightMetric) + m));
}

UOptionMenu* ZSPExpertOptions::addMenu(int row, const char* name, const char* const* items, const char* key,
                                       int fallback, std::int32_t tag) {
    FSharedHolder<UStringListValue> list(new UStringListValue(items));
    list->setValue(storedInt(key, fallback));
    auto* menu = new UOptionMenu(rowFrame(row), menuFlags, list.get(), name, labelWidth);
    menu->setClient(this, tag);
    addSubview(menu);
    return menu;
}

UCheckBox* ZSPExpertOptions::addBox(int row, int column, const char* name, const char* key, std::int32_t tag) {
    const URect frame = rowFrame(row, column, 2);
    auto* box = new UCheckBox(frame, nullptr, name);
    // The box fits itself to its title as the scheme measures it; the column has room for more.
    box->setFrame(frame, false);
    box->setValue(storedInt(key, defaultSwitch) != 0 ? 1 : 0);
    box->setClient(this, tag);
    addSubview(box);
    return box;
}

void ZSPExpertOptions::addDefaultButton() {
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(marginMetric) : margin;
    const int width = scheme ? scheme->getMetric(buttonWidthMetric) : buttonWidth;
    const int height = scheme ? scheme->getMetric(buttonHeightMetric) : rowHeight;
    const int left = m + (UOnlineHelp::isAvailable() ? width + m : 0);
    const int top = getHeight() - m - height;
    auto* button =
        new UTextButton(URect(left, top, left + width, top + height), 0, nullptr, getTranslatedString(&defaultText));
    button->setClient(this, defaultTag);
    addSubview(button);
}

void ZSPExpertOptions::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) return UModalDialog::update(sender, message);
    switch (value->getTag()) {
    case okTag:
        if (value->getValue() != 0) accept();
        return;
    case cancelTag:
        if (value->getValue() != 0) close();
        return;
    case defaultTag: return applyDefaults();
    case multiProcessingTag: VE_enableThreadedProcessing(value->getValue()); return;
    default: return;
    }
}

void ZSPExpertOptions::applyDefaults() {
    priorityMenu->setValue(defaultPriority);
    if (preloadMenu) preloadMenu->setValue(defaultPreload);
    unbufferedReadBox->setValue(defaultSwitch);
    unbufferedWriteBox->setValue(defaultSwitch);
    lowerLatencyBox->setValue(defaultSwitch);
}

void ZSPExpertOptions::store() const {
    PStudio* studio = PStudio::get();
    if (!studio) return;
    studio->writeIntSetting(section, ZSPDeck::audioPriorityKey, priorityMenu->getValue());
    if (preloadMenu) studio->writeIntSetting(section, ZSPDeck::preloadKey, preloadMenu->getValue());
    studio->writeIntSetting(section, ZSPDeck::unbufferedReadKey, unbufferedReadBox->getValue());
    studio->writeIntSetting(section, ZSPDeck::unbufferedWriteKey, unbufferedWriteBox->getValue());
    studio->writeIntSetting(section, ZSPDeck::lowerLatencyKey, lowerLatencyBox->getValue());
    studio->writeIntSetting(section, ZSPDeck::multiProcessingKey, multiProcessingBox->getValue());
}

void ZSPExpertOptions::accept() {
    store();
    accepted = true;
    if (setupView) setupView->markChanged();
    close();
}
