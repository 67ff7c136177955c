#include "transport/TTimeControl.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UPressTracker.h"
#include "gui/controls/UTextEditCell.h"
#include "gui/dragdrop/UClipboard.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/resources/UCursorCache.h"
#include "gui/windows/UModalDialog.h"
#include "gui/windows/UWindow.h"
#include "transport/TGTransport.h"
#include "transport/TTimeText.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

TARVEX_DEFINE_CLASS(TTimeControl, UTextDisplay, 0)

namespace {

// The popup sits this far left of the control and this far above it, beyond its height.
constexpr int popupLeftShift { 3 };
constexpr int popupRaise { 25 };
constexpr int popupStyle { 1 };
constexpr std::uint8_t controlModifierBit { UKeyCode::controlModifier };
constexpr char controlC { 3 };
constexpr char controlV { 22 };
constexpr char controlA { 1 };
constexpr char controlX { 24 };

TTime timeControlDisplayOrigin() {
    const TGTransport* transport = TGTransport::get();
    return transport ? transport->getDisplayOrigin() : TTime();
}

bool isTimecodeKind(int kind) {
    return kind >= TTimeDomain::frames24 && kind <= TTimeDomain::dropFrames30;
}

}  // namespace

TTimeControl::TTimeControl(const URect& frame, std::uint16_t displayFlags, UValue* value, const char* title, int indent)
    : UTextDisplay(frame, displayFlags, value, title, indent) {
    setDisplayOption(alignLeft);
    setWantsFocus(true);
}

TTimeControl::~TTimeControl() {
    closeInlineEdit();
}

CmObject* TTimeControl::clone() const {
    auto* copy = new TTimeControl(getFrame(), getDisplayFlags(), getValueObject(), nullptr, getIndent());
    copy->setFont(getFont());
    copy->setDisplayOption(getAlignment());
    copy->editText = editText;
    copy->typedDigits = typedDigits;
    copy->editing = editing;
    return copy;
}

TTimeValue* TTimeControl::timeValue() const {
    return dynamic_cast<TTimeValue*>(getValueObject());
}

int TTimeControl::displayKind() const {
    const TTimeValue* value = timeValue();
    return value ? value->getDisplayDomain().getKind() : TTimeDomain::seconds;
}

bool TTimeControl::valueEnabled() const {
    const UValue* value = getValueObject();
    return value && value->isEnabled();
}

int TTimeControl::getFieldCount(int kind) {
    const TTimeFormat* format = TTimeFormat::forKind(kind);
    if (!format) return 1;
    return format->componentCount - (isTimecodeKind(kind) && !TTimeText::showsSubframes() ? 1 : 0);
}

int TTimeControl::getFieldCount() const {
    return getFieldCount(displayKind());
}

bool TTimeControl::fieldRange(const char* text, int field, int& start, int& end) const {
    const TTimeFormat* format = TTimeFormat::forKind(displayKind());
    if (!format || field < 0 || field >= getFieldCount()) return false;
    start = text && text[0] == '-' ? 1 : 0;
    for (int i = 0; i < field; ++i) start += format->digits[i] + 1;
    end = start + format->digits[field];
    return true;
}

void TTimeControl::getText(CmText& out) const {
    if (editing) {
        out = editText;
        return;
    }
    UTextDisplay::getText(out);
}

void TTimeControl::setText(const char* text) {
    if (valueEnabled()) getValueObject()->fromString(text);
}

void TTimeControl::refreshEditText() {
    if (const TTimeValue* value = timeValue()) editText.assign(value->getText().c_str());
}

int TTimeControl::textOrigin(int textWidth) const {
    switch (getAlignment()) {
    case alignLeft: return (getDisplayFlags() & 1) ? framedTextInset : 0;
    case alignRight: return getWidth() - textWidth;
    default: return (getWidth() - textWidth) / 2;
    }
}

