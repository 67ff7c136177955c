#pragma once

// Lines of text shaped once and kept by font description and string, so that
// a repaint draws the texts it drew before without laying them out or
// rasterising them again, also through fonts made anew for a description
// drawn before. Bounded: the least recently used line goes first. Like the
// font context every layout is made in, it serves one thread.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class DrawFont;
struct _PangoLayout;

class DrawTextCache {
public:
    // A grid filling a large screen shows a few hundred texts, menus and
    // captions some dozens more.
    static constexpr std::size_t defaultCapacity { 2048 };

    // What a kept line knows besides its layout, filled in by its font as it
    // is first asked for.
    struct Line {
        _PangoLayout* layout { nullptr };
        bool measured { false };
        // Logical width, and the baseline below the layout's top, in pixels.
        int width { 0 };
        int baseline { 0 };
        // The glyphs' coverage, drawn once: maskWidth by maskHeight bytes,
        // placed relative to the layout's top left; a line too large for one
        // keeps none and has maskWidth -1.
        bool masked { false };
        std::vector<std::uint8_t> mask;
        int maskLeft { 0 };
        int maskTop { 0 };
        int maskWidth { 0 };
        int maskHeight { 0 };
    };

    // At least one line is kept.
    explicit DrawTextCache(std::size_t capacity = defaultCapacity) : capacity(capacity > 0 ? capacity : 1) { }
    DrawTextCache(const DrawTextCache&) = delete;
    DrawTextCache& operator=(const DrawTextCache&) = delete;
    ~DrawTextCache();

    // The cache every font draws through.
    static DrawTextCache& shared();

    // A font draws through the lines of its shaping (one per font
    // description) from when it enters until it is forgotten; a font that
    // went finds nothing, whatever is made at its address later.
    void enter(const DrawFont* font, std::uint64_t shaping);
    void forget(const DrawFont* font);

    // The kept line, now the most recently used, or null.
    _PangoLayout* find(const DrawFont* font, std::string_view text);
    Line* findLine(std::uint64_t shaping, std::string_view text);
    // Keeps a line (the cache takes the reference given), dropping the least
    // recently used one when full; answers the kept line, valid until the
    // next insert.
    _PangoLayout* insert(const DrawFont* font, std::string_view text, _PangoLayout* layout);
    Line* insertLine(std::uint64_t shaping, std::string_view text, _PangoLayout* layout);

    std::size_t getSize() const { return entries.size(); }
    std::size_t getCapacity() const { return capacity; }

private:
    struct Entry {
        std::uint64_t shaping { 0 };
        std::string text;
        Line line;
    };
    using Position = std::list<Entry>::iterator;
    struct Key {
        std::uint64_t shaping { 0 };
        std::string_view text;
        bool operator==(const Key& other) const { return shaping == other.shaping && text == other.text; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    void drop(Position position);

    std::size_t capacity { defaultCapacity };
    // Most recently used first; the index's keys view the entries' texts.
    std::list<Entry> entries;
    std::unordered_map<Key, Position, KeyHash> index;
    std::unordered_map<const DrawFont*, std::uint64_t> fonts;
};
