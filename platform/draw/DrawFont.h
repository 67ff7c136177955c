#pragma once

// A font of the drawing layer, made from a DrawLogFont: measures and draws
// one line of UTF-8 text.

#include "platform/draw/DrawLogFont.h"
#include "platform/draw/DrawTextCache.h"

#include <cstdint>
#include <string>
#include <string_view>

struct _cairo;
struct _PangoFontDescription;
struct _PangoLayout;

class DrawFont {
public:
    static constexpr int defaultHeight { 12 };

    explicit DrawFont(const DrawLogFont& description);
    DrawFont(const DrawFont&) = delete;
    DrawFont& operator=(const DrawFont&) = delete;
    ~DrawFont();

    // The font a drawing context starts with; exists for the whole run.
    static DrawFont* systemFont();
    // How many fonts were made since the program started (the system font aside).
    static int getCreatedCount() { return createdCount; }

    const DrawLogFont& getDescription() const { return description; }
    const DrawTextMetrics& getMetrics() const { return metrics; }
    // Width of the text's logical extent in pixels; length -1: up to the NUL.
    int getTextWidth(const char* text, int length = -1);
    // The file of the face the text is drawn with.
    std::string getFaceFile() const;

    // Draws the text with the left end of its baseline at (x, baseline).
    void show(_cairo* cairo, int x, int baseline, const char* text, int length);

    // The kept line of the text, measured; valid until the next line is kept.
    DrawTextCache::Line& lineFor(const char* text, int length);
    // Rasterises the line's glyphs into its mask once; false for a line too
    // large to keep one, which show() draws.
    bool maskLine(DrawTextCache::Line& line) const;

private:
    struct System { };
    explicit DrawFont(System);

    void resolve();
    _PangoLayout* makeLayout(std::string_view line) const;

    static inline int createdCount { 0 };

    DrawLogFont description;
    DrawTextMetrics metrics;
    _PangoFontDescription* pangoDescription { nullptr };
    // Fonts made from one description shape alike and share their lines.
    std::uint64_t shaping { 0 };
};
