#include "audio/editors/sample/PAudioScaleView.h"

#include "audio/PDbDisplayValue.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GContextMenu.h"
#include "gui/application/UController.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UScale.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UCursorCache.h"
#include "gui/values/UFloatValue.h"
#include "gui/values/UScrollValue.h"
#include "gui/windows/UWindow.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>

TARVEX_DEFINE_CLASS(PAudioScaleView, UView, 0)

namespace {

UTranslationRecord scaleViewPercent { "%" };
UTranslationRecord scaleViewDecibels { "dB" };
UTranslationRecord scaleViewMinus { "-" };
UTranslationRecord scaleViewHide { "Hide" };
UTranslationRecord scaleViewNoTitle { "No Title" };

constexpr int scaleViewWhite { 1 };
constexpr int scaleViewBlack { 0 };
constexpr int scaleViewRightAligned { 2 };
constexpr int scaleViewLeftAligned { 0 };
constexpr std::uint32_t scaleViewPollMilliseconds { 10 };

// The marks of one lane, each level above the centre mirrored below it.
void scaleViewLaneMarks(const PAudioScaleView& view, int top, int lane, int scroll, int textHeight,
                        std::vector<PAudioScaleView::Mark>& out, const std::function<std::string(double, bool)>& text) {
    const int half = lane / 2;
    const int bottom = top + lane;
    const int centre = top + half - scroll;
    out.push_back({ text(0.0, false), centre });
    const double d = half;
    auto x = static_cast<int>(d * view.getVerticalZoom() * PAudioScaleView::markSpacing);
    if (x <= 0) return;
    int steps = 1;
    if (x >= 5 && view.getScaleMode() == PAudioScaleView::percentMode) {
        steps = 5;
        x /= 5;
    }
    while (x / 2 > 0) {
        x /= 2;
        steps *= 2;
    }
    for (int k = 0; k < steps; ++k) {
        const double level = 1.0 - static_cast<double>(k) / steps;
        const double p = d * view.getVerticalZoom() * level;
        const auto upper = static_cast<int>(centre - p);
        const auto lower = static_cast<int>(centre + p);
        if (upper > top - textHeight) out.push_back({ text(level, false), upper });
        if (lower < bottom + textHeight) out.push_back({ text(level, true), lower });
    }
}

}  // namespace

PAudioScaleView::PAudioScaleView() : UView(URect(0, 0, 0, 0), nullptr) {
    updateClientRect();
}

PAudioScaleView::PAudioScaleView(const URect& frame, int lanes, UScale* zoom, UScrollValue* scroll, std::int32_t mode)
    : UView(frame, nullptr), laneCount(lanes < 1 ? 1 : lanes), scaleMode(mode) {
    updateClientRect();
    if (zoom) {
        zoom->retain();
        zoomScale.reset(zoom);
        zoom->addDependent(this);
        verticalZoom = zoom->getFactor();
    }
    if (scroll) {
        scroll->retain();
        scrollValue.reset(scroll);
    }
}

PAudioScaleView::~PAudioScaleView() {
    if (zoomScale) zoomScale->removeDependent(this);
}

void PAudioScaleView::updateClientRect() {
    const URect& frame = getFrame();
    setClientRectField(URect(clientInset, clientInset, std::max(clientInset, frame.getWidth() - clientInset),
                             std::max(clientInset, frame.getHeight() - clientInset)));
}

UValue* PAudioScaleView::getShowValue() {
    if (!showValue) {
        showValue.reset(new UValue);
        showValue->setValue(1);
    }
    return showValue.get();
}

void PAudioScaleView::setScaleMode(std::int32_t mode) {
    if (mode == scaleMode) return;
    scaleMode = mode;
    redraw();
}

void PAudioScaleView::update(CmObject* sender, FChangeMessage message) {
    if (!zoomScale || sender != zoomScale.get()) return UView::update(sender, message);
    if (zoomScale->getFactor() == verticalZoom) return;
    verticalZoom = zoomScale->getFactor();
    redraw();
}

bool PAudioScaleView::layoutSubviews(const URect& oldClientRect) {
    const bool result = UView::layoutSubviews(oldClientRect);
    if (oldClientRect.getHeight() != getClientRect().getHeight()) redraw();
    return result;
}

// ---- Marks ---------------------------------------------------------------------------------

std::string PAudioScaleView::unitText() const {
    if (scaleMode == percentMode) return getTranslatedString(&scaleViewPercent);
    if (scaleMode == decibelMode) return getTranslatedString(&scaleViewDecibels);
    return {};
}

std::string PAudioScaleView::levelText(double level) const {
    CmText text;
    if (scaleMode == percentMode) {
        UFloatValue percent(0.0f, 100.0f);
        percent.setDecimals(0);
        percent.setNormalized(static_cast<float>(level));
        percent.toString(text);
    } else {
        PDbDisplayValue decibels;
        decibels.setNormalized(static_cast<float>(level));
        decibels.toString(text);
    }
    return text.getChars();
}

