#include "program/PPresetView.h"

#include "collect/FClass.h"
#include "collect/FShared.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UController.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "program/PPreset.h"
#include "program/PPresetListValue.h"
#include "program/PPresetOptionMenu.h"

#include <utility>

TARVEX_DEFINE_CLASS(PPresetView, UView, 0)

UTranslationRecord PPresetView::titleText { "Presets" };
UTranslationRecord PPresetView::storeText { "Store" };
UTranslationRecord PPresetView::removeText { "Remove" };

namespace {

// The end of a selection that reaches the end of the text.
constexpr int wholeText { -1 };

int presetViewMetric(const UScheme* scheme, int index) {
    return scheme ? scheme->getMetric(index) : 0;
}

}  // namespace

PPresetView::PPresetView(const UPoint& topLeft, FShared* target, const char* listName)
    : UView(frameAt(topLeft), nullptr) {
    build(target, listName, nullptr);
}

PPresetView::PPresetView(const UPoint& topLeft, PPresetListValue* value) : UView(frameAt(topLeft), nullptr) {
    build(nullptr, nullptr, value);
}

URect PPresetView::frameAt(const UPoint& topLeft) {
    const UScheme* scheme = UScheme::getCurrent();
    const int height = presetViewMetric(scheme, menuHeightMetric) +
                       2 * (presetViewMetric(scheme, buttonHeightMetric) + presetViewMetric(scheme, marginMetric)) +
                       extraHeight;
    return URect(topLeft.x, topLeft.y, topLeft.x + viewWidth, topLeft.y + height);
}

void PPresetView::build(FShared* target, const char* listName, PPresetListValue* value) {
    const UScheme* scheme = getScheme();
    const int m0 = presetViewMetric(scheme, marginMetric);
    const int m1 = presetViewMetric(scheme, buttonHeightMetric);
    const int m3 = presetViewMetric(scheme, menuHeightMetric);
    auto* frame = new UFrame(URect(0, 0, viewWidth, getHeight()), frameStyle, getTranslatedString(&titleText));
    addSubview(frame);
    const URect client = frame->getClientRect();
    const int gap = (client.bottom - 2 * m1 - client.top - m3) / 3;
    const int width = client.right - client.left - 2 * m0;

    const URect menuFrame(m0, 0, m0 + width, m3);
    menu = value ? new PPresetOptionMenu(menuFrame, menuStyle, value)
                 : new PPresetOptionMenu(menuFrame, menuStyle, target, listName);
    frame->addSubview(menu);
    int top = m3 + gap;
    for (const auto& [text, tag] : { std::pair { &storeText, storeTag }, std::pair { &removeText, removeTag } }) {
        auto* button = new UTextButton(URect(m0, top, m0 + width, top + m1), 0, nullptr, getTranslatedString(text));
        button->getValueObject()->setClient(this, tag);
        frame->addSubview(button);
        top += m1 + gap;
    }
}

PPresetListValue* PPresetView::getValue() const {
    return menu ? dynamic_cast<PPresetListValue*>(menu->getValueObject()) : nullptr;
}

void PPresetView::update(CmObject* sender, FChangeMessage) {
    const auto* value = dynamic_cast<const UValue*>(sender);
    if (!value) return;
    if (value->getTag() == storeTag) store();
    if (value->getTag() == removeTag) remove();
}

void PPresetView::store() {
    PPresetListValue* value = getValue();
    if (!value || value->getValue() != PPresetListValue::noPreset || !value->getTarget()) return;
    auto* copy = static_cast<FShared*>(value->getTarget()->clone());
    if (!copy) return;
    {
        // The name field shows the new preset's text before it takes the focus, not after.
        const bool wasImmediate = (value->getFlags() & UValue::immediateBit) != 0;
        value->setImmediateNotify(true);
        value->addPreset(new PPreset(copy, nullptr));
        value->setImmediateNotify(wasImmediate);
    }
    UView* nameField = menu->getFirstSubview();
    if (UController* controller = UController::get()) controller->focusView(nameField);
    // The field shows "Preset N": what the user types replaces it rather than joining it.
    if (auto* field = dynamic_cast<UTextEdit*>(nameField); field && field->isEditing())
        field->getCell().select(0, wholeText);
}

void PPresetView::remove() {
    if (PPresetListValue* value = getValue()) value->removeCurrent();
}