void TTimeControl::selectField(int index) {
    if (editing) invertField(selectedField);
    if (index != selectedField) {
        selectedField = std::clamp(index, 0, std::max(getFieldCount() - 1, 0));
        typedDigits = 0;
    }
    if (editing) invertField(selectedField);
}

void TTimeControl::fieldAtPoint(const UPoint& point, int& index) const {
    const TTimeFormat* format = TTimeFormat::forKind(displayKind());
    const int count = getFieldCount();
    index = std::max(count - 1, 0);
    if (!format || !isInWindow()) return;
    UDrawPort port(const_cast<TTimeControl*>(this));
    port.setFont(getFont());
    const int x0 = textOrigin(port.getTextWidth(editText.getChars() ? editText.getChars() : ""));
    std::string probe;
    for (int i = 0; i < count; ++i) {
        probe.append(static_cast<std::size_t>(format->digits[i]), '0');
        if (i < format->componentCount - 1) probe.push_back(format->separators[i]);
        if (point.x < x0 + port.getTextWidth(probe.c_str()) + 3) {
            index = i;
            return;
        }
    }
}

void TTimeControl::invertField(int field) {
    if (!isInWindow() || isUpdateDeferred()) return;
    const char* text = editText.getChars() ? editText.getChars() : "";
    int start = 0;
    int end = 0;
    if (!fieldRange(text, field, start, end)) return;
    const std::string whole(text);
    end = std::min<int>(end, static_cast<int>(whole.size()));
    start = std::min(start, end);
    UDrawPort port(this);
    port.setFont(getFont());
    const int x0 = textOrigin(port.getTextWidth(text));
    const int left = port.getTextWidth(whole.substr(0, start).c_str());
    const int right = port.getTextWidth(whole.substr(0, end).c_str());
    port.invertRect(URect(x0 + left, 0, x0 + right, getHeight()));
}

bool TTimeControl::drawSubviews(const URect& updateRect) {
    if (inlineEdit && inlineEdit->isEditing()) {
        UDrawPort port(this);
        inlineEdit->fillBackground(port, URect(getWidth(), getHeight()));
        return true;
    }
    UTextDisplay::drawSubviews(updateRect);
    if (editing) invertField(selectedField);
    return true;
}

bool TTimeControl::redrawRect(const URect& rect) {
    if (inlineEdit && inlineEdit->isEditing()) {
        inlineEdit->refresh();
        return true;
    }
    if (!editing) {
        editText.assign("");
        CmText shown;
        getText(shown);
        editText = shown;
        const bool done = UTextDisplay::redrawRect(rect);
        editText.assign("");
        return done;
    }
    invertField(selectedField);
    const bool done = UTextDisplay::redrawRect(rect);
    invertField(selectedField);
    return done;
}

void TTimeControl::toValueTimeLine(TTime& shown) const {
    const TTimeValue* value = timeValue();
    const int kind = shown.getKind();
    if (kind == TTimeDomain::musical || (value && value->isAbsolute())) return;
    shown.subtract(timeControlDisplayOrigin());
    // A time of day wraps round midnight; a sample count does not.
    if (shown.getValue() < 0.0 && kind != TTimeDomain::samples)
        shown.add(TTime(TTimeDomain::secondsDomain, TTimeText::secondsPerDay));
}

