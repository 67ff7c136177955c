#include "transport/TimeDisplayWindow.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPoint.h"
#include "gui/menus/UMenu.h"
#include "storage/FDefaultPool.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeValue.h"
#include "transport/TimeDisplayDevice.h"
#include "transport/TransportDevice.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(TimeDisplayWindow, UPanel, 0)

namespace {

constexpr std::uint32_t timeDisplayPanelStyle { 0x20CF };
// The display follows all four edges of the panel.
constexpr std::uint32_t followAllEdges { 0xF00 };
constexpr int zoomLeft { 50 };
constexpr int zoomTop { 200 };
constexpr int zoomRight { 550 };
constexpr int zoomBottom { 280 };

int storedWindowSize(const char* key, int fallback) {
    std::int32_t value = fallback;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal())
        defaults->readInt(TimeDisplayWindow::defaultsSection, key, value);
    return value;
}

// The text of the display: it fits its font after each layout, and a right click
// offers the formats.
class TimeDisplayText : public UTextDisplay {
public:
    TimeDisplayText(const URect& frame, TimeDisplayWindow* window)
        : UTextDisplay(frame, 0, nullptr, nullptr), window(window) { }
    bool layoutSubviews(const URect& oldClientRect) override {
        const bool done = UTextDisplay::layoutSubviews(oldClientRect);
        window->fitFont();
        return done;
    }
    bool mouseDown(const UPoint& point) override {
        if (!(getMouseButtons() & UController::rightButton)) return UTextDisplay::mouseDown(point);
        UPoint screen(point);
        localToScreen(screen);
        window->popupFormats(screen);
        return true;
    }

private:
    TimeDisplayWindow* window;
};

}  // namespace

TimeDisplayWindow::TimeDisplayWindow(TimeDisplayDevice* device)
    : UPanel(URect(0, 0, defaultWidth, defaultHeight), timeDisplayPanelStyle,
             device ? device->getNameText().getChars() : TimeDisplayDevice::baseName),
      device(device) {
    setSizeLimits(URect(minimumWidth, minimumHeight, maximumWidth, maximumHeight));
    setZoomRect(URect(zoomLeft, zoomTop, zoomRight, zoomBottom));
    display = new TimeDisplayText(URect(0, 0, defaultWidth, defaultHeight), this);
    display->setAutosizeFlags(followAllEdges);
    if (const UScheme* scheme = UScheme::getCurrent()) {
        // A font given as a whole record keeps its size there: the fitting needs one by name.
        UFont font = scheme->getFont(schemeFontIndex);
        if (font.getFamilyCharset() == UFont::familyCharsetLogFont)
            font = UFont(0, font.getSize(), font.getStyle(), font.getTextMode());
        display->setFont(font);
    }
    addSubview(display);
    setSize(UPoint(std::clamp(storedWindowSize(widthKey, defaultWidth), minimumWidth, maximumWidth),
                   std::clamp(storedWindowSize(heightKey, defaultHeight), minimumHeight, maximumHeight)));
    if (device) device->addDependent(this);
    takeColors();
    showCurrentTime();
    if (TransportDevice* transportDevice = TransportDevice::get()) transportDevice->addShuttleClient(this);
}

TimeDisplayWindow::~TimeDisplayWindow() {
    if (TransportDevice* transportDevice = TransportDevice::get()) transportDevice->removeShuttleClient(this);
    if (device) device->removeDependent(this);
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
        defaults->setInt(defaultsSection, widthKey, getWidth());
        defaults->setInt(defaultsSection, heightKey, getHeight());
    }
}

void TimeDisplayWindow::takeColors() {
    if (!device || !display) return;
    UFont font = display->getFont();
    font.setColor(UColor(static_cast<int>(device->getTextColor())));
    display->setFont(font);
    display->setBackground(UBrush(static_cast<int>(device->getBackColor())));
    display->invalidate();
}

void TimeDisplayWindow::update(CmObject* sender, FChangeMessage message) {
    if (device && sender == device) {
        if (message == 2) {
            device->removeDependent(this);
            device = nullptr;
            return;
        }
        takeColors();
        return;
    }
    UPanel::update(sender, message);
}

int TimeDisplayWindow::handleMessage(FMessage* message) {
    if (message->isNamed(locateMessage)) {
        if (const auto* time = dynamic_cast<const TTime*>(message->getObjectAttribute(timeAttribute))) showTime(*time);
        return 1;
    }
    return UPanel::handleMessage(message);
}

void TimeDisplayWindow::showCurrentTime() {
    const TGTransport* transport = TGTransport::get();
    showTime(transport ? transport->getPosition() : TTime());
}

void TimeDisplayWindow::showTime(const TTime& time) {
    if (!display) return;
    const TGTransport* transport = TGTransport::get();
    const std::int32_t kind = device ? device->getTimeFormat() : TTimeDomain::seconds;
    TTimeDomain domain(kind, transport ? transport->getSampleRate() : TGTransport::defaultSampleRate);
    if (kind == TTimeDomain::musical && transport) domain = transport->getMusicalDomain();
    TTimeValue shown(domain, false);
    shown.setTime(time);
    display->setText(shown.getText().c_str());
    fitFont();
    display->invalidate();
}

void TimeDisplayWindow::fitFont() {
    if (!display || !display->isInWindow()) return;
    CmText text;
    display->getText(text);
    UFont font = display->getFont();
    // Without a face the device keeps the system font, whatever the size.
    if (!font.getFace()) font.setFamily(0);
    font.setSize(getHeight());
    UDrawPort port(display);
    // The display keeps a margin at each side of its text: a text as wide as the window is cut.
    const int room = display->getClientRect().getWidth() - 2 * UTextDisplay::textMargin;
    for (;;) {
        port.setFont(font);
        const int width = port.getTextWidth(text.getChars() ? text.getChars() : "");
        if (width <= room || font.getSize() < smallestFontSize + 1) break;
        font.setSize(font.getSize() - 1);
    }
    display->setFont(font);
}

void TimeDisplayWindow::chooseFormat(std::int32_t kind) {
    if (device) device->setTimeFormat(kind);
    showCurrentTime();
}

void TimeDisplayWindow::popupFormats(const UPoint& screenPoint) {
    UMenu menu;
    for (int kind = 0; kind < TTimeDomain::kindCount; ++kind)
        menu.appendItem(TTimeDomain::getKindName(kind), kind + 1, nullptr);
    std::int32_t tag = 0;
    const int checked = device ? device->getTimeFormat() : -1;
    if (menu.trackPopup(screenPoint, checked, &tag, 0) >= 0 && tag > 0) chooseFormat(tag - 1);
}
