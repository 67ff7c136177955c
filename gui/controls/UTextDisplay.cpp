#include "gui/controls/UTextDisplay.h"
#include "gui/drawing/USchemeOrDefault.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextContrast.h"
#include "gui/drawing/UTextFitting.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/values/UStringValue.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UTextDisplay, UControl, 0)

namespace {

// The drawing device sets a right-aligned line one pixel in from its rectangle's right edge;
// a title left of its field is drawn so, and its focus mark must surround it there, or the
// mark's pen would paint over the title's first column.
constexpr int rightAlignedInset { 1 };

UValue* valueOrText(UValue* value) {
    return value ? value : new UStringValue("");
}

}  // namespace

UTextDisplay::UTextDisplay(const URect& frame, std::uint16_t displayFlags, UValue* value, const char* title, int indent)
    : UControl(frame, title, valueOrText(value)), displayFlags(displayFlags), indent(indent) {
    if (!value) getValueObject()->release();
    initializeDisplay();
}

void UTextDisplay::initializeDisplay() {
    if (isFlat()) {
        background = UBrush(flatBackgroundColor);
        font = currentSchemeOrDefault().getFont(flatFontIndex);
        font.setColor(UColor(flatTextColor));
    } else {
        background = currentSchemeOrDefault().getBrush(backgroundIndex);
        font = currentSchemeOrDefault().getFont(textFontIndex);
        font.setColor(currentSchemeOrDefault().getColor(textColorIndex));
    }
    font.setTextMode(UFont::textModeOpaque);
    const int width = getFrame().getWidth();
    if (!getTitle().isEmpty() && indent < 0) {
        indent = std::min(defaultIndent, width - minimumTitleRoom);
        alignment = alignLeft;
    }
    if ((displayFlags & indentIsTitle) && indent > 0) {
        if (isFramed()) indent += 2 * getFrameMetric();
        indent = width - indent;
    }
    updateClientRect();
}

int UTextDisplay::getFrameMetric() const {
    return currentSchemeOrDefault().getMetric(frameMetric);
}

void UTextDisplay::updateClientRect() {
    URect client(getFrame().getWidth(), getFrame().getHeight());
    if (isFramed()) {
        if (isFlat()) {
            client.right -= 1;
            client.bottom -= 1;
        } else {
            client.inset(getFrameMetric());
        }
    }
    if (indent > 0) {
        const bool titleColumn = displayFlags & indentIsTitle;
        const bool left = displayFlags & titleLeft;
        if (titleColumn && left) {
            client.left += indent;
        } else if (titleColumn) {
            client.right -= indent;
        } else if (left) {
            client.left = client.right - indent;
        } else {
            client.right = client.left + indent;
        }
    }
    setClientRectField(client);
}

void UTextDisplay::setIndent(int width) {
    indent = std::min(width, getFrame().getWidth());
    updateClientRect();
}

void UTextDisplay::setFont(const UFont& newFont) {
    font = newFont;
    font.setTextMode(UFont::textModeOpaque);
    ownStyle |= ownFont;
}

void UTextDisplay::setBackground(const UBrush& brush) {
    background = brush;
    ownStyle |= ownBackground;
}

void UTextDisplay::getText(CmText& out) const {
    const UValue* value = getValueObject();
    if (!value->isEnabled() && !(displayFlags & showDisabledText)) {
        out.assign("");
    } else if (!value->isDefined()) {
        out.assign(undefinedText);
    } else {
        value->toString(out);
    }
}

void UTextDisplay::setText(const char* text) {
    UValue* value = getValueObject();
    if (value->isEnabled()) value->fromString(text ? text : "");
}

const UBrush& UTextDisplay::textBackground() const {
    return background;
}

UFont UTextDisplay::textFont() const {
    UFont shown = font;
    if (!getValueObject()->isEnabled()) shown.setColor(currentSchemeOrDefault().getColor(disabledColorIndex));
    return shown;
}