void TTimeControl::stepField(int field, int step, bool commit) {
    TTimeValue* value = timeValue();
    if (step == 0 || !value || !value->isEnabled()) return;
    const int count = getFieldCount();
    field = std::clamp(field, 0, std::max(count - 1, 0));
    // Outside editing the edit text is only what was last drawn: the value may have changed since.
    if (!editing || editText.isEmpty()) refreshEditText();

    // The edit text as shown: with the display offset, in the display domain.
    const TTime current(value->getDisplayDomain(), value->getTime());
    TTime shown(current);
    const std::uint32_t form = TTimeText::absoluteFlag | (value->getFlags() & TTimeText::lengthFlag);
    if (!TTimeText::parse(editText.getChars(), current, form, TTime(), shown)) return;

    if (count <= 1) {
        shown.addValue(step);
    } else {
        const bool negative = shown.getValue() < 0.0;
        if (negative) step = -step;
        TTime magnitude(shown.getDomain(), std::fabs(shown.getValue()));
        TTimeComponents fields {};
        magnitude.splitComponents(fields);
        fields[static_cast<std::size_t>(field)] += step;
        const double composed = magnitude.joinComponents(fields);
        shown.setValue(negative ? -composed : composed);
    }

    TTime bound;
    value->getLowerBound(bound);
    if (shown.isLess(bound)) {
        shown.assign(bound);
    } else {
        value->getUpperBound(bound);
        if (shown.isGreater(bound)) shown.assign(bound);
    }
    toValueTimeLine(shown);

    if (commit) {
        value->setTimeAndNotify(shown);
    } else {
        value->setTime(shown);
    }
    if (!commit || editing) {
        refreshEditText();
        invalidate();
    }
}

void TTimeControl::commitEditText() {
    TTimeValue* value = timeValue();
    if (!value) return;
    const TTime current(value->getDisplayDomain(), value->getTime());
    TTime shown(current);
    const std::uint32_t form = TTimeText::absoluteFlag | (value->getFlags() & TTimeText::lengthFlag);
    if (!TTimeText::parse(editText.getChars(), current, form, TTime(), shown)) return;
    toValueTimeLine(shown);
    value->setTimeAndNotify(shown);
    invalidate();
}

void TTimeControl::typeDigit(char digit) {
    const TTimeFormat* format = TTimeFormat::forKind(displayKind());
    if (!format) return;
    if (editText.isEmpty()) refreshEditText();
    const int count = getFieldCount();
    const int field = std::clamp(selectedField, 0, std::max(count - 1, 0));
    std::string text(editText.getChars() ? editText.getChars() : "");
    int start = 0;
    int end = 0;
    if (!fieldRange(text.c_str(), field, start, end)) return;
    end = std::min<int>(end, static_cast<int>(text.size()));
    start = std::min(start, end);
    const int width = format->digits[field];
    std::string piece = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    if (typedDigits == 0) {
        piece.assign(static_cast<std::size_t>(std::max(width - 1, 0)), '0');
    } else if (!piece.empty()) {
        piece.erase(0, 1);
    }
    piece.push_back(digit);
    ++typedDigits;
    text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), piece);
    editText.assign(text.c_str());
    invalidate();
    if (typedDigits >= width) {
        if (field < count - 1) {
            selectField(field + 1);
            fieldFilled = true;
        } else {
            typedDigits = 0;
        }
    }
}

void TTimeControl::removeDigit() {
    if (editText.isEmpty()) refreshEditText();
    std::string text(editText.getChars() ? editText.getChars() : "");
    int start = 0;
    int end = 0;
    if (!fieldRange(text.c_str(), std::max(selectedField, 0), start, end)) return;
    end = std::min<int>(end, static_cast<int>(text.size()));
    if (start >= end) return;
    std::string piece = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    piece.pop_back();
    piece.insert(piece.begin(), '0');
    if (typedDigits > 0) --typedDigits;
    text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), piece);
    editText.assign(text.c_str());
    invalidate();
}

