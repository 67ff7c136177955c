#include "timeedit/PTimeScale.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/URect.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScaleSnapValue.h"
#include "timeedit/PTimeScaleValue.h"
#include "transport/TBarPosition.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(PTimeScale, FShared, 0)

namespace {

struct GridRow {
    double step;
    std::int32_t division;
    std::int32_t halfDivision;
};

constexpr GridRow secondsTable[] { { 0.001, 10, 0 }, { 0.01, 10, 0 }, { 0.1, 10, 0 }, { 1, 10, 0 },
                                   { 2, 5, 0 },      { 5, 12, 0 },    { 10, 6, 0 },   { 20, 6, 0 },
                                   { 30, 8, 0 },     { 60, 10, 0 },   { 120, 5, 0 },  { 300, 12, 0 },
                                   { 600, 6, 0 },    { 1200, 6, 0 },  { 1800, 8, 0 }, { 3600, 6, 0 } };
constexpr GridRow filmTableA[] { { 1, 10, 0 },       { 2, 10, 0 },      { 8, 10, 0 },       { 10, 8, 0 },
                                 { 20, 8, 0 },       { 80, 10, 0 },     { 200, 10, 0 },     { 400, 10, 0 },
                                 { 800, 10, 0 },     { 2000, 10, 0 },   { 4000, 10, 0 },    { 8000, 10, 0 },
                                 { 16000, 10, 0 },   { 32000, 10, 0 },  { 64000, 10, 0 },   { 128000, 10, 0 },
                                 { 256000, 10, 0 },  { 512000, 10, 0 }, { 1024000, 10, 0 }, { 2048000, 10, 0 },
                                 { 4096000, 10, 0 }, { 8192000, 10, 0 } };
constexpr GridRow filmTableB[] { { 1, 8, 0 },       { 2, 8, 0 },        { 4, 8, 0 },       { 8, 8, 0 },
                                 { 16, 8, 0 },      { 64, 10, 0 },      { 320, 10, 0 },    { 640, 10, 0 },
                                 { 1280, 10, 0 },   { 2560, 10, 0 },    { 6400, 10, 0 },   { 12800, 10, 0 },
                                 { 25600, 10, 0 },  { 64000, 10, 0 },   { 128000, 10, 0 }, { 256000, 10, 0 },
                                 { 640000, 10, 0 }, { 1280000, 10, 0 }, { 2560000, 10, 0 } };
constexpr GridRow frames24Table[] { { 0.0125, 10, 5 }, { 0.1, 10, 5 }, { 1, 24, 6 }, { 6, 4, 0 }, { 24, 5, 0 } };
constexpr GridRow frames25Table[] { { 0.0125, 10, 5 }, { 0.1, 10, 5 }, { 1, 25, 5 }, { 5, 5, 0 }, { 25, 5, 0 } };
constexpr GridRow frames30Table[] { { 0.0125, 10, 5 }, { 0.1, 10, 5 }, { 1, 30, 10 }, { 10, 3, 1 }, { 30, 5, 0 } };

// The first row whose step is greater than the span; a row of step 0 (no
// grid) past the end of the table.
template <std::size_t N>
GridRow firstAbove(const GridRow (&table)[N], double span) {
    for (const GridRow& row : table)
        if (row.step > span) return row;
    return GridRow { 0.0, 0, 0 };
}

std::int32_t halfOf(std::int32_t division) {
    return division % 2 == 0 ? division / 2 : 0;
}

// ln(1/35) / ln(1/2): the curve of the zoom slider.
const double zoomCurve = std::log(1.0 / 35.0) / std::log(0.5);

bool usableStep(double step) {
    return std::isfinite(step) && step > 0.0;
}

}  // namespace

PTimeScale::PTimeScale() = default;

PTimeScale::PTimeScale(PTimeEditor* owner) : editor(owner) {
    setZoom(initialZoom);
    if (editor) {
        joinDisplayFormat();
        takeProjectFormat();
    }
}

PTimeScale::~PTimeScale() {
    leaveDisplayFormat();
    if (zoomValue) zoomValue->release();
    if (snapValue) snapValue->release();
}

// ---- Editor and the project's display format ---------------------------------------------

void PTimeScale::setEditor(PTimeEditor* newEditor) {
    if (newEditor && !editor) joinDisplayFormat();
    if (!newEditor && editor) leaveDisplayFormat();
    if (newEditor) setFlag(ownTimeFlag, newEditor->isOwnTime());
    editor = newEditor;
}

