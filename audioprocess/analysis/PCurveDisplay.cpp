#include "audioprocess/analysis/PCurveDisplay.h"

#include "audioprocess/analysis/PCurveGridView.h"
#include "audioprocess/analysis/PSpectrumScale.h"
#include "audioprocess/dsp/PConvert.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "engine/MLinearInterpolator.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UScheme.h"
#include "gui/views/UFrame.h"

#include <cmath>

TARVEX_DEFINE_CLASS(PCurveDisplay, UView, 0)

namespace {

UTranslationRecord noteCaption { "Note" };
UTranslationRecord frequencyCaption { "Frequency (Hz)" };
constexpr int narrowStep { 20 };
constexpr int narrowNoteStep { 22 };
// drawTextInRect's flags: 0 centres across and down (1 would align left).
constexpr int centred { 0 };

}  // namespace

PCurveDisplay::PCurveDisplay() = default;

PCurveDisplay::PCurveDisplay(const URect& frame, MLinearInterpolator* first, MLinearInterpolator* second)
    : UView(frame, nullptr), curve1(first), curve2(second) {
    if (curve1) curve1->retain();
    if (curve2) curve2->retain();
    setAutosizeFlags(AutosizeMask);
    // The border follows the display as the graph inside it does.
    auto* border = new UFrame(URect(0, 0, getWidth(), getHeight()), 1, nullptr);
    border->setAutosizeFlags(AutosizeMask);
    addSubview(border);
    grid = new PCurveGridView(URect(leftSpace, topSpace, getWidth() - rightSpace, getHeight() - bottomSpace), first,
                              second);
    grid->setAutosizeFlags(AutosizeMask);
    addSubview(grid);
    if (curve1) curve1->addDependent(this);
    if (curve2) curve2->addDependent(this);
}

PCurveDisplay::~PCurveDisplay() {
    if (curve1) curve1->removeDependent(this);
    if (curve2) curve2->removeDependent(this);
}

void PCurveDisplay::setFrequencyScale(bool logarithmic, double) {
    logFrequency = logarithmic;
    if (grid) grid->setLogFrequency(logarithmic);
}

void PCurveDisplay::setDecibels(bool on) {
    decibels = on;
    if (grid) grid->setDecibels(on);
}

void PCurveDisplay::setNoteMode(bool on) {
    noteMode = on;
    if (grid) grid->setNoteMode(on);
}

void PCurveDisplay::update(CmObject* sender, FChangeMessage message) {
    if (sender == curve1.get() || (curve2 && sender == curve2.get())) {
        invalidate();
        if (grid) grid->invalidate();
        return;
    }
    UView::update(sender, message);
}

bool PCurveDisplay::layoutSubviews(const URect& oldClientRect) {
    const bool resized = oldClientRect.getWidth() != getClientRect().getWidth() ||
                         oldClientRect.getHeight() != getClientRect().getHeight();
    const bool laid = UView::layoutSubviews(oldClientRect);
    if (resized) invalidate();
    return laid;
}

// Text takes its colour from the port's font, not from the pen: each pass sets it.
void PCurveDisplay::drawLabel(UDrawPort& port, const char* text, const URect& rect) {
    UFont font = port.getFont();
    URect shadow = rect;
    shadow.offset(1, 1);
    font.setColor(UColor(UColor::Named::white));
    port.setFont(font);
    port.drawTextInRect(text, shadow, centred, 0);
    font.setColor(UColor(UColor::Named::black));
    port.setFont(font);
    port.drawTextInRect(text, rect, centred, 0);
}

bool PCurveDisplay::drawContent(const URect&) {
    if (!grid) return true;
    UDrawPort port(this);
    if (const UScheme* scheme = getScheme()) port.setFont(scheme->getFont(labelFontIndex));
    grid->takeRanges();
    drawLevelAxis(port, grid->getHeight());
    drawFrequencyAxis(port, grid->getWidth(), grid->getHeight());
    return true;
}

void PCurveDisplay::drawLevelAxis(UDrawPort& port, int plotHeight) {
    const double span = grid->getYMax() - grid->getYMin();
    if (!std::isfinite(span) || span <= 0) return;
    const int steps = span < 10 ? 5 : 10;
    const double valueStep = span / steps;
    const double u = static_cast<double>(plotHeight) / steps;
    for (int g = 0; g <= steps; ++g) {
        const int y = static_cast<int>(topSpace + g * u);
        port.setPenColorIndex(UColor::Named::black);
        port.moveTo(UPoint(30, y));
        port.lineTo(UPoint(leftSpace, y));
        if (u < 10 && g % 2 == 0) continue;
        const std::string label = PSpectrumScale::levelLabel((steps - g) * valueStep + grid->getYMin());
        drawLabel(port, label.c_str(), URect(0, static_cast<int>(y - u), 28, static_cast<int>(y + u)));
    }
    if (decibels) drawLabel(port, "dB", URect(10, plotHeight + 24, leftSpace, plotHeight + 34));
}

void PCurveDisplay::drawFrequencyAxis(UDrawPort& port, int plotWidth, int plotHeight) {
    const double xMin = grid->getXMin();
    const double xMax = grid->getXMax();
    drawLabel(port, getTranslatedString(noteMode ? &noteCaption : &frequencyCaption),
              URect(leftSpace, plotHeight + 30, plotWidth + leftSpace, plotHeight + 40));
    if (!(xMax > xMin) || !std::isfinite(xMax - xMin)) return;
    const double pixels = plotWidth / (xMax - xMin);
    std::vector<PSpectrumScale::Mark> marks;
    if (noteMode)
        marks = PSpectrumScale::noteMarks(xMin, xMax, PConvert::sharedConverter().getBaseFrequency(), logFrequency);
    else
        marks = logFrequency ? PSpectrumScale::logarithmicMarks(xMin, xMax) : PSpectrumScale::linearMarks(xMin, xMax);
    const double stepPixels = marks.size() > 1 ? (marks[1].x - marks[0].x) * pixels : plotWidth;
    const bool everyOther = stepPixels < (noteMode ? narrowNoteStep : narrowStep);
    const bool spacedNotes = noteMode && !logFrequency;
    int lastWritten = 0;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const int x = leftSpace + static_cast<int>((marks[i].x - xMin) * pixels);
        if (x > leftSpace + plotWidth) break;
        bool labelled = spacedNotes ? (i == 0 || x - lastWritten >= narrowNoteStep) : (!everyOther || i % 2 == 0);
        // In the logarithmic modes a mark without its label has no tick either.
        if (logFrequency && !labelled) continue;
        port.setPenColorIndex(UColor::Named::black);
        port.moveTo(UPoint(x, plotHeight + topSpace));
        port.lineTo(UPoint(x, plotHeight + topSpace + 5));
        if (!labelled) continue;
        const int half = spacedNotes ? 5 : static_cast<int>(stepPixels / 2);
        drawLabel(port, marks[i].label.c_str(), URect(x - half, plotHeight + 17, x + half, plotHeight + 27));
        lastWritten = x;
    }
}
