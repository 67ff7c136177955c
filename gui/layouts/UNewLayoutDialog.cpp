#include "gui/layouts/UNewLayoutDialog.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UScheme.h"
#include "gui/layouts/UWindowLayout.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UNewLayoutDialog, UModalDialog, 0)

UTranslationRecord UNewLayoutDialog::titleText { "New Window Layout" };
UTranslationRecord UNewLayoutDialog::nameLabelText { "Layout Name" };

UNewLayoutDialog::UNewLayoutDialog(UWindowLayout* layout)
    : UModalDialog(URect(frameLeft, frameTop, frameRight, frameBottom), dialogStyle, getTranslatedString(&titleText)),
      layout(layout) {
    const UScheme* scheme = getScheme();
    if (!scheme || !layout) return;
    const int m = scheme->getMetric(marginMetric);
    const int buttonHeight = scheme->getMetric(buttonHeightMetric);
    const UWindowManager* manager = UWindowManager::getInstance();
    const bool withOptions = !(layout->getFlags() & UWindowLayout::globalFlag) && manager->getOptionCount() > 0;
    const int frameHeight = addRows(getWidth() - 2 * m, withOptions);
    const int needed = m + frameHeight + m + buttonHeight + m;
    if (needed > getHeight()) {
        setSize(UPoint(getWidth(), needed));
        center();
    }
    addOkCancelButtons(okTag, cancelTag, nullptr);
    setFocusView(nameField);
}

// Inside the frame a margin all round; the name field first, one row per option below it.
int UNewLayoutDialog::addRows(int width, bool withOptions) {
    const UScheme* scheme = getScheme();
    const int m = scheme->getMetric(marginMetric);
    const int row = scheme->getMetric(rowHeightMetric);
    const int pitch = row + m / 2;
    const UWindowManager* manager = UWindowManager::getInstance();
    const int options = withOptions ? manager->getOptionCount() : 0;
    int height = m + row + options * pitch + m;
    if (!withOptions) height = std::max(height, getHeight() - 3 * m - scheme->getMetric(buttonHeightMetric));
    auto* frame = new UFrame(URect(m, m, m + width, m + height), UFrame::groupStyle, nullptr);
    const int fieldTop = withOptions ? m : (height - row) / 2;
    // The title column keeps nameLabelWidth; the field takes the rest of the row.
    const URect fieldFrame(m, fieldTop, width - m, fieldTop + row);
    const int fieldWidth = fieldFrame.getWidth() - nameLabelWidth - 2 * scheme->getMetric(UTextDisplay::frameMetric);
    nameField = new UTextEdit(fieldFrame, nameFieldStyle | UTextDisplay::returnToWindow, layout->getName().getChars(),
                              getTranslatedString(&nameLabelText), fieldWidth);
    nameField->setDisplayOption(UTextDisplay::alignLeft);
    frame->addSubview(nameField);
    for (int i = 0; i < options; ++i) {
        auto* checked = new UValue;
        checked->setValue(layout->includesOption(i) ? 1 : 0);
        const int top = m + row + m / 2 + i * pitch;
        auto* box = new UCheckBox(URect(m, top, width - m, top + row), checked, manager->getOptionName(i));
        checked->release();
        box->setClient(this, firstOptionTag + i);
        frame->addSubview(box);
    }
    addSubview(frame);
    return height;
}

void UNewLayoutDialog::update(CmObject* sender, FChangeMessage message) {
    if (!sender || !sender->isKindOf("UValue") || !layout) {
        UModalDialog::update(sender, message);
        return;
    }
    const auto* value = static_cast<const UValue*>(sender);
    const std::int32_t tag = value->getTag();
    const int option = tag - firstOptionTag;
    if (option >= 0 && option < UWindowManager::getInstance()->getOptionCount()) {
        layout->setIncludesOption(option, value->getValue() != value->getMin());
    } else if (tag == okTag) {
        confirm();
        close();
    } else if (tag == cancelTag) {
        close();
    }
}

void UNewLayoutDialog::confirm() {
    confirmed = true;
    CmText typed;
    nameField->getText(typed);
    // A name of blanks would leave the layout unrecognisable in the menus: the proposed name stays.
    CmText trimmed(typed);
    trimmed.trim();
    if (!trimmed.isEmpty()) layout->setName(typed.getChars());
    if (layout->getFlags() & UWindowLayout::globalFlag) return;
    UWindowManager* manager = UWindowManager::getInstance();
    for (int i = 0; i < manager->getOptionCount(); ++i) manager->setOptionDefault(i, layout->includesOption(i));
}