bool PTimeScale::isOwnTime() const {
    return editor ? editor->isOwnTime() : (flags & ownTimeFlag) != 0;
}

void PTimeScale::joinDisplayFormat() {
    if (displayFormatValue) return;
    TransportDevice* device = TransportDevice::get();
    if (!device) return;
    displayFormatValue = device->getParameter(TransportDevice::tagDisplayFormat);
    if (displayFormatValue) displayFormatValue->addDependent(this);
}

void PTimeScale::leaveDisplayFormat() {
    if (!displayFormatValue) return;
    displayFormatValue->removeDependent(this);
    displayFormatValue = nullptr;
}

void PTimeScale::takeProjectFormat() {
    if (!editor) return;
    TTimeDomain domain;
    if (editor->makeDisplayDomain(domain, -1)) setDisplayDomain(domain);
}

void PTimeScale::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == zoomValue) return zoomFromValue();
    if (sender && sender == displayFormatValue) {
        if (message == UValue::valueDestroyed) {
            displayFormatValue = nullptr;
            return;
        }
        if (flags & keepFormatFlag) {
            flags &= ~keepFormatFlag;
            return;
        }
        takeProjectFormat();
    }
}

// ---- Zoom --------------------------------------------------------------------------------

void PTimeScale::copyZoomFrom(const PTimeScale& other) {
    if (other.scaleDomain.isMusical() == scaleDomain.isMusical()) return setZoom(other.zoom);
    setZoom(convertZoom(other.zoom, other.scaleDomain, scaleDomain));
}

double PTimeScale::convertZoom(double value, const TTimeDomain& from, const TTimeDomain& to) const {
    const double converted = from.convertTo(to, value);
    return std::isfinite(converted) && converted > 0.0 ? converted : value;
}

void PTimeScale::setZoom(double newZoom) {
    if (std::isnan(newZoom)) return;
    const double lower = getMinZoom();
    if (newZoom < lower) newZoom = lower;
    if (newZoom > maxZoom) newZoom = maxZoom;
    const bool changedZoom = newZoom != zoom;
    if (changedZoom) flags |= zoomChangedFlag;
    zoom = newZoom;
    computeGrid(0);
    if (!changedZoom) return;
    refreshZoomValue();
    changed(0);
}

double PTimeScale::getMinZoom() const {
    const double length = scaleValueOf(rangeEnd) - scaleValueOf(rangeStart);
    const double rangeLimit = std::isfinite(length) && length > 0.0 ? length / maxColumn : 0.0;
    return minZoomFloor > rangeLimit ? minZoomFloor : rangeLimit;
}

void PTimeScale::setMinZoomFloor(double floor) {
    if (!(floor > 0.0) || floor >= maxZoom || floor == minZoomFloor) return;
    minZoomFloor = floor;
    if (getMinZoom() == floor && floor > zoom) return setZoom(floor);
    refreshZoomValue();
}

void PTimeScale::setMaxZoom(double limit) {
    if (!(limit >= minZoomFloor) || limit == maxZoom) return;
    maxZoom = limit;
    if (zoom > maxZoom) return setZoom(maxZoom);
    refreshZoomValue();
}

PTimeScaleValue* PTimeScale::getZoomValue() {
    if (!zoomValue) {
        zoomValue = new PTimeScaleValue(this);
        zoomValue->setNormalized(static_cast<float>(positionOfZoom(zoom)));
        zoomValue->setClient(this, 0);
    }
    return zoomValue;
}

double PTimeScale::zoomOfPosition(double normalized) const {
    normalized = std::clamp(normalized, 0.0, 1.0);
    const double lower = getMinZoom();
    return lower + std::pow(1.0 - normalized, zoomCurve) * (maxZoom - lower);
}

double PTimeScale::positionOfZoom(double zoomValue) const {
    const double lower = getMinZoom();
    if (!(maxZoom > lower)) return 0.0;
    const double fraction = (zoomValue - lower) / (maxZoom - lower);
    return 1.0 - std::pow(fraction < 0.0 ? 0.0 : fraction, 1.0 / zoomCurve);
}

void PTimeScale::refreshZoomValue() {
    if (!zoomValue || zoomValue->isUserEditLocked()) return;
    zoomValue->setNormalized(static_cast<float>(positionOfZoom(zoom)));
}

void PTimeScale::zoomFromValue() {
    const double target = zoomOfPosition(zoomValue->getNormalized());
    if (target == zoom || !editor) return;
    TTime centre;
    editor->getZoomCentre(centre);
    editor->zoomTo(centre, static_cast<float>(target), true, true);
}