std::vector<PAudioScaleView::Mark> PAudioScaleView::collectMarks(int textHeight) const {
    std::vector<Mark> marks;
    if (scaleMode != percentMode && scaleMode != decibelMode) return marks;
    const int lane = (getHeight() - bottomMargin - topMargin) / laneCount;
    const int scroll = scrollValue ? scrollValue->getValue() : 0;
    const std::string minus = getTranslatedString(&scaleViewMinus);
    auto text = [&](double level, bool below) {
        const std::string shown = levelText(level);
        return below && scaleMode == percentMode ? minus + shown : shown;
    };
    for (int i = 0; i < laneCount; ++i)
        scaleViewLaneMarks(*this, topMargin + i * lane, lane, scroll, textHeight, marks, text);
    return marks;
}

// ---- Drawing -------------------------------------------------------------------------------

bool PAudioScaleView::drawContent(const URect& updateRect) {
    UView::drawContent(updateRect);
    UScheme* scheme = getScheme();
    if (!scheme) return true;
    UDrawPort port(this);
    port.enterFrameCoordinates();
    scheme->drawRaisedBevel(&port, URect(0, 0, getFrame().getWidth(), getFrame().getHeight()));
    return true;
}

bool PAudioScaleView::drawSubviews(const URect& updateRect) {
    UScheme* scheme = getScheme();
    const std::string unit = unitText();
    if (scheme && (scaleMode == percentMode || scaleMode == decibelMode)) {
        UFont font = scheme->getFont(labelFontIndex);
        font.setColor(UColor(scaleViewBlack));
        UDrawPort measure(this);
        measure.setFont(font);
        URect bounds;
        measure.getTextBounds("100", &bounds);
        const int textHeight = bounds.getHeight();
        const bool unitOnTop = topMargin > textHeight;
        if (unitOnTop) drawTopArea(measure, unit);
        const int lane = (getHeight() - bottomMargin - topMargin) / laneCount;
        const int scroll = scrollValue ? scrollValue->getValue() : 0;
        const std::string minus = getTranslatedString(&scaleViewMinus);
        auto text = [&](double level, bool below) {
            const std::string shown = levelText(level);
            return below && scaleMode == percentMode ? minus + shown : shown;
        };
        for (int i = 0; i < laneCount; ++i) {
            const int top = topMargin + i * lane;
            const bool last = i == laneCount - 1;
            UDrawPort port(this);
            port.setFont(font);
            port.setClipRect(URect(0, top, getWidth(), top + lane + (last ? 1 : 0)));
            port.setPenColorIndex(laneLineColor);
            if (i > 0) {
                port.moveTo(UPoint(0, top));
                port.lineTo(UPoint(getWidth(), top));
            }
            if (last) {
                port.moveTo(UPoint(0, top + lane));
                port.lineTo(UPoint(getWidth(), top + lane));
            }
            std::vector<Mark> marks;
            scaleViewLaneMarks(*this, top, lane, scroll, textHeight, marks, text);
            for (const Mark& mark : marks) drawLevelMark(port, mark, textHeight, unitOnTop ? std::string() : unit);
        }
    }
    return UView::drawSubviews(updateRect);
}

void PAudioScaleView::drawTopArea(UDrawPort& port, const std::string& unit) {
    if (unit.empty()) return;
    const URect area(0, 0, getWidth(), topMargin - 2);
    if (UScheme* scheme = getScheme()) scheme->drawRaisedBox(&port, area);
    UFont font = port.getFont();
    font.setColor(UColor(scaleViewWhite));
    port.setFont(font);
    port.drawTextInRect(unit.c_str(), URect(area.left + 1, area.top + 1, area.right + 1, area.bottom + 1),
                        scaleViewLeftAligned, 0);
    font.setColor(UColor(scaleViewBlack));
    port.setFont(font);
    port.drawTextInRect(unit.c_str(), area, scaleViewLeftAligned, 0);
}

void PAudioScaleView::drawLevelMark(UDrawPort& port, const Mark& mark, int textHeight, const std::string& unit) {
    const int width = getWidth();
    port.setPenColorIndex(scaleViewWhite);
    port.moveTo(UPoint(width - 4, mark.y + 1));
    port.lineTo(UPoint(width + 1, mark.y + 1));
    port.setPenColorIndex(laneLineColor);
    port.moveTo(UPoint(width - tickLength, mark.y));
    port.lineTo(UPoint(width, mark.y));
    UFont font = port.getFont();
    auto embossed = [&](const char* text, URect rect) {
        font.setColor(UColor(scaleViewWhite));
        port.setFont(font);
        port.drawTextInRect(text, URect(rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1),
                            scaleViewRightAligned, 1);
        font.setColor(UColor(scaleViewBlack));
        port.setFont(font);
        port.drawTextInRect(text, rect, scaleViewRightAligned, 1);
    };
    URect rect(0, mark.y - textHeight / 2, width - tickLength, mark.y - textHeight / 2 + textHeight);
    embossed(mark.text.c_str(), rect);
    if (unit.empty()) return;
    rect = URect(rect.left, rect.top + textHeight - 4, rect.right, rect.bottom + textHeight - 4);
    embossed(unit.c_str(), rect);
}

