#include "tempo/PTempoScale.h"

#include "collect/FClass.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PTempoScale, UView, 0)

int PTempoScale::stepFor(int height, int labelHeight) {
    const double perBpm = static_cast<double>(height) / highestTempo;
    const double needed = labelHeight + labelGap;
    if (perBpm > needed) return 1;
    for (int step : { 2, 5, 10 })
        if (needed < step * perBpm) return step;
    return 30;
}

int PTempoScale::labelHeight() const {
    const UScheme* scheme = getScheme();
    if (scheme == nullptr) return 0;
    URect bounds;
    measureTextBounds(scheme->getFont(labelFont), measuredLabel, &bounds);
    return bounds.getHeight();
}

int PTempoScale::getStep() const {
    return stepFor(getHeight(), labelHeight());
}

bool PTempoScale::drawContent(const URect& updateRect) {
    const UScheme* scheme = getScheme();
    const int height = getHeight();
    if (scheme == nullptr || height <= 0) return true;
    const int step = getStep();
    const int lines = highestTempo / step;
    const int spacing = height / lines;
    const int textHeight = labelHeight();
    const bool labelled = textHeight <= spacing;
    UDrawPort port(this);
    UFont font = scheme->getFont(labelFont);
    port.setFont(font);
    const int width = getWidth();
    int k = 0;
    for (int tempo = highestTempo; tempo > 0; tempo -= step, ++k) {
        const int y = static_cast<int>(static_cast<long long>(k) * height / lines);
        if (y >= updateRect.top && y <= updateRect.bottom) {
            port.setPen(UPen(scheme->getColor(tempo % 10 == 0 ? tenLineColor : lineColor)));
            port.moveTo(UPoint(0, y));
            port.lineTo(UPoint(width, y));
        }
        if (!labelled) continue;
        const URect label(2 + 1, y + 3, width + 1, y + textHeight + 3);
        if (!label.intersects(updateRect)) continue;
        char text[16];
        std::snprintf(text, sizeof text, "%d", tempo);
        // Dark digits on the ruler's light ground: the scheme's light label colour over its grey
        // shadow, drawn for dark rulers, read about 1.3:1 here.
        font.setColor(UColor(labelColor));
        port.setFont(font);
        port.drawTextInRect(text, URect(label.left - 1, label.top - 1, label.right - 1, label.bottom - 1), labelFlags,
                            labelMargin);
    }
    return true;
}
