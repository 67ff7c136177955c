// The Windows Media engine's panels: the profile popup with the Include group and the
// Options button, and the dialog view of the header texts.

#include "exportengines/WMAEngine.h"

#include "collect/FSharedHolder.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextEdit.h"
#include "gui/geometry/URect.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/UView.h"

#include <algorithm>

UTranslationRecord WMAEngine::attributesLabel { "Attributes:" };
UTranslationRecord WMAEngine::optionsTitle { "Windows Media Audio Options" };
UTranslationRecord WMAEngine::titleLabel { "Title:" };
UTranslationRecord WMAEngine::authorLabel { "Author:" };
UTranslationRecord WMAEngine::copyrightLabel { "Copyright:" };

namespace {

constexpr int wmaPanelHeight { 170 };
constexpr int wmaLabelWidth { 75 };
constexpr int wmaPopupWidth { 235 };
constexpr int wmaRowHeight { 20 };
constexpr int wmaRowGap { 4 };
constexpr int wmaTextViewWidth { 290 };
constexpr int wmaTextLabelWidth { 70 };

}  // namespace

int WMAEngine::listFormats() {
    listedCount = 0;
    auto* menu = new UMenu();
    for (int i = 0; i < profileCount && listedCount < maxListed; ++i) {
        if (profiles[i].video) continue;
        profileIndex[listedCount++] = i;
        menu->appendItem(profiles[i].name, 0, nullptr);
    }
    selectedFormat = std::min(selectedFormat, listedCount - 1);
    auto* popup = dynamic_cast<UOptionMenu*>(formatPopup.get());
    if (popup == nullptr) {
        delete menu;
        return listedCount;
    }
    popup->setMenu(menu);
    popup->setValue(std::max(selectedFormat, 0));
    return listedCount;
}

UView* WMAEngine::createOptionView(bool withIncludeBox) {
    const int m = schemeMetric(marginMetric);
    auto* panel = new UView(URect(0, 0, panelWidth, wmaPanelHeight), nullptr);
    auto* popup = new UOptionMenu(URect(0, 0, wmaLabelWidth + wmaPopupWidth, wmaRowHeight), 0, new UMenu(),
                                  getTranslatedString(&attributesLabel), wmaPopupWidth, false);
    popup->setClient(this, formatTag);
    popup->retain();
    formatPopup.reset(popup);
    panel->addSubview(popup);
    listFormats();
    if (withIncludeBox) panel->addSubview(createIncludeBox(0, wmaRowHeight + m));
    panel->addSubview(createOptionsButton(panelWidth - optionsButtonWidth, 0));
    return panel;
}

UView* WMAEngine::createExtraOptionView() {
    auto* panel = new UView(URect(0, 0, wmaTextViewWidth, 0), getTranslatedString(&optionsTitle));
    int top = 0;
    auto addText = [&](UTranslationRecord& label, std::int32_t tag, const CmText& text,
                       FSharedHolder<UControl>& field) {
        FSharedHolder<UStringValue> value(new UStringValue(text.getChars()));
        // The title stands in the label column left of its field; the indent is the field's width.
        auto* edit = new UTextEdit(URect(0, top, wmaTextViewWidth, top + wmaRowHeight), UTextDisplay::titleLeft,
                                   value.get(), getTranslatedString(&label), wmaTextViewWidth - wmaTextLabelWidth);
        edit->retain();
        field.reset(edit);
        value->setClient(this, tag);
        panel->addSubview(edit);
        top += wmaRowHeight + wmaRowGap;
    };
    addText(titleLabel, titleTag, title, titleField);
    addText(authorLabel, authorTag, author, authorField);
    addText(copyrightLabel, copyrightTag, copyright, copyrightField);
    panel->setFrame(URect(0, 0, wmaTextViewWidth, top), false);
    return panel;
}

void WMAEngine::readFieldsBack() {
    auto textOf = [](const FSharedHolder<UControl>& field, CmText& text) {
        const auto* value = field ? dynamic_cast<UStringValue*>(field->getValueObject()) : nullptr;
        if (value != nullptr) text = value->getText();
    };
    textOf(titleField, title);
    textOf(authorField, author);
    textOf(copyrightField, copyright);
}

void WMAEngine::selectFormat(int index) {
    selectedFormat = std::min(index, listedCount - 1);
}

void WMAEngine::update(CmObject* sender, FChangeMessage message) {
    CoderEngine::update(sender, message);
    const auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr) return;
    switch (value->getTag()) {
    case dialogOkTag: readFieldsBack(); break;
    case optionsTag:
        if (value->getValue() != 0) openOptionsDialog();
        break;
    case formatTag: selectFormat(value->getValue()); break;
    default: break;
    }
}