// ---- Domains -----------------------------------------------------------------------------

void PTimeScale::setDisplayDomain(const TTimeDomain& domain) {
    if (domain.getKind() == displayDomain.getKind() && !domain.differs(displayDomain)) return;
    displayDomain = domain;
    setZoom(zoom);
    flags |= displayChangedFlag;
    changed(0);
    if (snapValue) snapValue->update(this, 0);
}

void PTimeScale::setTimeLinear() {
    if (scaleDomain.getKind() == TTimeDomain::seconds) return;
    const TTimeDomain seconds;
    zoom = convertZoom(zoom, scaleDomain, seconds);
    maxZoom = convertZoom(maxZoom, scaleDomain, seconds);
    scaleDomain = seconds;
    rangeStart.setDomain(scaleDomain);
    flags |= zoomChangedFlag | scaleChangedFlag;
    computeGrid(0);
    changed(0);
}

void PTimeScale::setBarsBeatsLinear(TTempoTrack* tempoTrack, TSignatureTrack* signatureTrack) {
    if (!tempoTrack || !signatureTrack) return;
    if (scaleDomain.isMusical() && scaleDomain.getTempoTrack() == tempoTrack &&
        scaleDomain.getSignatureTrack() == signatureTrack)
        return;
    const TTimeDomain musical(tempoTrack, signatureTrack);
    zoom = convertZoom(zoom, scaleDomain, musical);
    maxZoom = convertZoom(maxZoom, scaleDomain, musical);
    scaleDomain = musical;
    flags |= zoomChangedFlag | scaleChangedFlag;
    computeGrid(0);
    changed(0);
}

// ---- Time and columns --------------------------------------------------------------------

bool PTimeScale::timeToPixel(const TTime& time, std::int32_t& column) const {
    column = columnOfScaleValue(scaleValueOf(time));
    return true;
}

bool PTimeScale::pixelToTime(std::int32_t column, TTime& out) const {
    out.setValue(scaleDomain.convertTo(out.getDomain(), scaleValueAtColumn(column)));
    return true;
}

std::int32_t PTimeScale::columnOfSeconds(double seconds) const {
    return columnOfScaleValue(TTimeDomain::secondsDomain.convertTo(scaleDomain, seconds));
}

double PTimeScale::secondsAtColumn(std::int32_t column) const {
    return scaleDomain.convertTo(TTimeDomain::secondsDomain, scaleValueAtColumn(column));
}

bool PTimeScale::isLinearInSeconds(double& start, double& secondsPerColumn) const {
    if (scaleDomain.differs(TTimeDomain::secondsDomain)) return false;
    start = scaleValueOf(rangeStart);
    secondsPerColumn = zoom;
    return true;
}

std::int32_t PTimeScale::columnOfScaleValue(double value) const {
    return roundedColumn((value - scaleValueOf(rangeStart)) / zoom);
}

double PTimeScale::scaleValueAtColumn(std::int32_t column) const {
    return column * zoom + scaleValueOf(rangeStart);
}

// ---- Grid --------------------------------------------------------------------------------

void PTimeScale::computeGrid(std::int32_t column) {
    TTime from;
    TTime to;
    pixelToTime(column, from);
    pixelToTime(column + 10, to);
    gridStep = 1.0;
    chooseStep(to.getValueIn(displayDomain) - from.getValueIn(displayDomain));
    if (!usableStep(gridStep)) return;
    if (displayDomain.isMusical())
        chooseMusicalLabelSpacing();
    else
        chooseLabelSpacing();
}

