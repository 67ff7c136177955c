#include "graphed/GPreferenceValue.h"

#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/USlider.h"
#include "gui/controls/UTextEdit.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/USchemeOrDefault.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/geometry/URect.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "gui/views/ULabel.h"
#include "gui/views/UView.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(GPreference, GModel, 0)
TARVEX_DEFINE_CLASS(GPreferenceValue, GPreference, 0)
TARVEX_DEFINE_CLASS(GPrefBoolValue, GPreferenceValue, 0)

namespace {

// The display style of the text, list and number editors: framed, the title
// in its own column of the given width at the left.
constexpr std::uint16_t preferenceFieldStyle { UTextDisplay::framed | UTextDisplay::titleLeft |
                                               UTextDisplay::indentIsTitle };
constexpr int preferenceValueMaximum { 1000 };
// Between a title and its field, and what the framed field takes of the title's column (its
// frame on both sides and the gap the display keeps before it).
constexpr int preferenceTitleGap { 6 };
constexpr int preferenceFieldFraming { 12 };

// The title's column: the width asked for, or more where the title is wider.
int titleColumn(const char* title, int asked) {
    const UFont& font = currentSchemeOrDefault().getFont(UTextDisplay::titleFontIndex);
    return std::max(asked, measureTextWidth(font, title) + preferenceTitleGap + preferenceFieldFraming);
}

FDefaults* preferenceSection(const CmText& name) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool ? pool->getSection(name.getChars(), 0) : nullptr;
}

}  // namespace

GPreferenceValue::GPreferenceValue() : GPreferenceValue(booleanKind, nullptr, nullptr, 0, nullptr) {
}

GPreferenceValue::GPreferenceValue(int kind, const char* title, Callback callback, std::int32_t id, UValue* value)
    : GPreference(title), kind(kind), id(id) {
    construct(value);
    setCallback(callback);
    defaultValue = static_cast<UValue*>(live->clone());
    defaultValue->setClient(this, defaultValueTag);
}

GPreferenceValue::GPreferenceValue(int kind, const char* title, UValue* value)
    : GPreferenceValue(kind, title, nullptr, 0, value) {
}

void GPreferenceValue::construct(UValue* value) {
    if (value) {
        live = value;
    } else if (kind == booleanKind) {
        live = new UValue;
    } else if (kind == textKind) {
        live = new UStringValue(getNameText().getChars());
    } else {
        live = new UIntValue(0, preferenceValueMaximum);
    }
}

GPreferenceValue::~GPreferenceValue() {
    for (UValue* value : { live, defaultValue, editorValue }) {
        if (!value) continue;
        value->setClient(nullptr, value->getTag());
        value->release();
    }
}

void GPreferenceValue::setCallback(Callback newCallback) {
    callback = newCallback;
    live->setClient(this, id);
    refresh();
}

void GPreferenceValue::refresh() {
    if (callback) callback(live, loadSetting);
}

bool GPreferenceValue::isTextValue() const {
    return live->isKindOf("UStringValue");
}

void GPreferenceValue::copyQuietly(const UValue* from, UValue* to) {
    if (!from || !to) return;
    if (from->isKindOf("UStringValue") && to->isKindOf("UStringValue")) {
        static_cast<UStringValue*>(to)->setText(static_cast<const UStringValue*>(from)->getText().getChars());
        return;
    }
    to->setValue(from->getValue());
}

int GPreferenceValue::getTitleWidth() {
    const UController* controller = UController::get();
    return controller && controller->getLanguage() == UController::languageJapanese ? wideTitleWidth : titleWidth;
}

void GPreferenceValue::update(CmObject* sender, FChangeMessage message) {
    if (message != UValue::valueChanged || !sender) {
        GPreference::update(sender, message);
        return;
    }
    if (sender == defaultValue) {
        // The program keeps its setting: no apply follows the copy.
        live->setClient(nullptr, id);
        live->assignFrom(defaultValue);
        live->setClient(this, id);
    } else if (sender == live) {
        if (callback) callback(live, applySetting);
    }
}

void GPreferenceValue::resetToDefault(UView*) {
    if (editorValue) editorValue->assignFrom(defaultValue);
}

void GPreferenceValue::applyEditor(UView*) {
    if (editorValue) live->assignFrom(editorValue);
}

UView* GPreferenceValue::createEditor(const URect& rect) {
    if (!editorValue) {
        editorValue = static_cast<UValue*>(live->clone());
        editorValue->setClient(this, editorValueTag);
    }
    refresh();
    copyQuietly(live, editorValue);
    const char* title = getNameText().getChars();
    const int width = getTitleWidth();
    UTextDisplay* field = nullptr;
    switch (kind) {
    case booleanKind: return new UCheckBox(rect, editorValue, title);
    case textKind:
        field = new UTextEdit(widened(rect, title, 2 * width), preferenceFieldStyle, editorValue, title, 2 * width);
        break;
    case listKind:
        return new UOptionMenu(widened(rect, title, 2 * width), preferenceFieldStyle, editorValue, title, 2 * width);
    case integerKind:
        // The title's column, then the number's field of the asked width.
        field = new UValueBox(URect(rect.left, rect.top, rect.left + titleColumn(title, width) + width, rect.bottom),
                              preferenceFieldStyle, editorValue, title, width);
        break;
    case sliderKind: return createSliderEditor(rect);
    default: return nullptr;
    }
    if (!unit.isEmpty()) field->setSecondText(unit.getChars());
    return field;
}

