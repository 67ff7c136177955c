#include "audioprocess/analysis/PCurveGridView.h"

#include "audioprocess/analysis/PSpectrumScale.h"
#include "audioprocess/dsp/PConvert.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPoint.h"
#include "gui/application/UController.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPolygon.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(PCurveGridView, MCurveView, 0)

namespace {

UTranslationRecord readoutLeftText { "Left" };
UTranslationRecord readoutRightText { "Right" };
constexpr int gridReadoutFontIndex { 2 };

bool readoutModifierHeld(int bits) {
    UController* controller = UController::get();
    return controller && (controller->pollModifiers() & bits) != 0;
}

bool readoutRightButton() {
    UController* controller = UController::get();
    return controller && (controller->getClickButton() & UController::rightButton) != 0;
}

}  // namespace

PCurveGridView::PCurveGridView() = default;

PCurveGridView::PCurveGridView(const URect& frame, MLinearInterpolator* first, MLinearInterpolator* second)
    : MCurveView(frame, first, 10, 1), curve1(first), curve2(second) {
    if (curve1) curve1->retain();
    if (curve2) curve2->retain();
    noteBase = PConvert::sharedConverter().getBaseFrequency();
    setOptions(0);
}

void PCurveGridView::takeRanges() {
    if (!curve1) return;
    curve1->updateBounds();
    xMin = curve1->getMinX();
    xMax = curve1->getMaxX();
    yMin = curve1->getMinY();
    yMax = curve1->getMaxY();
    if (curve2) {
        curve2->updateBounds();
        yMin = std::min(yMin, curve2->getMinY());
        yMax = std::max(yMax, curve2->getMaxY());
    }
}

void PCurveGridView::paint(UDrawPort& port) {
    drawGrid(port);
    drawCurve(port, curve1.get(), firstCurvePenIndex);
    drawCurve(port, curve2.get(), secondCurvePenIndex);
    if (cursorShown) drawCursor(port);
}

void PCurveGridView::drawDashedLine(UDrawPort& port, const UPoint& from, const UPoint& to) {
    const int length = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    // An odd number of parts of about two pixels, every other one drawn.
    int parts = std::max(1, length / 2);
    if (parts % 2 == 0) ++parts;
    for (int part = 0; part < parts; part += 2) {
        const auto at = [&](int i) {
            return UPoint(from.x + (to.x - from.x) * i / parts, from.y + (to.y - from.y) * i / parts);
        };
        port.moveTo(at(part));
        port.lineTo(at(part + 1));
    }
}

void PCurveGridView::drawGrid(UDrawPort& port) {
    const int width = getWidth();
    const int height = getHeight();
    port.setBrushColorIndex(backgroundIndex);
    port.fillRect(URect(0, 0, width, height));
    port.setPenColorIndex(framePenIndex);
    port.frameRect(URect(0, 0, width, height));
    takeRanges();
    double y = height * 0.1;
    for (int line = 0; line < 9; ++line) {
        drawDashedLine(port, UPoint(0, static_cast<int>(y)), UPoint(width, static_cast<int>(y)));
        y = static_cast<int>(y) + height * 0.1;
    }
    if (!(xMax > xMin)) return;
    const double pixels = width / (xMax - xMin);
    std::vector<PSpectrumScale::Mark> marks;
    if (noteMode)
        marks = PSpectrumScale::noteMarks(xMin, xMax, noteBase, logFrequency);
    else
        marks = logFrequency ? PSpectrumScale::logarithmicMarks(xMin, xMax) : PSpectrumScale::linearMarks(xMin, xMax);
    for (const PSpectrumScale::Mark& mark : marks) {
        const int x = static_cast<int>((mark.x - xMin) * pixels);
        if (x >= 0 && x < width) drawDashedLine(port, UPoint(x, height), UPoint(x, 0));
    }
}

std::vector<double> PCurveGridView::columnLevels(MLinearInterpolator* curve) const {
    const int width = getWidth();
    std::vector<double> levels;
    if (!curve || curve->getPointCount() == 0 || width < 2) return levels;
    levels.reserve(static_cast<std::size_t>(width));
    const double step = (xMax - xMin) / (width - 1);
    const int count = curve->getPointCount();
    int next = 0;
    for (int x = 0; x < width; ++x) {
        const double centre = xMin + x * step;
        double level = curve->getValue(centre);
        // The points ascend in x: each is taken by the column it lies nearest to.
        while (next < count && curve->getPoint(next)->x < centre + step / 2) {
            const MPoint* point = curve->getPoint(next++);
            if (point->x >= centre - step / 2 && point->y > level) level = point->y;
        }
        levels.push_back(level);
    }
    return levels;
}