// ---- Mouse and menus -----------------------------------------------------------------------

void PAudioScaleView::trackMouseArea(int y) {
    if (topMargin > 0 && y <= topMargin) {
        if (mouseArea != topArea) setCursor(nullptr);
        mouseArea = topArea;
    } else if (bottomMargin > 0 && y > getHeight() - bottomMargin) {
        if (mouseArea != noArea) setCursor(nullptr);
        mouseArea = noArea;
    } else if (scrollValue && scrollValue->getMax() != scrollValue->getMin()) {
        if (mouseArea != dragArea) setCursor(UCursorCache::getCursorForId(dragCursorId));
        mouseArea = dragArea;
    }
}

bool PAudioScaleView::mouseEntered(const UPoint& point) {
    trackMouseArea(point.y);
    return true;
}

bool PAudioScaleView::mouseMoved(const UPoint& point) {
    trackMouseArea(point.y);
    return true;
}

bool PAudioScaleView::mouseExited(const UPoint&) {
    mouseArea = noArea;
    return true;
}

bool PAudioScaleView::mouseDown(const UPoint& point) {
    UController* controller = UController::get();
    if (controller && controller->getClickButton() != 0 && !(controller->getClickButton() & UController::leftButton))
        return false;
    if (mouseArea == topArea) showModeMenu();
    if (mouseArea == dragArea) dragToScroll(point);
    return true;
}

void PAudioScaleView::showModeMenu() {
    FSharedHolder<UMenu> menu(new UMenu(getTranslatedString(&scaleViewNoTitle)));
    menu->appendItem(getTranslatedString(&scaleViewPercent), percentTag, this);
    menu->appendItem(getTranslatedString(&scaleViewDecibels), decibelTag, this);
    if (showValue) {
        menu->appendItem("-", 0, nullptr);
        menu->appendItem(getTranslatedString(&scaleViewHide), hideTag, this);
    }
    UPoint at(0, topMargin);
    localToScreen(at);
    std::int32_t tag = -1;
    const int checked = scaleMode == percentMode || scaleMode == decibelMode ? scaleMode : -1;
    if (menu->trackPopup(at, checked, &tag, 0) < 0) return;
    FMessage command(menuCommandMessage);
    command.addIntAttribute(tagAttribute, tag);
    handleMessage(&command);
}

// The view and its window stay while the pointer is tracked; the drag ends when the window goes.
void PAudioScaleView::dragToScroll(const UPoint& press) {
    UController* controller = UController::get();
    win::WindowSystem* system = win::WindowSystem::get();
    UWindow* window = getWindow();
    if (!controller || !system || !window || !scrollValue) return;
    FSharedHolder<PAudioScaleView> self(this);
    retain();
    FSharedHolder<UWindow> keptWindow(window);
    window->retain();
    FSharedHolder<UScrollValue> scroll(scrollValue.get());
    scroll->retain();
    const int startValue = scroll->getValue();
    int lastY = press.y;
    while (controller->getMouseButtons() != 0 && !controller->isQuitting() && getWindow() == window) {
        system->waitForInput(scaleViewPollMilliseconds);
        controller->processPendingMessages();
        if (getWindow() != window) break;
        UPoint at;
        getMousePosition(at);
        if (at.y == lastY) continue;
        lastY = at.y;
        scroll->userSetValue(startValue + (press.y - at.y));
    }
}

int PAudioScaleView::handleMessage(FMessage* message) {
    if (message->isId(contextMenuMessage)) {
        auto* menu = dynamic_cast<GContextMenu*>(message->getObjectAttribute(contextMenuAttribute));
        if (!menu) return 0;
        UMenuItem* percent = menu->addItem(getTranslatedString(&scaleViewPercent), percentTag, this);
        UMenuItem* decibels = menu->addItem(getTranslatedString(&scaleViewDecibels), decibelTag, this);
        if (scaleMode == percentMode && percent) percent->setChecked(true);
        if (scaleMode == decibelMode && decibels) decibels->setChecked(true);
        if (showValue) {
            menu->addItem("-", 0, nullptr);
            menu->addItem(getTranslatedString(&scaleViewHide), hideTag, this);
        }
        return 1;
    }
    if (!message->isId(menuCommandMessage)) return UView::handleMessage(message);
    const std::int32_t tag = message->getIntAttribute(tagAttribute);
    if (tag == percentTag || tag == decibelTag) {
        setScaleMode(tag);
        return 1;
    }
    if (tag == hideTag && showValue) {
        showValue->userSetValue(0);
        return 1;
    }
    return 0;
}
