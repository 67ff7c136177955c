#include "mixerwindows/ZSPEqDisplay.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MEqBandFilter.h"
#include "gui/application/UController.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UValue.h"
#include "transport/TGTransport.h"
#include "zspmixer/ZSPFreqValue.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

TARVEX_DEFINE_CLASS(ZSPEqDisplay, UView, 0)

namespace {

constexpr int curveMaxValue { 32767 };
constexpr int curveCentreValue { 16383 };
constexpr double fallbackRate { 44100.0 };
// The model's ranges: those of the engine's equaliser.
constexpr double lowestWidth { 0.33 };
constexpr double widthScale { 36.0 };
constexpr double gainRangeDb { 24.0 };
constexpr int curvePeakType { 1 };
// dB / 24, as the curve's y counts it.
constexpr double curveScale { 0.8333333 };
// Below this (after the square root) the curve leaves a gap rather than run along the bottom.
constexpr double gapBelow { -1.05 };
constexpr int qNearSquared { 50 };
constexpr double qDistance { 60.0 };
constexpr int handleFrameColour { 0 };

int curveSign(double v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

UValue* controlValue(UControl* control) {
    return control != nullptr ? control->getValueObject() : nullptr;
}

bool switchIsOn(UControl* control) {
    const UValue* value = controlValue(control);
    return value != nullptr && value->getValue() != 0;
}

// The magnitude at fraction a of a table's entries, interpolated; the last entry alone at its end.
double magnitudeAt(const std::vector<std::complex<double>>& table, double a) {
    const int last = static_cast<int>(table.size()) - 1;
    if (a >= last) return std::abs(table[static_cast<std::size_t>(last)]);
    const int i = std::max(0, static_cast<int>(a));
    const double t = a - i;
    return std::abs(table[static_cast<std::size_t>(i)]) * (1.0 - t) +
           std::abs(table[static_cast<std::size_t>(i) + 1]) * t;
}

}  // namespace

ZSPEqDisplay::ZSPEqDisplay(const URect& frame, UBitmap* bitmap, UControl* masterSwitch,
                           const std::array<Band, bandCount>& strip)
    : UView(frame, ""), background(bitmap), master(masterSwitch), bands(strip) {
    if (background != nullptr) background->retain();
    setUpAxes();
}

ZSPEqDisplay::~ZSPEqDisplay() {
    if (background != nullptr) background->release();
}

void ZSPEqDisplay::setUpAxes() {
    middle = getHeight() / 2 - 3;
    points = std::max(getWidth() - 23, 2);
    const double span = points - 1;
    k = (highestFrequency - lowestFrequency) / (span * span * span);
    curve.assign(static_cast<std::size_t>(points), middle);
}

void ZSPEqDisplay::setTypeValue(int band, UValue* type) {
    if (band >= 0 && band < bandCount) bands[static_cast<std::size_t>(band)].type = type;
}

double ZSPEqDisplay::xToFrequency(int x) const {
    if (x <= leftMargin) return lowestFrequency;
    const double d = x - leftMargin;
    return lowestFrequency + k * d * d * d;
}

int ZSPEqDisplay::frequencyToX(double frequency) const {
    return leftMargin + static_cast<int>(std::cbrt(std::max(frequency - lowestFrequency, 0.0) / k));
}

int ZSPEqDisplay::gainToY(int gain) const {
    const double c = (gain - curveCentreValue) / static_cast<double>(curveCentreValue);
    const double d = curveSign(c) * std::sqrt(std::abs(c));
    return middle - static_cast<int>(d * (middle - 5) + 0.5);
}

int ZSPEqDisplay::yToGain(int y) const {
    const double t = (middle - y) / static_cast<double>(middle - 5);
    return static_cast<int>((curveSign(t) * t * t + 1.0) * curveCentreValue + 0.5);
}

int ZSPEqDisplay::distanceToQ(int dx, int dy) {
    const int squared = dx * dx + dy * dy;
    if (squared <= qNearSquared) return curveMaxValue;
    const double d = std::sqrt(static_cast<double>(squared)) / qDistance;
    return d > 1.0 ? 0 : static_cast<int>((1.0 - d) * curveMaxValue + 0.5);
}

double ZSPEqDisplay::sampleRate() const {
    const TGTransport* transport = TGTransport::get();
    const double rate = transport != nullptr ? transport->getSampleRate() : 0.0;
    return rate > 0.0 ? rate : fallbackRate;
}

bool ZSPEqDisplay::masterOn() const {
    return switchIsOn(master);
}

int ZSPEqDisplay::bandType(int band) const {
    const UValue* type = bands[static_cast<std::size_t>(band)].type;
    return type != nullptr ? type->getValue() : curvePeakType;
}

void ZSPEqDisplay::recompute() {
    std::vector<double> magnitude(static_cast<std::size_t>(points), 1.0);
    const double nyquist = sampleRate() / 2.0;
    for (int b = 0; b < bandCount; ++b) {
        handles[static_cast<std::size_t>(b)].shown = false;
        if (switchIsOn(bands[static_cast<std::size_t>(b)].on)) multiplyBand(b, nyquist, magnitude);
    }
    toCurve(magnitude, nyquist);
    invalidate();
}

void ZSPEqDisplay::multiplyBand(int b, double nyquist, std::vector<double>& magnitude) {
    const Band& band = bands[static_cast<std::size_t>(b)];
    const auto* frequencyValue = dynamic_cast<const ZSPFreqValue*>(controlValue(band.frequency));
    const double f =
        frequencyValue != nullptr ? std::min<double>(frequencyValue->getFrequency(), nyquist) : lowestFrequency;
    const UValue* gainValue = controlValue(band.gain);
    const UValue* qValue = controlValue(band.q);
    const int g = gainValue != nullptr ? gainValue->getValue() : curveCentreValue;
    const int q = qValue != nullptr ? qValue->getValue() : 0;
    Handle& handle = handles[static_cast<std::size_t>(b)];
    handle.shown = true;
    handle.at = UPoint(frequencyToX(f), gainToY(g));

    const double rate = sampleRate();
    MEqBandFilter model(MEqBandFilter::bandOrder, MEqBandFilter::bandOrder);
    model.setWidthRange(lowestWidth, widthScale);
    model.setGainRange(-gainRangeDb, gainRangeDb);
    model.setSampleRate(rate);
    model.setBand(bandType(b), static_cast<float>(f), static_cast<float>((g / double(curveMaxValue) - 0.5) * 8.0),
                  static_cast<float>((lowestWidth + (widthScale - lowestWidth) * q / curveMaxValue) / widthScale));
    std::vector<std::complex<double>> low(static_cast<std::size_t>(points));
    std::vector<std::complex<double>> high(static_cast<std::size_t>(points));
    double smallest = 0.0, largest = 0.0;
    model.getResponse(low.data(), lowestFrequency / rate, tableSplit / rate, points, smallest, largest);
    model.getResponse(high.data(), tableSplit / rate, highestFrequency / rate, points, smallest, largest);
    const double span = points - 1;
    for (int j = 0; j < points; ++j) {
        const double F = double(j) * j * j * k + lowestFrequency;
        const double m = F < tableSplit
                             ? magnitudeAt(low, (F - lowestFrequency) * span / (tableSplit - lowestFrequency))
                             : magnitudeAt(high, (F - tableSplit) * span / (highestFrequency - tableSplit));
        magnitude[static_cast<std::size_t>(j)] *= m;
    }
}

void ZSPEqDisplay::toCurve(const std::vector<double>& magnitude, double nyquist) {
    const int nyquistIndex = static_cast<int>(std::cbrt((nyquist - lowestFrequency) / k));
    const int half = middle - 5;
    for (int j = 0; j < points; ++j) {
        double& entry = curve[static_cast<std::size_t>(j)];
        if (j > nyquistIndex) {
            entry = beyondNyquist;
            continue;
        }
        double r = std::log10(magnitude[static_cast<std::size_t>(j)]) * curveScale;
        r = curveSign(r) * std::sqrt(std::abs(r));
        if (r > 1.0)
            entry = middle - half;
        else if (r < gapBelow)
            entry = gap;
        else if (r < -1.0)
            entry = middle + half;
        else
            entry = static_cast<int>(middle - r * half + 0.5);
    }
}

bool ZSPEqDisplay::drawSubviews(const URect&) {
    if (!isInWindow()) return true;
    UDrawPort port(this);
    if (background != nullptr) port.drawBitmapInRect(background, getFrame(), URect(getWidth(), getHeight()), 4);
    drawCurve(port);
    drawHandles(port);
    return true;
}

void ZSPEqDisplay::drawCurve(UDrawPort& port) const {
    port.setPenColorIndex(masterOn() ? curveColour : curveOffColour);
    port.moveTo(UPoint(leftMargin, static_cast<int>(curve[0])));
    for (int j = 1; j < points; ++j) {
        const double entry = curve[static_cast<std::size_t>(j)];
        if (entry <= gap)
            port.moveTo(UPoint(leftMargin + j, 2 * middle - 5));
        else
            port.lineTo(UPoint(leftMargin + j, static_cast<int>(entry)));
    }
}

void ZSPEqDisplay::drawHandles(UDrawPort& port) const {
    const int fill = masterOn() ? handleColour : handleOffColour;
    for (int b = 0; b < bandCount; ++b) {
        const Handle& handle = handles[static_cast<std::size_t>(b)];
        if (!handle.shown) continue;
        const int x = handle.at.x, y = handle.at.y;
        const URect square(x - 2, y - 2, x + 3, y + 3);
        port.setBrushColorIndex(b == selected ? selectedHandleColour : fill);
        port.fillRect(square);
        port.setPenColorIndex(handleFrameColour);
        port.frameRect(square);
        char number[12] {};
        std::snprintf(number, sizeof number, "%d", b + 1);
        const bool leftOfHandle = getWidth() <= x + 9;
        const URect box = leftOfHandle ? URect(x - 7, y - 3, x - 3, y + 2) : URect(x + 5, y - 3, x + 9, y + 2);
        port.drawTextInRect(number, box, UPhysicalDrawDevice::alignLeft, 0);
    }
}

int ZSPEqDisplay::handleMessage(FMessage* message) {
    if (message != nullptr && message->getId() == contextMenuMessage) return 1;
    return UView::handleMessage(message);
}

int ZSPEqDisplay::regionOf(double frequency) const {
    for (int b = 0; b < bandCount; ++b)
        if (frequency < regionTops[b]) return b;
    return bandCount - 1;
}

int ZSPEqDisplay::nearestHandle(const UPoint& point, int* squaredDistance) const {
    int nearest = -1, best = 0;
    for (int b = 0; b < bandCount; ++b) {
        const Handle& handle = handles[static_cast<std::size_t>(b)];
        if (!handle.shown) continue;
        const int dx = handle.at.x - point.x, dy = handle.at.y - point.y;
        if (nearest < 0 || dx * dx + dy * dy < best) {
            nearest = b;
            best = dx * dx + dy * dy;
        }
    }
    if (squaredDistance != nullptr) *squaredDistance = best;
    return nearest;
}

// The region's band, or else the nearest band without a handle: first towards the side of
// the region the point lies in (the lower half and the last band look down first), then
// alternating outwards.
int ZSPEqDisplay::freeBandAt(const UPoint& point) const {
    const int region = regionOf(xToFrequency(point.x));
    if (!handles[static_cast<std::size_t>(region)].shown) return region;
    const int bottom = region == 0 ? leftMargin : frequencyToX(regionTops[region - 1]);
    const int top = frequencyToX(regionTops[region]);
    const bool lowerHalf = point.x * 2 < bottom + top;
    const int first = region == bandCount - 1 || lowerHalf ? -1 : 1;
    for (int distance = 1; distance < bandCount; ++distance) {
        for (const int direction : { first, -first }) {
            const int b = region + direction * distance;
            if (b >= 0 && b < bandCount && !handles[static_cast<std::size_t>(b)].shown) return b;
        }
    }
    return -1;
}

bool ZSPEqDisplay::mouseDown(const UPoint& point) {
    UController* controller = UController::get();
    const int button = controller != nullptr ? controller->getClickButton() : UController::leftButton;
    int squared = 0;
    const int nearest = nearestHandle(point, &squared);
    if (nearest >= 0 && squared < handleHitSquared) {
        if (controller != nullptr && controller->isDoubleClick()) {
            if (UValue* on = controlValue(bands[static_cast<std::size_t>(nearest)].on)) on->userSetValue(0);
            recompute();
            return true;
        }
        selected = nearest;
    } else {
        const int free = (button & UController::leftButton) ? freeBandAt(point) : -1;
        if (free < 0) return true;
        selected = free;
        handles[static_cast<std::size_t>(free)] = Handle { true, point };
    }
    UPressTracker tracker(this);
    drag(tracker);
    return true;
}

bool ZSPEqDisplay::mouseUp(const UPoint&) {
    selected = -1;
    invalidate();
    return true;
}

// The values stay retained for the drag: a window closed meanwhile takes the strip's
// controls with it, but the channel's values are still let go of.
void ZSPEqDisplay::drag(UPressTracker& tracker) {
    const Band& band = bands[static_cast<std::size_t>(selected)];
    std::array<FSharedHolder<UValue>, 4> held;
    std::size_t count = 0;
    for (UControl* control : { band.q, band.gain, band.frequency, band.on }) {
        if (UValue* value = controlValue(control)) {
            value->retain();
            held[count++].reset(value);
            takeForEdit(*value);
        }
    }
    const int modifiers = tracker.getModifiers();
    UController* controller = UController::get();
    bool lastOn = switchIsOn(band.on);
    UPoint previous;
    bool first = true;
    do {
        const UPoint pointer = tracker.getMouse();
        if (!first && pointer.equals(previous)) continue;
        int buttons = controller != nullptr ? controller->getMouseButtons() : 0;
        if (first && buttons == 0 && controller != nullptr) buttons = controller->getClickButton();
        dragStep(pointer, modifiers, buttons, lastOn);
        recompute();
        previous = pointer;
        first = false;
    } while (tracker.waitAndPaint());
    for (std::size_t i = 0; i < count; ++i) {
        held[i]->unlockUserEdit();
        if (auto* frequency = dynamic_cast<ZSPFreqValue*>(held[i].get()))
            frequency->userSetFloat(frequency->getFloat());
    }
    selected = -1;
    if (!tracker.isWindowGone()) recompute();
}

// Set once more as they are, under the lock; a frequency as itself, not as its whole-numbered position.
void ZSPEqDisplay::takeForEdit(UValue& value) {
    value.lockUserEdit();
    if (auto* frequency = dynamic_cast<ZSPFreqValue*>(&value))
        frequency->userSetFloat(frequency->getFloat());
    else
        value.userSetValue(value.getValue());
}

void ZSPEqDisplay::dragStep(const UPoint& pointer, int modifiers, int buttons, bool& lastOn) {
    const Band& band = bands[static_cast<std::size_t>(selected)];
    const bool shift = modifiers & UController::shiftBit;
    const bool middleButton = buttons & UController::middleButton;
    URect grown(getWidth(), getHeight());
    grown.insetXY(-switchOffMargin, -switchOffMargin);
    const bool on = grown.contains(pointer) || shift || middleButton;
    const auto setFrequency = [&] {
        if (auto* frequency = dynamic_cast<ZSPFreqValue*>(controlValue(band.frequency))) {
            const double hz = std::min(xToFrequency(pointer.x), sampleRate() / 2.0);
            frequency->userSetFloat(frequency->frequencyToPosition(static_cast<float>(hz)));
        }
    };
    const auto setGain = [&] {
        if (UValue* gain = controlValue(band.gain)) gain->userSetValue(gain->constrain(yToGain(pointer.y)));
    };
    if (shift || middleButton) {
        const UPoint& handle = handles[static_cast<std::size_t>(selected)].at;
        if (UValue* q = controlValue(band.q)) q->userSetValue(distanceToQ(handle.x - pointer.x, handle.y - pointer.y));
    } else if ((modifiers & UController::controlBit) || (buttons & UController::rightButton)) {
        setGain();
    } else if (modifiers & UController::altBit) {
        setFrequency();
    } else if (buttons & UController::leftButton) {
        setGain();
        setFrequency();
    }
    if (on != lastOn) {
        if (UValue* onValue = controlValue(band.on)) onValue->userSetValue(on ? 1 : 0);
        lastOn = on;
    }
}