void UTextDisplay::getShownText(UDrawDevice& port, const URect& rect, CmText& out) {
    getText(out);
    const UValue* value = getValueObject();
    const bool shown = value->isEnabled() || (displayFlags & showDisabledText);
    if (value->isDefined() && shown && !secondText.isEmpty()) {
        out.append(" ");
        out.appendCopy(secondText);
    }
    if (displayFlags & shortenText) {
        port.setFont(textFont());
        // Shortened to the room the text is drawn in: the field less its margin either side.
        const int margin = (alignment == alignLeft && isFramed()) ? framedLeftMargin : textMargin;
        URect room = rect;
        room.insetXY(margin, 0);
        fitTextToWidth(&port, &out, room);
    }
}

// The field is filled first, so the new text never stands on the old.
void UTextDisplay::drawText(UDrawDevice& port, const URect& rect) {
    CmText text;
    getShownText(port, rect, text);
    port.setBrush(textBackground());
    port.fillRect(rect);
    UFont shown = textFont();
    shown.setTextMode(0);
    port.setFont(shown);
    const int across = alignment == alignLeft    ? UPhysicalDrawDevice::alignLeft
                       : alignment == alignRight ? UPhysicalDrawDevice::alignRight
                                                 : 0;
    const int margin = (alignment == alignLeft && isFramed()) ? framedLeftMargin : textMargin;
    port.drawTextInRect(text.getChars(), rect, across, margin);
}

void UTextDisplay::fillAndDrawText() {
    UDrawPort port(this);
    drawText(port, URect(getWidth(), getHeight()));
}

bool UTextDisplay::drawSubviews(const URect& updateRect) {
    fillAndDrawText();
    return UControl::drawSubviews(updateRect);
}

URect UTextDisplay::getFieldRect() const {
    URect field = getClientRect();
    if (isFramed() && !isFlat()) field.inset(-getFrameMetric());
    return field;
}

URect UTextDisplay::titleRect(const URect& field, int width) const {
    const int height = getFrame().getHeight();
    if (displayFlags & titleLeft) {
        const int right = field.left - 2 - rightAlignedInset;
        return URect(std::max(0, right - width), 0, right, height);
    }
    return URect(field.right + titleGap, 0, field.right + titleGap + width, height);
}

void UTextDisplay::drawTitle(UDrawDevice& port, const URect& field) {
    UFont titleFont =
        isFlat() ? currentSchemeOrDefault().getFont(flatFontIndex) : currentSchemeOrDefault().getFont(titleFontIndex);
    if (isFlat()) {
        // The flat field's light text colour reads on its dark field, not always on the holder's
        // ground the title stands on (a tool strip's grey).
        const UView* holder = getSuperview();
        const UColor flat(flatTextColor);
        titleFont.setColor(holder ? UTextContrast::readableOn(holder->getBackgroundBrush().getColor(), flat) : flat);
    } else {
        const bool enabled = getValueObject()->isEnabled();
        titleFont.setColor(currentSchemeOrDefault().getColor(enabled ? titleColorIndex : disabledColorIndex));
    }
    titleFont.setTextMode(0);
    port.setFont(titleFont);
    const bool left = displayFlags & titleLeft;
    const URect place = left ? URect(0, 0, field.left - 2, getFrame().getHeight())
                             : URect(field.right + titleGap, 0, getFrame().getWidth(), getFrame().getHeight());
    port.drawTextInRect(getTitle().getChars(), place,
                        left ? UPhysicalDrawDevice::alignRight : UPhysicalDrawDevice::alignLeft, 0);
}

bool UTextDisplay::drawContent(const URect&) {
    UDrawPort port(this);
    port.enterFrameCoordinates();
    eraseBorder(port);
    if (isFramed() && isFlat()) {
        // A flat field is the client area; a subclass's field may reach further.
        const URect field = getFieldRect();
        port.setPen(UPen(UColor(flatLineColor)));
        port.moveTo(UPoint(field.left, field.bottom));
        port.lineTo(UPoint(field.right, field.bottom));
        port.lineTo(UPoint(field.right, field.top - 1));
    } else if (isFramed()) {
        const int element = getValueObject()->isEnabled() ? enabledFieldElement : disabledFieldElement;
        if (UScheme* own = getScheme()) own->drawElement(&port, getFieldRect(), element, nullptr);
    }
    if (!getTitle().isEmpty()) drawTitle(port, getFieldRect());
    return true;
}

