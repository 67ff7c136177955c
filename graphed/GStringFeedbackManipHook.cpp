#include "graphed/GStringFeedbackManipHook.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "graphed/GManipulator.h"
#include "graphed/GViewer.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UFontMetrics.h"
#include "gui/drawing/UScheme.h"
#include "gui/views/UView.h"
#include "gui/windows/UWindow.h"

TARVEX_DEFINE_CLASS(GStringFeedbackManipHook, GManipulationHook, 0)

void GStringFeedbackManipHook::onPhase(GManipulator* manipulator, const UPoint& point) {
    UView* view = manipulator->getView();
    const int phase = manipulator->getPhase();
    if (phase == GManipulator::phaseMove || phase == GManipulator::phaseEnd) removeBox(view);
    if (phase == GManipulator::phaseEnd || !view || !textSource) return;
    CmText text;
    if (!textSource(view, point, text)) return;
    drawBox(view, point, text.getChars());
}

void GStringFeedbackManipHook::removeBox(UView* view) {
    if (shown.isEmpty()) return;
    UWindow* window = view ? view->getWindow() : nullptr;
    if (window) {
        window->invalidateRect(shown);
        if (!window->isUpdateDeferred()) window->paint(false);
    }
    shown = URect();
}

void GStringFeedbackManipHook::drawBox(UView* view, const UPoint& point, const char* text) {
    UWindow* window = view->getWindow();
    UScheme* scheme = view->getScheme();
    if (!window || !scheme) return;
    UFont font(scheme->getFont(fontIndex));
    font.setTextMode(0);
    font.setColor(UColor(textColorIndex));
    // Measured by the port that draws it, with the font it draws with, so that the box
    // (the only area restored when it goes) holds every pixel of the text.
    UDrawPort port(window);
    port.setFont(font);
    URect box;
    port.getTextBounds(text, &box);
    box.insetXY(-textMargin, -textMargin);
    UPoint at(point);
    view->localToWindow(at);
    box.moveTo(UPoint(at.x + boxOffsetX, at.y + boxOffsetY + box.getHeight()));
    port.setBrushColorIndex(fillColorIndex);
    port.fillRect(box);
    port.setPenColorIndex(textColorIndex);
    port.frameRect(box);
    // Text is drawn on its baseline, one ascent below the top of its line.
    UFontMetrics metrics;
    port.getFontMetrics(&metrics);
    port.drawText(text, UPoint(box.left + textMargin, box.top + textMargin + metrics.ascent));
    shown = box;
}
