#include "midi/editors/PQuantizeDisplay.h"

#include "collect/FClass.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UScheme.h"
#include "midi/MGridQuantize.h"
#include "midi/PMidiSetup.h"

#include <cmath>
#include <cstdio>

TARVEX_DEFINE_CLASS(PQuantizeDisplay, UView, 0)

namespace {

constexpr int borderWidth { 2 };
constexpr int sixteenthsPerBeat { 4 };

MMidiQuantize* currentQuantize() {
    PMidiSetup* setup = PMidiSetup::getSetup();
    return setup ? setup->getQuantize() : nullptr;
}

std::vector<PQuantizeDisplay::Span> spansAround(int width, double range) {
    std::vector<PQuantizeDisplay::Span> spans;
    const double scale = width / PQuantizeDisplay::barTicks;
    for (const double line : PQuantizeDisplay::gridLines())
        spans.push_back({ (line - range) * scale, (line + range) * scale });
    return spans;
}

}  // namespace

// A pattern ends its lines where its positions end.
std::vector<double> PQuantizeDisplay::gridLines() {
    std::vector<double> lines;
    const MMidiQuantize* quantize = currentQuantize();
    if (!quantize) return lines;
    const int count = quantize->getLineCount();
    for (int k = 0; count < 0 || k < count; ++k) {
        const double line = quantize->getLinePosition(k);
        if (line > barTicks) break;
        lines.push_back(line);
    }
    return lines;
}

std::vector<PQuantizeDisplay::Span> PQuantizeDisplay::magneticSpans(int width) {
    const MMidiQuantize* quantize = currentQuantize();
    if (!quantize || !quantize->isKindOf("MGridQuantize")) return {};
    const double range = static_cast<const MGridQuantize*>(quantize)->getMagneticRange();
    return range > 0.0 ? spansAround(width, range) : std::vector<Span> {};
}

std::vector<PQuantizeDisplay::Span> PQuantizeDisplay::nonQuantizeSpans(int width) {
    const PMidiSetup* setup = PMidiSetup::getSetup();
    if (!setup || setup->nonQuantize <= 0) return {};
    return spansAround(width, setup->nonQuantize);
}

bool PQuantizeDisplay::drawContent(const URect&) {
    UScheme* scheme = getScheme();
    if (!scheme || !currentQuantize()) return true;
    UDrawPort port(this);
    port.enterFrameCoordinates();
    URect frame;
    getFrameBounds(frame);
    scheme->drawBevel(&port, frame, false);
    const URect inner(frame.left + borderWidth, frame.top + borderWidth, frame.right - borderWidth,
                      frame.bottom - borderWidth);
    drawBar(port, inner);
    return true;
}

void PQuantizeDisplay::drawBar(UDrawPort& port, const URect& inner) const {
    const UScheme* scheme = getScheme();
    const int width = inner.right - inner.left;
    const int height = inner.bottom - inner.top;
    const int x0 = inner.left;
    const int y0 = inner.top;
    port.setBrush(scheme->getBrush(backgroundBrush));
    port.fillRect(inner);
    port.setPen(UPen(edgeColor));
    port.moveTo(UPoint(x0, y0));
    port.lineTo(UPoint(inner.right, y0));
    port.setFont(scheme->getFont(beatFont));
    for (int i = 0; i < sixteenthsPerBar; ++i) {
        const int x = x0 + i * width / sixteenthsPerBar;
        port.setPen(UPen(sixteenthColor));
        port.moveTo(UPoint(x, y0));
        port.lineTo(UPoint(x, inner.bottom));
        const bool beat = i % sixteenthsPerBeat == 0;
        port.setPen(UPen(beat ? beatTickColor : otherTickColor));
        port.moveTo(UPoint(x, y0));
        port.lineTo(UPoint(x, y0 + (beat ? height / 2 - 3 : height / 4)));
        if (!beat) continue;
        char number[16];
        std::snprintf(number, sizeof number, "%d", i / sixteenthsPerBeat + 1);
        port.drawText(number, UPoint(x + 2, y0 + height / 2));
    }
    const int zoneTop = y0 + static_cast<int>(0.75 * height);
    const auto fillSpans = [&](const std::vector<Span>& spans, const UBrush& brush) {
        port.setBrush(brush);
        for (const Span& span : spans)
            port.fillRect(
                URect(x0 + static_cast<int>(span.left), zoneTop, x0 + static_cast<int>(span.right), inner.bottom));
    };
    fillSpans(magneticSpans(width), UBrush(magneticColor));
    fillSpans(nonQuantizeSpans(width), UBrush(UColor::fromRgb(nonQuantizeRgb)));
    UPen linePen(gridLineColor);
    linePen.setWidth(2);
    port.setPen(linePen);
    for (const double line : gridLines()) {
        const int x = x0 + static_cast<int>(line * width / barTicks) + 1;
        port.moveTo(UPoint(x, y0 + height / 2));
        port.lineTo(UPoint(x, inner.bottom - 1));
    }
}