void PCurveGridView::drawCurve(UDrawPort& port, MLinearInterpolator* curve, int pen) {
    const int height = getHeight();
    if (!(yMax > yMin)) return;
    const std::vector<double> levels = columnLevels(curve);
    if (levels.empty()) return;
    port.setPenColorIndex(pen);
    UPolygon line;
    for (std::size_t x = 0; x < levels.size(); ++x) {
        double row = height - (levels[x] - yMin) * height / (yMax - yMin);
        // Levels of minus infinity lie below the graph.
        if (!std::isfinite(row)) row = height + 1;
        const UPoint point(static_cast<int>(x), static_cast<int>(std::clamp(row, -1.0e6, 1.0e6)));
        if (x == 0)
            line.moveTo(point);
        else
            line.addPoint(point);
    }
    port.drawPolygonLines(line);
}

void PCurveGridView::drawCursor(UDrawPort& port) {
    const int width = getWidth();
    const int height = getHeight();
    port.setPenColorIndex(UColor::Named::red);
    port.frameOval(
        URect(cursorX - cursorRadius, cursorY - cursorRadius, cursorX + cursorRadius, cursorY + cursorRadius));
    const auto tick = [&](UPoint from, UPoint to) {
        port.moveTo(from);
        port.lineTo(to);
    };
    tick(UPoint(cursorX, 0), UPoint(cursorX, cursorTick));
    tick(UPoint(cursorX, height), UPoint(cursorX, height - cursorTick));
    tick(UPoint(0, cursorY), UPoint(cursorTick, cursorY));
    tick(UPoint(width, cursorY), UPoint(width - cursorTick, cursorY));
    port.setBrushColorIndex(backgroundIndex);
    const URect box(width - readoutWidth, 1, width, 15);
    port.fillRect(box);
    port.setPenColorIndex(framePenIndex);
    port.frameRect(box);
    // The text's colour is its font's.
    UFont font = port.getFont();
    if (const UScheme* scheme = getScheme()) font = scheme->getFont(gridReadoutFontIndex);
    font.setColor(UColor(firstCurvePenIndex));
    port.setFont(font);
    port.drawTextInRect(readout.c_str(), URect(width - readoutWidth + 2, 3, width, 13), 0, 0);
}

std::string PCurveGridView::showReadout(const UPoint& point, bool secondCurve, bool setsReference) {
    takeRanges();
    MLinearInterpolator* curve = secondCurve && curve2 ? curve2.get() : curve1.get();
    const int width = std::max(getWidth(), 2);
    const int height = getHeight();
    std::string prefix;
    if (curve2)
        prefix =
            std::string(1, getTranslatedString(curve == curve2.get() ? &readoutRightText : &readoutLeftText)[0]) + ",";
    if (!curve || curve->getPointCount() == 0) return readout = prefix;
    double frequency = 0.0;
    double level = 0.0;
    if (logFrequency) {
        const double x = xMin + static_cast<double>(point.x) / width * (xMax - xMin);
        frequency = std::pow(2.0, x) * PSpectrumScale::logBase;
        level = curve->getValue(x);
    } else {
        const int count = curve->getPointCount();
        const int index = std::clamp(static_cast<int>(static_cast<double>(count) / width * point.x), 0, count - 1);
        frequency = curve->getPoint(index)->x;
        level = curve->getPoint(index)->y;
    }
    if (setsReference) referenceValue = level;
    readout = PSpectrumScale::readout(prefix, frequency, level, referenceValue, decibels, noteMode, setsReference);
    cursorX = point.x;
    // On the curve as drawn: a column's level is its highest point's.
    const std::vector<double> levels = columnLevels(curve);
    const double w = point.x >= 0 && point.x < static_cast<int>(levels.size())
                         ? levels[static_cast<std::size_t>(point.x)]
                         : curve->getValue(xMin + (xMax - xMin) / (width - 1) * point.x);
    const double row = yMax > yMin ? height - (w - yMin) * height / (yMax - yMin) : height;
    cursorY = std::isfinite(row) ? static_cast<int>(std::clamp(row, -1.0e6, 1.0e6)) : height;
    cursorShown = true;
    invalidate();
    return readout;
}

void PCurveGridView::readAt(const UPoint& point) {
    showReadout(point, readoutModifierHeld(UController::shiftBit), readoutRightButton());
}

bool PCurveGridView::mouseDown(const UPoint& point) {
    readAt(point);
    return true;
}

bool PCurveGridView::mouseMoved(const UPoint& point) {
    readAt(point);
    return true;
}

bool PCurveGridView::mouseUp(const UPoint&) {
    if (cursorShown) {
        cursorShown = false;
        invalidate();
    }
    return true;
}

bool PCurveGridView::mouseExited(const UPoint& point) {
    mouseUp(point);
    return true;
}