bool TTimeControl::keyDown(const UKeyCode& key) {
    dropEndedInlineEdit();
    if (inlineEdit) {
        const bool handled = inlineEdit->keyDown(key);
        dropEndedInlineEdit();
        return handled;
    }
    const std::uint8_t code = key.getCode();
    const char character = code ? '\0' : key.getCharacter();
    const bool control = key.hasModifier(controlModifierBit);
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));

    if (control && code == 0) {
        if (letter == 'c' || character == controlC) {
            copyToClipboard();
            return true;
        }
        if (letter == 'v' || character == controlV) {
            pasteFromClipboard();
            return true;
        }
        if (letter == 'a' || letter == 'x' || character == controlA || character == controlX) return true;
    }
    // Shift pressed for a ':' comes as a key of its own: it neither ends a field nor is typed.
    if (code == UKeyCode::codeShift || code == UKeyCode::codeControl || code == UKeyCode::codeAlt) return false;
    // Every separator the display shows ends a field, the feet mark of the film formats too.
    if (character == ',' || character == '.' || character == ':' || character == ';' || character == '\'' ||
        code == UKeyCode::codePadDecimal) {
        // A field typed full has moved on already: the separator typed after it keeps that
        // field, so a text typed as the control shows it lands field by field.
        if (!fieldFilled) selectField(selectedField + 1);
        fieldFilled = false;
        return true;
    }
    fieldFilled = false;
    if (code == UKeyCode::codeRight) {
        selectField(selectedField + 1);
        return true;
    }
    switch (code) {
    case UKeyCode::codeLeft: selectField(selectedField - 1); return true;
    case UKeyCode::codeUp: stepField(selectedField, 1, true); return true;
    case UKeyCode::codeDown: stepField(selectedField, -1, true); return true;
    case codePadPlus:
    case codePadMinus:
        if (control) {
            stepField(selectedField, code == codePadPlus ? 1 : -1, true);
        } else if (!offsetPopup) {
            openOffsetPopup(code == codePadPlus);
        }
        return true;
    case UKeyCode::codeBack: removeDigit(); return true;
    case UKeyCode::codeReturn:
    case UKeyCode::codeEnter:
        if (offsetPopup) {
            closeOffsetPopup();
        } else {
            focusLost();
        }
        return true;
    case UKeyCode::codeEscape:
        if (offsetPopup) {
            closeOffsetPopup();
        } else {
            leaveWithoutCommit();
        }
        return true;
    default: break;
    }
    if (code >= UKeyCode::codePad0 && code <= UKeyCode::codePad9) {
        typeDigit(static_cast<char>('0' + (code - UKeyCode::codePad0)));
        return true;
    }
    if (character >= '0' && character <= '9' && !control) {
        typeDigit(character);
        return true;
    }
    return false;
}

bool TTimeControl::keyUp(const UKeyCode& key) {
    if (inlineEdit) return false;
    (void)key;
    return true;
}

// The value neither changes nor tells its client while editing ends.
void TTimeControl::leaveWithoutCommit() {
    UValue* value = getValueObject();
    if (!value) {
        focusLost();
        return;
    }
    const bool wasEnabled = value->isEnabled();
    value->setNotifyEnabled(false);
    value->setEnabled(false);
    focusLost();
    value->setEnabled(wasEnabled);
    value->setNotifyEnabled(true);
    invalidate();
}

void TTimeControl::focusGained() {
    dropEndedInlineEdit();
    if (!valueEnabled() || inlineEdit) return;
    const TTimeValue* value = timeValue();
    if ((value && value->isCompact()) || getFieldCount() < 2) {
        openInlineEdit();
        return;
    }
    CmText shown;
    UTextDisplay::getText(shown);
    editing = true;
    typedDigits = 0;
    fieldFilled = false;
    editText = shown;
    if (isInWindow()) {
        UPoint mouse;
        getMousePosition(mouse);
        if (mouse.x >= 0 && mouse.y >= 0 && mouse.x < getWidth() && mouse.y < getHeight()) {
            int field = 0;
            fieldAtPoint(mouse, field);
            selectField(field);
        }
    }
    if (UController* controller = UController::get()) controller->setEditView(this);
    invalidate();
}

void TTimeControl::focusLost() {
    if (inlineEdit) {
        closeInlineEdit();
        invalidate();
        return;
    }
    if (!editing) return;
    editing = false;
    UController* controller = UController::get();
    if (controller && controller->getEditView() == this) controller->setEditView(nullptr);
    UWindow* window = isInWindow() ? getWindow() : nullptr;
    if (window && window->getFocusView() == this) {
        window->setFocusView(nullptr);
        if (controller) controller->activateWindow(window);
    }
    if (valueEnabled()) {
        CmText current;
        UTextDisplay::getText(current);
        if (!editText.isEmpty() && !(current == editText)) commitEditText();
    }
    editText.assign("");
    changed(1);
    invalidate();
}

