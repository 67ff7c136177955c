#pragma once

// A piano keyboard of the 128 MIDI notes, vertical or horizontal, that turns
// presses into held keys and tells one client of every change; it plays
// nothing itself.

#include "gui/views/UView.h"

#include <array>
#include <bitset>
#include <cstdint>

class UDrawPort;

class PKeyboardView : public UView {
    TARVEX_CLASS(PKeyboardView)

    // Style bits.
    static constexpr std::uint16_t horizontalStyle { 0x1 };
    static constexpr std::uint16_t toggleStyle { 0x4 };
    static constexpr std::uint16_t labelStyle { 0x8 };
    static constexpr std::uint16_t sunkenFrameStyle { 0x8000 };
    static constexpr int noteCount { 128 };
    // A piano octave, which the note display's rows follow too.
    static constexpr int whiteKeysPerOctave { 7 };
    static constexpr int semitonesPerOctave { 12 };
    static constexpr int noNote { -1 };
    static constexpr double defaultKeySize { 10.0 };
    // Colour indices of the colour table.
    static constexpr int blackColor { 0 };
    static constexpr int defaultWhiteColor { 1 };
    static constexpr int defaultHeldColor { 4 };
    static constexpr int edgeLineColor { 1 };
    static constexpr int labelFont { 2 };
    // The change the client hears with every change of a held key.
    static constexpr FChangeMessage keyChanged { 1 };

    PKeyboardView();
    PKeyboardView(const URect& frame, std::uint16_t style);

    CmObject* clone() const override { return nullptr; }
    bool drawSubviews(const URect& updateRect) override;
    bool drawContent(const URect& updateRect) override;
    bool mouseDown(const UPoint& point) override;
    bool mouseUp(const UPoint&) override { return true; }
    bool mouseMoved(const UPoint&) override { return true; }
    bool mouseEntered(const UPoint&) override { return true; }
    bool mouseExited(const UPoint&) override { return true; }
    void updateClientRect() override;

    // Colours.
    void resetKeyColors();
    void setKeyColor(int note, int colorIndex);
    int getKeyColor(int note) const { return isNote(note) ? keyColor[note] : blackColor; }
    void setWhiteKeyColor(int colorIndex);
    void setHeldKeyColor(int colorIndex);
    int getWhiteKeyColor() const { return whiteColor; }
    int getHeldKeyColor() const { return heldColor; }

    // Held keys.
    void setClient(CmObject* object, int tag);
    CmObject* getClient() const { return client; }
    int getClientTag() const { return clientTag; }
    int getLastNote() const { return lastNote; }
    void setNoteHeld(int note, bool held);
    bool isNoteHeld(int note) const { return isNote(note) && heldKeys.test(note); }
    void releaseAllNotes();

    // Geometry in client coordinates.
    URect getKeyRect(int note) const;
    int noteAtPoint(const UPoint& point) const;
    std::uint16_t getStyle() const { return style; }
    bool isHorizontal() const { return style & horizontalStyle; }
    double getKeySize() const { return keySize; }
    void setKeySize(double size) { keySize = size; }

    static bool isNote(int note) { return note >= 0 && note < noteCount; }
    static bool isBlackKey(int note) { return blackKind[note % 12] != 0; }
    // The label of a C key: the note name and the octave, 60 reads "C3".
    static CmText labelOf(int note);

private:
    static constexpr std::array<int, 12> blackKind { 0, 1, 0, 3, 0, 0, 1, 0, 2, 0, 3, 0 };
    static constexpr std::array<int, 12> whiteIndex { 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6 };
    static constexpr std::array<int, 7> whiteSemitone { 0, 2, 4, 5, 7, 9, 11 };

    // 3/5 of the depth across the keyboard.
    int blackDepth() const;
    // Where the note sits along the keyboard, in pixels from its start.
    double keyStart(int note) const;
    URect blackKeyRect(int note, double start) const;
    URect whiteKeyRect(double start) const;
    void drawHorizontal(UDrawPort& port);
    void drawVertical(UDrawPort& port, const URect& updateRect);
    void drawBlackKey(UDrawPort& port, int note, const URect& rect);
    void drawLabel(UDrawPort& port, int note, const URect& rect);
    void drawLine(UDrawPort& port, int colorIndex, const UPoint& from, const UPoint& to);
    void fill(UDrawPort& port, int colorIndex, const URect& rect);
    void redrawKey(int note);
    // Follows the mouse while the button is held; each key under it is held in turn.
    void trackPress(const UPoint& point);
    // Keeps a point inside the view along the keyboard.
    UPoint insideAlongKeyboard(UPoint point) const;

    std::uint16_t style { 0 };
    double keySize { defaultKeySize };
    std::bitset<noteCount> heldKeys;
    CmObject* client { nullptr };
    int clientTag { 0 };
    int lastNote { noNote };
    std::array<std::uint8_t, noteCount> keyColor {};
    int whiteColor { defaultWhiteColor };
    int heldColor { defaultHeldColor };
};
