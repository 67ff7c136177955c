#include "midi/editors/PKeyboardView.h"

#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/controls/UPressTracker.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/drawing/UScheme.h"
#include "program/texts/PStdString.h"

#include <algorithm>
#include <cstdio>

TARVEX_DEFINE_CLASS(PKeyboardView, UView, 0)

namespace {

// Labels read note 60 as "C3".
constexpr int labelOctaveOffset { 2 };
constexpr int labelShift { 2 };

}  // namespace

PKeyboardView::PKeyboardView() {
    resetKeyColors();
}

PKeyboardView::PKeyboardView(const URect& frame, std::uint16_t style) : UView(frame, nullptr), style(style) {
    resetKeyColors();
    updateClientRect();
}

void PKeyboardView::updateClientRect() {
    URect client(getFrame().getWidth(), getFrame().getHeight());
    client.inset((style & sunkenFrameStyle) ? 2 : 1);
    setClientRectField(client);
}

// ---- colours ----------------------------------------------------------------------------

void PKeyboardView::resetKeyColors() {
    for (int note = 0; note < noteCount; ++note)
        keyColor[note] = static_cast<std::uint8_t>(isBlackKey(note) ? blackColor : whiteColor);
}

void PKeyboardView::setKeyColor(int note, int colorIndex) {
    if (!isNote(note)) return;
    keyColor[note] = static_cast<std::uint8_t>(colorIndex);
    if (isVisible()) redrawKey(note);
}

void PKeyboardView::setWhiteKeyColor(int colorIndex) {
    if (colorIndex == whiteColor) return;
    whiteColor = colorIndex;
    resetKeyColors();
    if (isVisible()) redraw();
}

void PKeyboardView::setHeldKeyColor(int colorIndex) {
    if (colorIndex == heldColor) return;
    heldColor = colorIndex;
    if (!isVisible() || heldKeys.none()) return;
    for (int note = 0; note < noteCount; ++note)
        if (heldKeys.test(note)) redrawKey(note);
}

// ---- held keys --------------------------------------------------------------------------

void PKeyboardView::setClient(CmObject* object, int tag) {
    client = object;
    clientTag = tag;
}

void PKeyboardView::setNoteHeld(int note, bool held) {
    if (!isNote(note)) return;
    if (held) {
        lastNote = note;
        heldKeys.set(note);
    } else {
        if (note == lastNote) lastNote = noNote;
        heldKeys.reset(note);
    }
    if (client) client->update(this, keyChanged);
    if (isVisible()) redrawKey(note);
}

void PKeyboardView::releaseAllNotes() {
    for (int note = 0; note < noteCount; ++note)
        if (heldKeys.test(note)) setNoteHeld(note, false);
}

// ---- geometry ---------------------------------------------------------------------------

int PKeyboardView::blackDepth() const {
    return (isHorizontal() ? getHeight() : getWidth()) * 3 / 5;
}

double PKeyboardView::keyStart(int note) const {
    return (whiteIndex[note % semitonesPerOctave] + whiteKeysPerOctave * (note / semitonesPerOctave)) * keySize;
}

// start is the boundary of the white key above the black key.
URect PKeyboardView::blackKeyRect(int note, double start) const {
    const double m = keySize;
    double a = m / 4;
    double b = m / 4;
    if (blackKind[note % semitonesPerOctave] == 1) {
        a = 3 * m / 8;
        b = m / 8;
    } else if (blackKind[note % semitonesPerOctave] == 3) {
        a = m / 8;
        b = 3 * m / 8;
    }
    const int d = blackDepth();
    if (isHorizontal()) return URect(static_cast<int>(start - a), 0, static_cast<int>(start + b + 1), d);
    const double e = getHeight() - start + 1;
    const int top = static_cast<int>(e - (b + 1));
    return URect(0, top, d, static_cast<int>(e - (b + 1) + m / 2 + 2));
}