void TTimeControl::drawFocusMark(bool on) {
    UControl::drawFocusMark(on);
}

int TTimeControl::handleMessage(FMessage* message) {
    if (!message->isNamed(wheelMessage)) return 0;
    if (!valueEnabled()) return 1;
    UPoint mouse;
    getMousePosition(mouse);
    int field = 0;
    fieldAtPoint(mouse, field);
    if (editing) selectField(field);
    stepField(field, message->getIntAttribute(distanceAttribute) >= 0 ? 1 : -1, true);
    return 1;
}

bool TTimeControl::mouseDown(const UPoint& point) {
    dropEndedInlineEdit();
    if (inlineEdit) return true;
    if (!valueEnabled()) return true;
    const int height = getHeight();
    const int zone = point.y <= height / 4 ? 1 : (point.y >= height - height / 4 ? -1 : 0);
    UController* controller = UController::get();
    const TTimeValue* value = timeValue();
    const bool doubleClick = zone == 0 && controller && controller->isDoubleClick();
    if (doubleClick || (value && value->isCompact()) || (getFieldCount() < 2 && zone == 0)) {
        openInlineEdit();
        return true;
    }
    if (!hasFocus() && controller) controller->focusView(this);
    int field = 0;
    fieldAtPoint(point, field);
    selectField(field);
    if (zone != 0) {
        repeatStep(field, zone);
        return true;
    }
    if (controller && value && controller->waitForDragStart()) {
        auto* time = static_cast<TTime*>(value->getTime().clone());
        auto* pack = new UDragPack(time, this, 0);
        time->release();
        pack->doDragDrop();
        pack->release();
    }
    return true;
}

// Steps without telling the client while the button is held, then commits once.
void TTimeControl::repeatStep(int field, int step) {
    retain();
    {
        UPressTracker tracker(this);
        std::uint32_t due = tracker.now();
        int steps = 0;
        do {
            const std::uint32_t now = tracker.now();
            if (static_cast<std::int32_t>(now - due) >= 0) {
                stepField(field, step, false);
                due = now + (steps == 0 ? firstRepeatDelay : repeatDelay);
                ++steps;
            }
        } while (tracker.waitAndPaint());
    }
    commitEditText();
    release();
}

bool TTimeControl::mouseEntered(const UPoint& point) {
    mouseMoved(point);
    return true;
}

// The step zones show what a press there does; the middle keeps the arrow.
bool TTimeControl::mouseMoved(const UPoint& point) {
    if (!valueEnabled() || !URect(getWidth(), getHeight()).contains(point)) {
        setCursor(nullptr);
        return false;
    }
    const int height = getHeight();
    const int zone = point.y <= height / 4 ? 1 : (point.y >= height - height / 4 ? -1 : 0);
    setCursor(zone == 0 ? nullptr : getCursorForResource(nullptr, zone > 0 ? stepUpCursor : stepDownCursor));
    return true;
}

bool TTimeControl::dragEnter(const UPoint&, UDragPack* pack) {
    return valueEnabled() && pack && pack->canProvide(0, timeClassName);
}

int TTimeControl::drop(const UPoint&, UDragPack* pack) {
    TTimeValue* value = timeValue();
    if (!value || !value->isEnabled() || !pack) return 0;
    const auto* time = dynamic_cast<TTime*>(pack->getObjectAs(0, timeClassName));
    if (!time) return 0;
    value->setTimeAndNotify(*time);
    return 2;
}

void TTimeControl::copyToClipboard() {
    const TTimeValue* value = timeValue();
    UClipboard* clipboard = UClipboard::getInstance();
    if (!value || !clipboard) return;
    clipboard->removeAll();
    CmObject* time = value->getTime().clone();
    clipboard->addObject(time);
    time->release();
}