void PTimeScale::chooseStep(double span) {
    GridRow row { 1.0, 0, 0 };
    bool halfFromDivision = true;
    const int kind = displayDomain.getKind();
    if (kind == TTimeDomain::musical) {
        row = { musicalGridStep, 8, 4 };
        halfFromDivision = false;
    } else if (kind == TTimeDomain::seconds) {
        row = firstAbove(secondsTable, span);
    } else if (kind >= TTimeDomain::frames24 && kind <= TTimeDomain::dropFrames30) {
        const double factor = displayDomain.getFactor();
        if (span * factor > 1.0) {
            row = firstAbove(secondsTable, span * factor);
            row.step *= std::round(1.0 / factor);
        } else {
            row = kind == TTimeDomain::frames24   ? firstAbove(frames24Table, span)
                  : kind == TTimeDomain::frames25 ? firstAbove(frames25Table, span)
                                                  : firstAbove(frames30Table, span);
            halfFromDivision = false;
        }
    } else if (kind == TTimeDomain::film16mm) {
        row = firstAbove(filmTableA, span);
    } else if (kind == TTimeDomain::film35mm) {
        row = firstAbove(filmTableB, span);
    } else if (kind == TTimeDomain::samples) {
        row = { 1.0, 10, 0 };
        if (span > 1.0 && std::isfinite(span)) {
            double scaled = span;
            double power = 1.0;
            while (scaled > 10.0) {
                scaled /= 10.0;
                power *= 10.0;
            }
            row = scaled <= 2.0   ? GridRow { 2 * power, 5, 0 }
                  : scaled <= 5.0 ? GridRow { 5 * power, 5, 0 }
                                  : GridRow { 10 * power, 10, 0 };
        }
    }
    gridStep = row.step;
    gridDivision = row.division;
    gridHalfDivision = halfFromDivision ? halfOf(row.division) : row.halfDivision;
}

void PTimeScale::chooseLabelSpacing() {
    std::int32_t first = 0;
    std::int32_t second = 0;
    int kind = 0;
    getGridLine(0, first, kind);
    getGridLine(1, second, kind);
    labelSpacing = 1;
    if (static_cast<double>(second) - first > 90.0) return;
    std::int32_t medium = 0;
    for (std::int32_t j = 1; j <= maxGridLines; ++j) {
        std::int32_t column = 0;
        getGridLine(j, column, kind);
        if (static_cast<double>(column) - first < 100.0) continue;
        if (kind == 2 && medium == 0) medium = j;
        if (kind == 3) {
            labelSpacing = medium != 0 && j % medium == 0 ? medium : j;
            return;
        }
    }
}

void PTimeScale::chooseMusicalLabelSpacing() {
    std::int32_t barStart = 0;
    std::int32_t barLength = 0;
    const double width = barWidthAt(rangeStart.getValueIn(displayDomain), barStart, barLength);
    labelSpacing = 1;
    if (!(width > 0.0) || !std::isfinite(width)) return;
    while (labelSpacing * width < 40.0 && labelSpacing < (1 << 30)) labelSpacing *= 2;
}

double PTimeScale::barWidthAt(double ticks, std::int32_t& barStart, std::int32_t& barLength) const {
    barStart = 0;
    barLength = 0;
    TSignatureTrack* signatures = displayDomain.getSignatureTrack();
    if (!signatures || !std::isfinite(ticks)) return 0.0;
    TBarPosition position;
    signatures->ticksToBarBeat(static_cast<std::int32_t>(ticks < 0.0 ? 0.0 : ticks), position);
    barStart = position.barStart;
    barLength = ticksPerWhole * position.numerator / position.denominator;
    std::int32_t startColumn = 0;
    std::int32_t endColumn = 0;
    timeToPixel(TTime(displayDomain, static_cast<double>(barStart)), startColumn);
    timeToPixel(TTime(displayDomain, static_cast<double>(barStart) + barLength), endColumn);
    return static_cast<double>(endColumn) - startColumn;
}

void PTimeScale::getGridTime(std::int64_t index, TTime& out) const {
    out.assign(TTime(displayDomain, static_cast<double>(index) * gridStep));
}

void PTimeScale::getGridLine(std::int64_t index, std::int32_t& column, int& kind) const {
    TTime time;
    getGridTime(index, time);
    timeToPixel(time, column);
    kind = getGridKind(index);
}

void PTimeScale::getGridIndex(const TTime& time, std::int64_t& index) const {
    index = 0;
    if (!usableStep(gridStep)) return;
    const double quotient = std::trunc(time.getValueIn(displayDomain) / gridStep);
    if (std::isfinite(quotient) && std::fabs(quotient) < 9.0e18) index = static_cast<std::int64_t>(quotient);
}

int PTimeScale::getGridKind(std::int64_t index) const {
    if (displayDomain.isMusical()) {
        TSignatureTrack* signatures = displayDomain.getSignatureTrack();
        if (!signatures) return 1;
        TBarPosition position;
        signatures->ticksToBarBeat(static_cast<std::int32_t>(index * static_cast<std::int64_t>(musicalGridStep)),
                                   position);
        if (position.tick != 0) return 1;
        return position.beat == 0 ? 3 : 2;
    }
    if (gridDivision != 0 && index % gridDivision == 0) return 3;
    if (gridHalfDivision > 0 && index % gridHalfDivision == 0) return 2;
    return 1;
}

