#include "sync/TransportWindowBuilder.h"

#include "collect/UTranslationRecord.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UTextEdit.h"
#include "gui/controls/UTextSwitch.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPoint.h"
#include "gui/geometry/URect.h"
#include "gui/resources/UBitmap.h"
#include "sync/TransportPanelPiece.h"
#include "sync/TransportWindow.h"
#include "transport/TTimeControl.h"
#include "transport/TransportDevice.h"

#include <string>

namespace {

constexpr int transportPanelLargeFontIndex { 6 };
constexpr int transportPanelSmallFontIndex { 4 };
constexpr int transportPanelMediumFontIndex { 5 };
constexpr int transportPanelMenuFontIndex { 3 };
// The panel's text colour (16-bit channels).
constexpr std::uint16_t transportPanelTextRed { 0xd600 };
constexpr std::uint16_t transportPanelTextGreen { 0xeb00 };
constexpr std::uint16_t transportPanelTextBlue { 0xef00 };
// The displays' ground under that text.
constexpr std::uint16_t transportPanelGroundRed { 0x1800 };
constexpr std::uint16_t transportPanelGroundGreen { 0x1a00 };
constexpr std::uint16_t transportPanelGroundBlue { 0x1e00 };
constexpr int transportPanelSliderHorizontal { 0 };
constexpr int transportPanelMarkersPerRow { 4 };
constexpr int transportPanelMarkerWidth { 20 };
constexpr int transportPanelMarkerStep { 24 };
constexpr int transportPanelMarkerWindowWidth { 40 };
constexpr int transportPanelNudgeSize { 12 };

UTranslationRecord transportPanelLeftRecord { "Left" };
UTranslationRecord transportPanelRightRecord { "Right" };

// A display or edit of the panel: its font in the panel's text colour on a dark ground.
template <class Display>
Display* transportPanelDressed(Display* display, const UFont& font) {
    display->setFont(font);
    display->setBackground(
        UBrush(UColor(transportPanelGroundRed, transportPanelGroundGreen, transportPanelGroundBlue)));
    return display;
}

UFont transportPanelFont(int index) {
    const UScheme* scheme = UScheme::getCurrent();
    UFont font = scheme ? scheme->getFont(index) : UFont();
    font.setColor(UColor(transportPanelTextRed, transportPanelTextGreen, transportPanelTextBlue));
    return font;
}

// "L", "R", then 3 to 8: the first letters of the translated locator names.
std::string transportPanelMarkerLabel(int number) {
    if (number > 2) return std::to_string(number);
    const char* name = getTranslatedString(number == 1 ? &transportPanelLeftRecord : &transportPanelRightRecord);
    return name && *name ? std::string(1, name[0]) : std::string();
}

}  // namespace

TransportWindowBuilder::TransportWindowBuilder(TransportWindow& window)
    : window(window),
      large(transportPanelFont(transportPanelLargeFontIndex)),
      small(transportPanelFont(transportPanelSmallFontIndex)),
      medium(transportPanelFont(transportPanelMediumFontIndex)),
      menuFont(transportPanelFont(transportPanelMenuFontIndex)) {
}

void TransportWindowBuilder::build() {
    const std::int32_t parts = window.getVisibleParts();
    if (parts == TransportWindow::buttonsOnly) return buildButtonsOnly();
    if (parts == TransportWindow::timeDisplayOnly) return buildTimeDisplayOnly();
    buildSections();
}

UValue* TransportWindowBuilder::parameter(std::int32_t id) const {
    TransportDevice* device = window.getDevice();
    return device ? device->getParameter(id) : nullptr;
}

UView* TransportWindowBuilder::addPiece(int left, const URect& source) {
    auto* piece = new TransportPanelPiece(left, TransportWindow::getBitmap(background), source);
    window.addSubview(piece);
    return piece;
}

USwitch* TransportWindowBuilder::deviceSwitch(UView* parent, int x, int y, std::int32_t id, int face, int mode) {
    auto* made = new USwitch(URect(x, y, x + switchWidth, y + switchHeight), parameter(id),
                             TransportWindow::getBitmap(face), static_cast<std::uint16_t>(mode));
    parent->addSubview(made);
    return made;
}