void TTimeControl::pasteFromClipboard() {
    TTimeValue* value = timeValue();
    UClipboard* clipboard = UClipboard::getInstance();
    if (!value || !value->isEnabled() || !clipboard || clipboard->getCount() == 0) return;
    if (!clipboard->canProvide(0, timeClassName)) return;
    if (const auto* time = dynamic_cast<TTime*>(clipboard->getObjectAs(0, timeClassName))) {
        value->setTimeAndNotify(*time);
        if (editing) refreshEditText();
        invalidate();
    }
}

bool TTimeControl::didDisappear(UView* superview) {
    if (hasFocus()) focusLost();
    return UTextDisplay::didDisappear(superview);
}

void TTimeControl::setValueObject(UValue* newValue) {
    if (inlineEdit) inlineEdit->setValue(newValue);
    UTextDisplay::setValueObject(newValue);
}

void TTimeControl::openInlineEdit() {
    if (inlineEdit) return;
    if (editing) {
        editing = false;
        editText.assign("");
        invalidate();
    }
    inlineEdit = new UTextEditCell();
    inlineEdit->attach(this, getValueObject());
    inlineEdit->beginEdit(getFont(), getBackgroundBrush(), getAlignment());
}

// The in-place field ends itself on Return; a control that keeps the focus then takes keys
// field by field again (or opens a new field), not into the ended one.
void TTimeControl::dropEndedInlineEdit() {
    if (inlineEdit && !inlineEdit->isEditing()) closeInlineEdit();
}

void TTimeControl::closeInlineEdit() {
    if (!inlineEdit) return;
    UTextEditCell* cell = inlineEdit;
    inlineEdit = nullptr;
    cell->endEdit();
    cell->release();
}

void TTimeControl::update(CmObject* sender, FChangeMessage message) {
    auto* offset = dynamic_cast<TTimeValue*>(sender);
    TTimeValue* value = timeValue();
    if (offset && value && offset != value) {
        TTime sum(value->getTime());
        if (offset->getTag() == addTag) {
            sum.add(offset->getTime());
        } else {
            sum.subtract(offset->getTime());
        }
        value->setTimeAndNotify(sum);
        if (editing) refreshEditText();
        invalidate();
        closeOffsetPopup();
        return;
    }
    UTextDisplay::update(sender, message);
}

void TTimeControl::closeOffsetPopup() {
    if (UModalDialog* popup = offsetPopup) {
        offsetPopup = nullptr;
        popup->close();
    }
}

void TTimeControl::openOffsetPopup(bool add) {
    TTimeValue* value = timeValue();
    if (!value || offsetPopup) return;
    UPoint corner(0, 0);
    localToScreen(corner);
    const int width = getWidth();
    const int height = getHeight();
    const URect place(corner.x - popupLeftShift, corner.y - height - popupRaise, corner.x - popupLeftShift + width,
                      corner.y - popupRaise);
    auto* popup = new UModalDialog(place, popupStyle, add ? addTitle : subtractTitle);
    auto* offset = new TTimeValue(value->getDisplayDomain(), false);
    offset->setClient(this, add ? addTag : subtractTag);
    auto* control = new TTimeControl(URect(0, 0, width, height), getDisplayFlags(), offset);
    control->setFont(getFont());
    popup->addSubview(control);
    offsetPopup = popup;
    retain();
    if (UController* controller = UController::get()) controller->focusView(control);
    popup->run();
    // The popup's control may have committed while the popup closed.
    offset->setClient(nullptr, 0);
    if (offsetPopup == popup) offsetPopup = nullptr;
    popup->release();
    offset->release();
    if (UWindow* window = isInWindow() ? getWindow() : nullptr) {
        window->setFocusView(this);
        if (UController* controller = UController::get()) controller->activateWindow(window);
    }
    release();
}
