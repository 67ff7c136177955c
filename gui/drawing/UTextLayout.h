#pragma once

// Word-wrapped text in a rectangle: the text is broken into lines at spaces
// and line breaks, words wider than a line are split over several lines, and
// the lines are drawn left-aligned, right-aligned or centred, clipped to the
// rectangle. One layout object lives for one call of layoutText.

#include "gui/drawing/UFont.h"
#include "gui/geometry/UPoint.h"
#include "gui/geometry/URect.h"

#include <cstdint>
#include <string>
#include <vector>

class UDrawDevice;

class UTextLayout {
public:
    // Alignment bits; neither centres the lines.
    static constexpr std::uint32_t alignLeft { 0x1 };
    static constexpr std::uint32_t alignRight { 0x2 };
    // An automatic line gap is this part of the font size.
    static constexpr int autoGapDivisor { 4 };

    UTextLayout(UDrawDevice* device, const char* text, const URect& rect, std::uint32_t alignment, const UFont& font,
                int lineGap);

    // Lays out and draws the whole text; the height used.
    int run();

private:
    enum class Kind { space = 1, word = 2, lineBreak = 3 };
    struct Token {
        std::string chars;
        Kind kind { Kind::word };
        int width { 0 };
        UPoint offset;
    };

    Token readToken();
    void measure(Token& token) const;
    void place(Token token);
    void add(Token token);
    // The longest head of the token that fits the remaining width, taken off
    // the token; empty when none fits.
    Token splitHead(Token& token);
    int headWidth(const Token& token, int characters) const;
    void flush();

    UDrawDevice* device { nullptr };
    std::string text;
    URect rect;
    std::uint32_t alignment { 0 };
    UFont font;
    int lineGap { 0 };
    int lineWidth { 0 };
    int lineHeight { 0 };
    int remaining { 0 };
    std::size_t position { 0 };
    std::vector<Token> line;
    int y { 0 };
    int lineStep { 0 };
    bool more { true };
};

// Draws the text wrapped into the rectangle with the device's own clip
// narrowed to it; the height used. A line gap of 0 is a quarter of the font size.
int layoutText(UDrawDevice* device, const char* text, const URect& rect, std::uint32_t alignment, const UFont& font,
               int lineGap);
// The height the text needs in that width, left-aligned.
int measureTextHeight(const char* text, int width, const UFont& font, int lineGap);
// The width of the widest line (split at line feeds only) and the height the
// text needs at that width.
void measureText(const char* text, const UFont& font, int lineGap, UPoint* size);