USwitch* TransportWindowBuilder::panelSwitch(UView* parent, const URect& frame, std::int32_t tag, int face,
                                             const char* text) {
    UBitmap* bitmap = TransportWindow::getBitmap(face);
    USwitch* made = nullptr;
    if (text) {
        auto* textSwitch = new UTextSwitch(frame, bitmap, text, USwitch::momentary);
        textSwitch->setFont(small);
        made = textSwitch;
    } else {
        made = new USwitch(frame, bitmap, USwitch::momentary);
    }
    made->setClient(&window, tag);
    parent->addSubview(made);
    return made;
}

void TransportWindowBuilder::addPositionAndFormat(UView* parent, const URect& position, const URect& format) {
    auto* display =
        transportPanelDressed(new TTimeControl(position, 0, parameter(TransportDevice::tagPosition)), large);
    parent->addSubview(display);
    window.positionDisplay = display;
    parent->addSubview(transportPanelDressed(
        new UOptionMenu(format, 0, parameter(TransportDevice::tagDisplayFormat), nullptr, -1), menuFont));
}

// Return to zero and go to end are the panel's own switches; the others the device's values.
void TransportWindowBuilder::addTransportRow(UView* parent, int left, int top, int gap) {
    struct Button {
        std::int32_t id;
        int face;
        int mode;
    };
    static constexpr Button row[] = {
        { TransportWindow::returnToZeroTag, returnToZeroFace, USwitch::momentary },
        { TransportDevice::tagRewind, rewindFace, USwitch::toggle },
        { TransportDevice::tagForward, forwardFace, USwitch::toggle },
        { TransportWindow::gotoEndTag, gotoEndFace, USwitch::momentary },
        { TransportDevice::tagStop, stopFace, USwitch::setOn },
        { TransportDevice::tagStart, startFace, USwitch::setOn },
        { TransportDevice::tagRecord, recordFace, USwitch::toggle },
    };
    int x = left;
    for (const Button& button : row) {
        if (button.mode == USwitch::momentary)
            panelSwitch(parent, URect(x, top, x + switchWidth, top + switchHeight), button.id, button.face, nullptr);
        else
            deviceSwitch(parent, x, top, button.id, button.face, button.mode);
        x += switchWidth + gap;
    }
}

void TransportWindowBuilder::buildButtonsOnly() {
    addTransportRow(&window, buttonsMargin, buttonsMargin, 0);
    window.sizeToFitSubviews(buttonsMargin, buttonsMargin);
}

void TransportWindowBuilder::buildTimeDisplayOnly() {
    UView* piece = addPiece(0, URect(timeDisplayLeft, timeDisplayTop, timeDisplayRight, timeDisplayBottom));
    const int width = timeDisplayRight - timeDisplayLeft;
    const int height = timeDisplayBottom - timeDisplayTop;
    addPositionAndFormat(piece, URect(4, 4, width - 60, height - 4), URect(width - 56, 4, width - 4, height - 4));
    window.sizeToFitSubviews(0, 0);
}

void TransportWindowBuilder::buildSections() {
    int x = 0;
    auto place = [&](int cut) {
        UView* piece = addPiece(x, URect(cuts[cut], 0, cuts[cut + 1], panelHeight));
        x += cuts[cut + 1] - cuts[cut];
        return piece;
    };
    place(0);
    for (int part = 0; part < TransportWindow::partCount; ++part)
        if (window.isPartVisible(part)) buildSection(part, place(part + 1));
    place(TransportWindow::partCount + 1);
    window.sizeToFitSubviews(0, 0);
}

void TransportWindowBuilder::buildSection(int part, UView* section) {
    switch (part) {
    case TransportWindow::locators: return buildLocators(section);
    case TransportWindow::prePostRoll: return buildPrePostRoll(section);
    case TransportWindow::mainTransport: return buildMainTransport(section);
    case TransportWindow::masterSync: return buildMasterSync(section);
    default: return buildMarker(section);
    }
}

