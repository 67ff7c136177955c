// The option building blocks every engine's panel is made of: the Include and Import
// groups, the Options button and the options dialog it opens.

#include "exportengines/CoderEngine.h"
#include "exportengines/POptionDialog.h"

#include "collect/UTranslationRecord.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/URect.h"
#include "gui/values/UIntValue.h"
#include "gui/views/UFrame.h"

UTranslationRecord CoderEngine::includeTitle { "Include" };
UTranslationRecord CoderEngine::automationTitle { "Automation" };
UTranslationRecord CoderEngine::effectsTitle { "Effects" };
UTranslationRecord CoderEngine::importTitle { "Import to" };
UTranslationRecord CoderEngine::poolTitle { "Pool" };
UTranslationRecord CoderEngine::trackTitle { "Audio Track" };
UTranslationRecord CoderEngine::optionsTitle { "Options" };

namespace {

// The dialog scheme's values, for panels made before a scheme exists.
constexpr int fallbackMargin { 8 };
constexpr int fallbackButtonHeight { 24 };
constexpr int fallbackButtonWidth { 75 };
constexpr int fallbackRowHeight { 18 };
// Between the two check boxes of a group, over a row's height.
constexpr int rowGap { 3 };
// Below the two rows and the group's margins.
constexpr int groupExtra { 7 };

}  // namespace

int CoderEngine::schemeMetric(int index) {
    if (const UScheme* scheme = UScheme::getCurrent()) return scheme->getMetric(index);
    switch (index) {
    case marginMetric: return fallbackMargin;
    case buttonHeightMetric: return fallbackButtonHeight;
    case buttonWidthMetric: return fallbackButtonWidth;
    default: return fallbackRowHeight;
    }
}

int CoderEngine::groupWidth() {
    return (panelWidth - 3 * schemeMetric(marginMetric)) / 3;
}

UFrame* CoderEngine::createSwitchGroup(int x, int y, UTranslationRecord& title, std::int32_t firstTag,
                                       UTranslationRecord& firstTitle, UTranslationRecord& secondTitle) {
    const int m = schemeMetric(marginMetric);
    const int h = schemeMetric(rowHeightMetric);
    const int width = groupWidth();
    auto* group = new UFrame(URect(x, y, x + width, y + 3 * m + 2 * h + groupExtra), UFrame::etchedStyle,
                             getTranslatedString(&title));
    const bool states[] { firstTag == automationTag ? includeAutomation : importToPool,
                          firstTag == automationTag ? includeEffects : importToTrack };
    UTranslationRecord* titles[] { &firstTitle, &secondTitle };
    FSharedHolder<UControl>* boxes[] { firstTag == automationTag ? &automationBox : &poolBox,
                                       firstTag == automationTag ? &effectsBox : &trackBox };
    for (int row = 0; row < 2; ++row) {
        // The group's client area already starts under its title.
        const int top = row * (h + rowGap);
        FSharedHolder<UIntValue> value(new UIntValue(0, 1));
        value->setValue(states[row] ? 1 : 0);
        value->setClient(this, firstTag + row);
        auto* box = new UCheckBox(URect(m, top, width - m, top + h), value.get(), getTranslatedString(titles[row]));
        box->retain();
        boxes[row]->reset(box);
        group->addSubview(box);
    }
    return group;
}

UFrame* CoderEngine::createIncludeBox(int x, int y) {
    return createSwitchGroup(x, y, includeTitle, automationTag, automationTitle, effectsTitle);
}

UFrame* CoderEngine::createImportBox(int x, int y) {
    return createSwitchGroup(x, y, importTitle, poolTag, poolTitle, trackTitle);
}

UControl* CoderEngine::createOptionsButton(int x, int y) {
    FSharedHolder<UIntValue> value(new UIntValue(0, 1));
    value->setClient(this, optionsTag);
    auto* button = new UTextButton(URect(x, y, x + optionsButtonWidth, y + schemeMetric(buttonHeightMetric)), 0,
                                   value.get(), getTranslatedString(&optionsTitle));
    button->retain();
    optionsButton.reset(button);
    return button;
}

UControl* CoderEngine::getOptionBox(std::int32_t tag) const {
    switch (tag) {
    case automationTag: return automationBox.get();
    case effectsTag: return effectsBox.get();
    case poolTag: return poolBox.get();
    case trackTag: return trackBox.get();
    default: return nullptr;
    }
}

void CoderEngine::setImportEnabled(bool enabled) {
    if (poolBox) poolBox->setEnabled(enabled);
    if (trackBox) trackBox->setEnabled(enabled);
}

bool CoderEngine::openOptionsDialog() {
    FSharedHolder<UView> view(createExtraOptionView());
    if (!view) return false;
    if (optionsButton) optionsButton->setEnabled(false);
    bool confirmed = false;
    FSharedHolder<POptionDialog> dialog(new POptionDialog(view.get(), &confirmed, this));
    optionDialog = dialog.get();
    dialog->run();
    optionDialog = nullptr;
    dialog.reset();
    optionDialogClosed();
    return confirmed;
}

void CoderEngine::optionDialogClosed() {
    if (optionsButton) optionsButton->setEnabled(true);
}