// The border stands on the holder's background: an old title or focus mark goes.
void UTextDisplay::eraseBorder(UDrawDevice& port) {
    const UView* holder = getSuperview();
    if (!holder || getTitle().isEmpty()) return;
    port.setBrush(holder->getBackgroundBrush());
    const URect field = getFieldRect();
    const int width = getFrame().getWidth();
    const int height = getFrame().getHeight();
    port.fillRect(URect(0, 0, field.left, height));
    port.fillRect(URect(field.right, 0, width, height));
}

bool UTextDisplay::redrawRect(const URect& rect) {
    if (!isVisible()) return true;
    if (isUpdateDeferred()) {
        invalidateRect(rect);
        return true;
    }
    fillAndDrawText();
    return true;
}

// The outline is drawn line by line with the pen: the scheme's pen removes an old mark.
void UTextDisplay::drawFocusMark(bool on) {
    if (isFlat() || getTitle().isEmpty()) return;
    UDrawPort port(this);
    port.enterFrameCoordinates();
    URect mark = titleRect(getFieldRect(),
                           measureTextWidth(currentSchemeOrDefault().getFont(titleFontIndex), getTitle().getChars()));
    mark.inset(-1);
    outline(port, mark, currentSchemeOrDefault().getPen(focusPenIndex));
    if (!on) return;
    UPen dots { UColor(0) };
    dots.setStyle(UPen::styleDotted);
    outline(port, mark, dots);
}

void UTextDisplay::outline(UDrawDevice& port, const URect& rect, const UPen& pen) {
    port.setPen(pen);
    port.moveTo(UPoint(rect.left, rect.top));
    port.lineTo(UPoint(rect.right - 1, rect.top));
    port.lineTo(UPoint(rect.right - 1, rect.bottom - 1));
    port.lineTo(UPoint(rect.left, rect.bottom - 1));
    port.lineTo(UPoint(rect.left, rect.top));
}

bool UTextDisplay::setTitle(const char* text) {
    invalidateFrame();
    UControl::setTitle(text);
    invalidateFrame();
    return true;
}

bool UTextDisplay::setEnabled(bool on) {
    UControl::setEnabled(on);
    if (isVisible() && !getTitle().isEmpty()) invalidateFrame();
    return true;
}

bool UTextDisplay::layoutSubviews(const URect& oldClientRect) {
    UControl::layoutSubviews(oldClientRect);
    const bool resized = oldClientRect.getWidth() != getWidth() || oldClientRect.getHeight() != getHeight();
    if (resized && alignment != alignLeft) invalidate();
    return true;
}

void UTextDisplay::sizeToFitSubviews(int, int) {
    if (getTitle().isEmpty()) return;
    const UFont& titleFont = currentSchemeOrDefault().getFont(isFlat() ? flatFontIndex : titleFontIndex);
    int needed = measureTextWidth(titleFont, getTitle().getChars()) + getWidth() + 4;
    if (isFramed()) needed += isFlat() ? 1 : 2 * getFrameMetric();
    URect rect = getFrame();
    if (rect.getWidth() == needed) return;
    if (displayFlags & titleLeft) {
        rect.left = rect.right - needed;
    } else {
        rect.right = rect.left + needed;
    }
    setFrameInSuperview(rect);
}

bool UTextDisplay::mouseDown(const UPoint& point) {
    if (UControl::mouseDown(point)) return true;
    UValue* value = getValueObject();
    CmObject* client = value->getClient();
    if (!client || !value->isEnabled()) return false;
    auto* message = new FMessage(mouseDownMessage);
    message->addIntAttribute(tagAttribute, value->getTag());
    if (FMessenger* messenger = FMessenger::getGlobal()) {
        messenger->post(client, message);
    } else {
        message->release();
    }
    return true;
}

int UTextDisplay::handleMessage(FMessage* message) {
    if (message->isNamed(wheelMessage)) return 0;
    return UControl::handleMessage(message);
}