void TransportWindowBuilder::buildLocators(UView* section) {
    deviceSwitch(section, 4, 4, TransportDevice::tagCycle, cycleFace, USwitch::toggle);
    deviceSwitch(section, 30, 4, TransportDevice::tagAutoPunchIn, punchInFace, USwitch::toggle);
    deviceSwitch(section, 56, 4, TransportDevice::tagAutoPunchOut, punchOutFace, USwitch::toggle);
    auto* left = new TTimeControl(URect(4, 22, 131, 38), 0, parameter(TransportDevice::tagLeftLocator));
    auto* right = new TTimeControl(URect(4, 40, 131, 56), 0, parameter(TransportDevice::tagRightLocator));
    for (TTimeControl* display : { left, right }) section->addSubview(transportPanelDressed(display, small));
    window.leftDisplay = left;
    window.rightDisplay = right;
}

void TransportWindowBuilder::buildPrePostRoll(UView* section) {
    int top = 22;
    for (const std::int32_t id : { TransportDevice::tagPreRoll, TransportDevice::tagPostRoll }) {
        section->addSubview(
            transportPanelDressed(new UTextEdit(URect(4, top, 44, top + 16), 0, parameter(id), nullptr), small));
        top += 18;
    }
}

// The position display sits in the background's well, the switches under it,
// the slider and the nudge switches at the bottom.
void TransportWindowBuilder::buildMainTransport(UView* section) {
    const int wellLeft = timeDisplayLeft - cuts[TransportWindow::mainTransport + 1];
    const int wellRight = timeDisplayRight - cuts[TransportWindow::mainTransport + 1];
    addPositionAndFormat(section, URect(wellLeft + 4, timeDisplayTop + 2, wellRight - 58, timeDisplayBottom - 2),
                         URect(wellRight - 54, timeDisplayTop + 2, wellRight - 2, timeDisplayBottom - 2));
    addTransportRow(section, wellLeft, timeDisplayBottom + 2, 2);
    const int bottom = panelHeight - 2;
    auto* slider = new UBitmapSlider(URect(4, bottom - transportPanelNudgeSize, 176, bottom),
                                     transportPanelSliderHorizontal, parameter(TransportDevice::tagPosition),
                                     TransportWindow::getBitmap(sliderHandle), nullptr, UPoint());
    slider->setDefaultValue(0);
    section->addSubview(slider);
    auto* down = new USwitch(URect(180, bottom - transportPanelNudgeSize, 180 + transportPanelNudgeSize, bottom),
                             parameter(TransportDevice::tagNudgeDown), TransportWindow::getBitmap(nudgeDownFace),
                             USwitch::momentary);
    auto* up = new USwitch(URect(194, bottom - transportPanelNudgeSize, 194 + transportPanelNudgeSize, bottom),
                           parameter(TransportDevice::tagNudgeUp), TransportWindow::getBitmap(nudgeUpFace),
                           USwitch::momentary);
    section->addSubview(down);
    section->addSubview(up);
}

void TransportWindowBuilder::buildMasterSync(UView* section) {
    deviceSwitch(section, 4, 4, TransportDevice::tagSyncOnline, syncFace, USwitch::toggle);
    section->addSubview(transportPanelDressed(
        new UTextDisplay(URect(30, 4, 89, 20), 0, parameter(TransportDevice::tagStatus), nullptr), medium));
    section->addSubview(transportPanelDressed(
        new UTextEdit(URect(4, 22, 44, 38), 0, parameter(TransportDevice::tagTempo), nullptr), medium));
    section->addSubview(transportPanelDressed(
        new UTextEdit(URect(48, 22, 89, 38), 0, parameter(TransportDevice::tagSignature), nullptr), medium));
    deviceSwitch(section, 4, 40, TransportDevice::tagMetronome, metronomeFace, USwitch::toggle);
    deviceSwitch(section, 30, 40, TransportDevice::tagMastertrack, masterTrackFace, USwitch::toggle);
}

void TransportWindowBuilder::buildMarker(UView* section) {
    for (int index = 0; index < 2 * transportPanelMarkersPerRow; ++index) {
        const int x = 4 + (index % transportPanelMarkersPerRow) * transportPanelMarkerStep;
        const int y = 4 + (index / transportPanelMarkersPerRow) * 18;
        panelSwitch(section, URect(x, y, x + transportPanelMarkerWidth, y + switchHeight),
                    TransportWindow::firstMarkerTag + index, markerFace, transportPanelMarkerLabel(index + 1).c_str());
    }
    panelSwitch(section, URect(4, 40, 4 + transportPanelMarkerWindowWidth, 40 + switchHeight),
                TransportWindow::markerWindowTag, markerWindowFace, nullptr);
}