URect PKeyboardView::whiteKeyRect(double start) const {
    const double m = keySize;
    const int d = blackDepth();
    if (isHorizontal()) return URect(static_cast<int>(start + 2), d + 1, static_cast<int>(start + m - 1), getHeight());
    const double e = getHeight() - start + 1;
    return URect(d + 1, static_cast<int>(e - (m - 3)), getWidth(), static_cast<int>(e - 1));
}

URect PKeyboardView::getKeyRect(int note) const {
    if (!isNote(note)) return URect();
    const double start = keyStart(note);
    return isBlackKey(note) ? blackKeyRect(note, start) : whiteKeyRect(start);
}

int PKeyboardView::noteAtPoint(const UPoint& point) const {
    const double m = keySize;
    const double u = isHorizontal() ? point.x : getHeight() - point.y + 1;
    const double w = u / m;
    const int octave = static_cast<int>(w / whiteKeysPerOctave);
    const bool blackZone = (isHorizontal() ? point.y : point.x) < blackDepth();
    int semitone = 0;
    if (blackZone) {
        semitone =
            static_cast<int>((u - whiteKeysPerOctave * m * octave) * semitonesPerOctave / (whiteKeysPerOctave * m));
    } else {
        const int place = static_cast<int>(w) % whiteKeysPerOctave;
        semitone = whiteSemitone[place < 0 ? place + whiteKeysPerOctave : place];
    }
    return std::clamp(octave * semitonesPerOctave + semitone, 0, noteCount - 1);
}

CmText PKeyboardView::labelOf(int note) {
    const char* name = PStdString::getNoteName(0);
    char text[32];
    std::snprintf(text, sizeof text, "%s%d", name ? name : "C", note / semitonesPerOctave - labelOctaveOffset);
    return CmText(text);
}

// ---- drawing ----------------------------------------------------------------------------

void PKeyboardView::fill(UDrawPort& port, int colorIndex, const URect& rect) {
    port.setBrush(UBrush(colorIndex));
    port.fillRect(rect);
}

void PKeyboardView::drawLine(UDrawPort& port, int colorIndex, const UPoint& from, const UPoint& to) {
    port.setPen(UPen(colorIndex));
    port.moveTo(from);
    port.lineTo(to);
}

bool PKeyboardView::drawContent(const URect&) {
    if (!(style & sunkenFrameStyle)) return true;
    UScheme* scheme = getScheme();
    if (!scheme) return true;
    UDrawPort port(this);
    port.enterFrameCoordinates();
    URect frame;
    getFrameBounds(frame);
    scheme->drawBevel(&port, frame, false);
    return true;
}

bool PKeyboardView::drawSubviews(const URect& updateRect) {
    UDrawPort port(this);
    port.setClipRect(updateRect);
    fill(port, whiteColor, updateRect);
    port.setPen(UPen(blackColor));
    if (UScheme* scheme = getScheme()) port.setFont(scheme->getFont(labelFont));
    if (isHorizontal())
        drawHorizontal(port);
    else
        drawVertical(port, updateRect);
    return true;
}

void PKeyboardView::drawBlackKey(UDrawPort& port, int note, const URect& rect) {
    fill(port, keyColor[note], rect);
    if (isHorizontal())
        drawLine(port, edgeLineColor, UPoint(rect.left + 1, rect.top + 1), UPoint(rect.left + 1, rect.bottom - 1));
    else
        drawLine(port, edgeLineColor, UPoint(rect.right - 2, rect.top + 1), UPoint(rect.right - 2, rect.bottom - 1));
    if (!heldKeys.test(note)) return;
    URect inner = rect;
    inner.inset(1);
    fill(port, heldColor, inner);
}

void PKeyboardView::drawLabel(UDrawPort& port, int note, const URect& rect) {
    if (!(style & labelStyle) || note % semitonesPerOctave != 0) return;
    URect place = rect;
    place.offset(-labelShift, 0);
    const CmText label = labelOf(note);
    port.drawTextInRect(label.getChars(), place, UPhysicalDrawDevice::alignRight, 0);
}

