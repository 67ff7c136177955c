#pragma once

// How text is drawn: character height in device pixels, style bits, opaque or
// transparent background, colour, pitch and family with character set, and
// face name.

#include "gui/drawing/UColor.h"

#include <cstdint>
#include <memory>

class CmIterator;
class DrawFont;
struct DrawLogFont;

class UFont : public CmObject {
    TARVEX_CLASS(UFont)

    static constexpr std::int16_t styleBold { 0x1 };
    static constexpr std::int16_t styleItalic { 0x2 };
    static constexpr std::int16_t styleUnderline { 0x4 };
    static constexpr std::int16_t styleStrikeOut { 0x8 };
    // textMode 1 draws on a box of the brush colour; anything else transparently.
    static constexpr std::int16_t textModeOpaque { 1 };
    // familyCharset -1: face points to a complete DrawLogFont instead of a name.
    static constexpr std::int16_t familyCharsetLogFont { -1 };
    static constexpr int standardFamilyCount { 6 };

    // Size 12, plain, transparent, named colour 0, no face.
    UFont() = default;
    // A standard family (setFamily) in named colour 0.
    UFont(int family, int size, std::int16_t style, std::int16_t textMode);
    // face is not copied: it must outlive the font.
    UFont(std::int16_t familyCharset, const char* face, int size, std::int16_t style, std::int16_t textMode);
    UFont(const UFont& other) = default;
    UFont& operator=(const UFont& other) = default;

    CmObject* clone() const override;

    // familyCharset and face from the standard family table; an index
    // outside 0-5 counts as 0.
    void setFamily(int index);
    void setFace(std::int16_t newFamilyCharset, const char* newFace) {
        familyCharset = newFamilyCharset;
        face = newFace;
    }
    std::int16_t getFamilyCharset() const { return familyCharset; }
    const char* getFace() const { return face; }
    void setTextMode(std::int16_t mode) { textMode = mode; }
    std::int16_t getTextMode() const { return textMode; }
    void setSize(int newSize) { size = newSize; }
    int getSize() const { return size; }
    void setStyle(std::int16_t newStyle) { style = newStyle; }
    std::int16_t getStyle() const { return style; }
    void setColor(const UColor& newColor) { color = newColor; }
    const UColor& getColor() const { return color; }

    // The description the drawing layer makes the font from.
    DrawLogFont toLogFont() const;
    // A new drawing-layer font for this description; the caller deletes it.
    DrawFont* createFont() const;

    // The Japanese user interface (the translator's language is "jp") takes
    // faces from the Japanese family table.
    static bool isJapanese();

    // Empties the global font list and fills it with one entry per installed
    // face (size 9, plain), each keeping its own copy of the face name.
    static void enumerateFonts();
    static int getEnumeratedFontCount();
    // Walks the global font list; valid until the next enumerateFonts.
    static std::unique_ptr<CmIterator> fontIterator();

private:
    int size { 12 };
    std::int16_t style { 0 };
    std::int16_t textMode { 0 };
    UColor color;
    std::int16_t familyCharset { 0 };
    const char* face { nullptr };
};