void PTimeScale::drawLine(UDrawPort& port, const URect& rect, std::int32_t column, int colour) {
    UScheme* scheme = UScheme::getCurrent();
    port.setPen(scheme ? UPen(scheme->getColor(colour)) : UPen());
    port.moveTo(UPoint(column, rect.top));
    port.lineTo(UPoint(column, rect.bottom - 1));
}

void PTimeScale::drawGrid(UDrawPort& port, const URect& rect, int minimumKind) {
    if (!usableStep(gridStep) || rect.isEmpty()) return;
    if (displayDomain.isMusical()) return drawMusicalGrid(port, rect, minimumKind);
    const TTime savedStart(rangeStart);
    if (!isOwnTime())
        rangeStart.setValue(rangeStart.getValue() +
                            TTime(TTimeDomain(), getDisplayOffsetSeconds()).getValueIn(rangeStart.getDomain()));
    drawLinearGrid(port, rect, minimumKind);
    rangeStart = savedStart;
}

void PTimeScale::drawLinearGrid(UDrawPort& port, const URect& rect, int minimumKind) {
    TTime leftTime;
    pixelToTime(rect.left, leftTime);
    std::int64_t index = 0;
    getGridIndex(leftTime, index);
    std::int32_t last = rect.left - firstLineMargin;
    static const int colours[] { minorColour, minorColour, mediumColour, majorColour };
    for (int lines = 0; lines < maxGridLines; ++lines, ++index) {
        std::int32_t column = 0;
        int kind = 0;
        getGridLine(index, column, kind);
        if (column >= rect.right) break;
        if (kind < minimumKind || column < rect.left || column <= last + minLineGap) continue;
        drawLine(port, rect, column, colours[kind]);
        last = column;
    }
}

int PTimeScale::musicalMinimumKind(double barWidth, int numerator, int denominator) const {
    if (barWidth / (static_cast<double>(numerator) * denominator) >= 7.0) return 1;
    if (barWidth / numerator >= 10.0) return 2;
    return 3;
}

void PTimeScale::drawMusicalGrid(UDrawPort& port, const URect& rect, int minimumKind) {
    TSignatureTrack* signatures = displayDomain.getSignatureTrack();
    if (!signatures) return;
    TTime leftTime;
    pixelToTime(rect.left, leftTime);
    const double ticks = leftTime.getValueIn(displayDomain);
    if (!std::isfinite(ticks)) return;
    TBarPosition position;
    signatures->ticksToBarBeat(static_cast<std::int32_t>(ticks < 0.0 ? 0.0 : ticks), position);
    TBarPosition barPosition;
    barPosition.bar = position.bar - position.bar % labelSpacing;
    for (int bars = 0; bars < maxGridLines; ++bars, barPosition.bar += labelSpacing) {
        TBarPosition visited;
        visited.bar = barPosition.bar;
        const std::int32_t start = signatures->barBeatToTicks(visited);
        std::int32_t barStart = 0;
        std::int32_t barLength = 0;
        const double width = barWidthAt(start, barStart, barLength);
        std::int32_t barColumn = 0;
        timeToPixel(TTime(displayDomain, static_cast<double>(barStart)), barColumn);
        if (barColumn >= rect.right) break;
        if (labelSpacing > 1) {
            if (barColumn >= rect.left) drawLine(port, rect, barColumn, barColour);
            continue;
        }
        drawBarLines(port, rect, barStart, barLength, width, minimumKind);
    }
}

void PTimeScale::drawBarLines(UDrawPort& port, const URect& rect, std::int32_t barStart, std::int32_t barLength,
                              double width, int minimumKind) {
    static const int colours[] { minorColour, minorColour, mediumColour, majorColour };
    std::int16_t numerator = 4;
    std::int16_t denominator = 4;
    displayDomain.getSignatureTrack()->getSignatureAt(barStart, numerator, denominator);
    const int kindFloor = std::max(minimumKind, musicalMinimumKind(width, numerator, denominator));
    const auto step = static_cast<std::int64_t>(musicalGridStep);
    for (std::int64_t index = barStart / step; index < (barStart + barLength) / step; ++index) {
        std::int32_t column = 0;
        int kind = 0;
        getGridLine(index, column, kind);
        if (kind >= kindFloor && column >= rect.left && column < rect.right)
            drawLine(port, rect, column, colours[kind]);
    }
}
