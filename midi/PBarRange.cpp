#include "midi/PBarRange.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextLayout.h"
#include "gui/values/UStringListValue.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PBarRange, UControl, 0)

namespace {

UTranslationRecord rangeTexts[PBarRange::rangeCount] {
    { "1/4 Bar" },
    { "Bar" },
    { "2 Bars" },
    { "4 Bars" },
};

constexpr int rangeTicks[PBarRange::rangeCount] { 480, 1920, 3840, 7680 };

}  // namespace

PBarRange::PBarRange() {
    initialise();
}

PBarRange::PBarRange(const URect& frame, std::uint32_t flags, UValue* value, int rangeIndex)
    : UControl(frame, nullptr, value), flags(flags), rangeIndex(rangeIndex) {
    initialise();
}

PBarRange::PBarRange(const PBarRange& other)
    : UControl(other.getFrame(), nullptr, other.getValueObject()), flags(other.flags), rangeIndex(other.rangeIndex) {
    initialise();
}

PBarRange::~PBarRange() = default;

CmObject* PBarRange::clone() const {
    return new PBarRange(*this);
}

int PBarRange::ticksOfRange(int index) {
    return index >= 0 && index < rangeCount ? rangeTicks[index] : 0;
}

void PBarRange::initialise() {
    applyRange();
    updateClientRect();
    if (flags & rangeMenuFlag) buildRangeMenu();
}

void PBarRange::applyRange() {
    UValue* value = getValueObject();
    value->setMin(0);
    value->setMax(ticksOfRange(rangeIndex));
}

void PBarRange::buildRangeMenu() {
    const char* texts[rangeCount + 1] {};
    UScheme* scheme = getScheme();
    int widest = 0;
    for (int i = 0; i < rangeCount; ++i) {
        texts[i] = getTranslatedString(&rangeTexts[i]);
        if (scheme) {
            UPoint size;
            measureText(texts[i], scheme->getFont(menuFontIndex), 0, &size);
            widest = std::max(widest, size.x);
        }
    }
    auto* choice = new UStringListValue(texts);
    choice->setValue(std::clamp(rangeIndex, 0, rangeCount - 1));
    menuWidth = widest + menuTextPadding;
    const URect client = getClientRect();
    rangeMenu = new UOptionMenu(URect(client.getWidth() - menuWidth, 0, client.getWidth(), client.getHeight()), 0,
                                choice, nullptr, 0);
    choice->release();
    rangeMenu->setClient(this, rangeMenuTag);
    addSubview(rangeMenu);
}

bool PBarRange::didAppear(UView* superview) {
    if (rangeMenu && getScheme()) rangeMenu->setFont(getScheme()->getFont(menuFontIndex));
    return UControl::didAppear(superview);
}

void PBarRange::updateClientRect() {
    URect client(getFrame().getWidth(), getFrame().getHeight());
    if (flags & framedFlag) client.inset(border);
    setClientRectField(client);
}

int PBarRange::getBarWidth() const {
    const int width = getClientRect().getWidth();
    return std::max(0, rangeMenu ? width - menuWidth : width);
}

void PBarRange::update(CmObject* sender, FChangeMessage message) {
    auto* menuValue = dynamic_cast<UValue*>(sender);
    if (menuValue && menuValue != getValueObject() && menuValue->getTag() == rangeMenuTag) {
        if (message != UValue::valueChanged) return;
        rangeIndex = menuValue->getValue();
        applyRange();
        redrawRect(URect(getBarWidth(), getClientRect().getHeight()));
        return;
    }
    UControl::update(sender, message);
}

void PBarRange::setRange(int index) {
    if (index == rangeIndex) return;
    rangeIndex = index;
    applyRange();
    if (rangeMenu && index >= 0 && index < rangeCount) rangeMenu->getValueObject()->setValue(index);
    redrawRect(URect(getBarWidth(), getClientRect().getHeight()));
}

bool PBarRange::drawSubviews(const URect& updateRect) {
    UScheme* scheme = getScheme();
    if (scheme) {
        UDrawPort port(this);
        const int width = getBarWidth();
        const int height = getClientRect().getHeight();
        const UValue* value = getValueObject();
        const bool enabled = value->isEnabled();
        const int filled = std::clamp(static_cast<int>(value->getNormalized() * static_cast<float>(width)), 0, width);
        port.setBrush(scheme->getBrush(filledColorIndex));
        port.fillRect(URect(0, 0, filled, height));
        port.setBrush(scheme->getBrush(enabled ? emptyColorIndex : disabledColorIndex));
        port.fillRect(URect(filled, 0, width, height));
        for (int i = 1; i < divisions; ++i) {
            const bool beat = i % (divisions / 4) == 0;
            port.setPen(scheme->getPen(beat && enabled ? beatLineColorIndex : lineColorIndex));
            const int x = i * width / divisions;
            port.moveTo(UPoint(x, 1));
            port.lineTo(UPoint(x, height - 1));
        }
    }
    // The menu draws itself.
    return UControl::drawSubviews(updateRect);
}

bool PBarRange::drawContent(const URect&) {
    UScheme* scheme = getScheme();
    if (!(flags & framedFlag) || !scheme) return true;
    UDrawPort port(this);
    port.enterFrameCoordinates();
    scheme->drawSunkenBox(&port, URect(getFrame().getWidth(), getFrame().getHeight()));
    return true;
}

bool PBarRange::redrawRect(const URect& rect) {
    if (!isVisible()) return false;
    URect area(rect);
    area.intersect(URect(getBarWidth(), getClientRect().getHeight()));
    if (area.isEmpty()) return true;
    if (isUpdateDeferred()) return invalidateRect(area);
    UDrawPort port(this);
    port.setClipRect(area);
    return drawSubviews(area);
}

void PBarRange::setFromPoint(int x) {
    const int width = getBarWidth();
    if (width <= 0) return;
    UValue* value = getValueObject();
    value->setNormalized(static_cast<float>(std::clamp(x, 0, width)) / static_cast<float>(width));
    value->userSetValue(value->getValue());
}

bool PBarRange::mouseDown(const UPoint& point) {
    if (!getValueObject()->isEnabled()) return true;
    if (point.x > getBarWidth()) return UControl::mouseDown(point);
    setFromPoint(point.x);
    UPressTracker tracker(this);
    int last = point.x;
    while (tracker.waitAndPaint()) {
        const int x = tracker.getMouse().x;
        if (x == last) continue;
        last = x;
        setFromPoint(x);
    }
    return true;
}