void PKeyboardView::drawHorizontal(UDrawPort& port) {
    const int width = getWidth();
    const int height = getHeight();
    drawLine(port, blackColor, UPoint(0, 0), UPoint(0, height));
    double x = 0;
    for (int note = 0; note < noteCount && x < width; ++note) {
        if (isBlackKey(note)) {
            drawBlackKey(port, note, blackKeyRect(note, x));
            continue;
        }
        fill(port, heldKeys.test(note) ? heldColor : keyColor[note], whiteKeyRect(x));
        x += keySize;
        drawLine(port, blackColor, UPoint(static_cast<int>(x), 0), UPoint(static_cast<int>(x), height));
    }
}

void PKeyboardView::drawVertical(UDrawPort& port, const URect& updateRect) {
    const int width = getWidth();
    double boundary = getHeight() + 1;
    for (int note = 0; note < noteCount; ++note) {
        const double start = keyStart(note);
        if (isBlackKey(note)) {
            const URect rect = blackKeyRect(note, start);
            if (rect.top <= updateRect.bottom) drawBlackKey(port, note, rect);
            continue;
        }
        const int separator = static_cast<int>(boundary - keySize);
        if (separator > updateRect.bottom + 1) {
            boundary -= keySize;
            continue;
        }
        const URect rect = whiteKeyRect(start);
        if (heldKeys.test(note) || keyColor[note] != whiteColor)
            fill(port, heldKeys.test(note) ? heldColor : keyColor[note], rect);
        drawLine(port, blackColor, UPoint(0, separator), UPoint(width, separator));
        if (whiteColor != edgeLineColor)
            drawLine(port, edgeLineColor, UPoint(0, separator + 1), UPoint(width, separator + 1));
        drawLabel(port, note, rect);
        boundary -= keySize;
        // A black key above may still reach into the area.
        if (separator < updateRect.top - keySize) break;
    }
}

void PKeyboardView::redrawKey(int note) {
    if (!isInWindow()) return;
    UDrawPort port(this);
    const URect rect = getKeyRect(note);
    if (isBlackKey(note)) {
        fill(port, heldKeys.test(note) ? heldColor : keyColor[note], rect);
        if (isHorizontal())
            drawLine(port, edgeLineColor, UPoint(rect.left + 1, rect.top + 1), UPoint(rect.left + 1, rect.bottom - 1));
        else
            drawLine(port, edgeLineColor, UPoint(rect.right - 2, rect.top + 1),
                     UPoint(rect.right - 2, rect.bottom - 1));
        return;
    }
    fill(port, heldKeys.test(note) ? heldColor : keyColor[note], rect);
    if (UScheme* scheme = getScheme()) port.setFont(scheme->getFont(labelFont));
    drawLabel(port, note, rect);
}

// ---- mouse ------------------------------------------------------------------------------

bool PKeyboardView::mouseDown(const UPoint& point) {
    if (style & toggleStyle) {
        const int note = noteAtPoint(point);
        setNoteHeld(note, !isNoteHeld(note));
        return true;
    }
    releaseAllNotes();
    trackPress(point);
    return true;
}

UPoint PKeyboardView::insideAlongKeyboard(UPoint point) const {
    if (isHorizontal()) {
        if (point.x <= 0) point.x = 1;
        if (point.x >= getWidth()) point.x = getWidth() - 1;
    } else {
        if (point.y <= 0) point.y = 1;
        if (point.y >= getHeight()) point.y = getHeight() - 1;
    }
    return point;
}

void PKeyboardView::trackPress(const UPoint& point) {
    UPressTracker tracker(this);
    UPoint mouse = point;
    int held = noNote;
    do {
        if (!containsClientPoint(mouse)) scrollPointIntoView(mouse);
        const int note = noteAtPoint(insideAlongKeyboard(mouse));
        if (note != held) {
            if (held != noNote) setNoteHeld(held, false);
            setNoteHeld(note, true);
            held = note;
        }
        if (!tracker.waitAndPaint()) break;
        mouse = tracker.getMouse();
    } while (true);
    if (held != noNote) setNoteHeld(held, false);
}