// The rectangle, wide enough for the title's column beside a field of that width (the field
// takes what the title leaves).
URect GPreferenceValue::widened(const URect& rect, const char* title, int field) {
    URect wider(rect);
    wider.right = std::max(wider.right, wider.left + titleColumn(title, 0) + field);
    return wider;
}

// "min", the slider, "max" and, where it still fits, the title, left to right.
UView* GPreferenceValue::createSliderEditor(const URect& rect) {
    auto* editor = new UView(URect(rect.left, rect.top, rect.right, rect.bottom), nullptr);
    const int height = rect.getHeight();
    editor->addSubview(new ULabel(URect(0, 0, sliderLabelWidth, height), "min", ULabel::alignLeft, 0));
    editor->addSubview(new USlider(URect(sliderLeft, 0, sliderLeft + sliderWidth, height), sliderStyle, editorValue));
    editor->addSubview(
        new ULabel(URect(maxLabelLeft, 0, maxLabelLeft + sliderLabelWidth, height), "max", ULabel::alignLeft, 0));
    if (sliderTitleLeft < rect.getWidth())
        editor->addSubview(new ULabel(URect(sliderTitleLeft, 0, rect.getWidth(), height), getNameText().getChars(),
                                      ULabel::alignLeft, 0));
    editor->sizeToFitSubviews(0, 0);
    return editor;
}

void GPreferenceValue::setDefaultsKey(const char* newSection, const char* newKey) {
    section.assign(newSection);
    key.assign(newKey);
    FDefaults* stored = preferenceSection(section);
    if (!stored) return;
    refresh();
    if (isTextValue()) {
        stored->initString(key.getChars(), static_cast<UStringValue*>(live)->getText().getChars());
    } else {
        stored->initInt(key.getChars(), live->getValue());
    }
}

void GPreferenceValue::saveDefault() {
    if (!isStored()) return;
    FDefaults* stored = preferenceSection(section);
    if (!stored) return;
    refresh();
    if (isTextValue()) {
        stored->setString(key.getChars(), static_cast<UStringValue*>(live)->getText().getChars());
    } else {
        stored->setInt(key.getChars(), live->getValue());
    }
}

void GPreferenceValue::loadDefault() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!isStored() || !pool) return;
    if (isTextValue()) {
        const char* text = pool->findString(section.getChars(), key.getChars());
        if (!text) return;
        if (!callback) {
            static_cast<UStringValue*>(live)->setText(text);
            return;
        }
        UStringValue stored(text);
        stored.setTag(live->getTag());
        callback(&stored, applySetting);
        return;
    }
    std::int32_t number = 0;
    if (!pool->readInt(section.getChars(), key.getChars(), number)) return;
    if (!callback) {
        live->setValue(number);
        return;
    }
    auto* stored = static_cast<UValue*>(live->clone());
    stored->setClient(nullptr, live->getTag());
    stored->setValue(number);
    callback(stored, applySetting);
    stored->release();
}

// ---- GPrefBoolValue ---------------------------------------------------------------------

GPrefBoolValue::GPrefBoolValue(const char* title, bool* flag)
    : GPreferenceValue(booleanKind, title, nullptr, 0, nullptr), flag(flag) {
    if (!flag) return;
    getLiveValue()->setValue(*flag ? 1 : 0);
    getDefaultValue()->setValue(*flag ? 1 : 0);
}

GPrefBoolValue::GPrefBoolValue(const char* title, std::atomic<bool>* sharedFlag)
    : GPreferenceValue(booleanKind, title, nullptr, 0, nullptr), sharedFlag(sharedFlag) {
    if (!sharedFlag) return;
    getLiveValue()->setValue(readFlag() ? 1 : 0);
    getDefaultValue()->setValue(readFlag() ? 1 : 0);
}

bool GPrefBoolValue::readFlag() const {
    if (sharedFlag) return sharedFlag->load(std::memory_order_relaxed);
    return flag && *flag;
}

void GPrefBoolValue::writeFlag(bool on) {
    if (sharedFlag)
        sharedFlag->store(on, std::memory_order_relaxed);
    else if (flag)
        *flag = on;
}

void GPrefBoolValue::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == getLiveValue() && message == UValue::valueChanged && hasFlag()) {
        writeFlag(getLiveValue()->getValue() != 0);
        return;
    }
    GPreferenceValue::update(sender, message);
}

UView* GPrefBoolValue::createEditor(const URect& rect) {
    if (hasFlag()) getLiveValue()->setValue(readFlag() ? 1 : 0);
    return GPreferenceValue::createEditor(rect);
}

// The base stores the live value when the key is missing: it takes the flag first.
void GPrefBoolValue::setDefaultsKey(const char* newSection, const char* newKey) {
    if (hasFlag()) getLiveValue()->setValue(readFlag() ? 1 : 0);
    GPreferenceValue::setDefaultsKey(newSection, newKey);
}

void GPrefBoolValue::saveDefault() {
    if (!isStored() || !hasFlag()) return;
    if (FDefaults* stored = preferenceSection(getDefaultsSection()))
        stored->setInt(getDefaultsKey().getChars(), readFlag() ? 1 : 0);
}

void GPrefBoolValue::loadDefault() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    std::int32_t number = 0;
    if (!isStored() || !hasFlag() || !pool) return;
    if (pool->readInt(getDefaultsSection().getChars(), getDefaultsKey().getChars(), number)) writeFlag(number != 0);
}
