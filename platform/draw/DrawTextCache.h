#pragma once

// Lines of text shaped once and kept by font and string, so that a repaint
// draws the texts it drew before without laying them out again. Bounded: the
// least recently used line goes first. Fonts drop their lines when they go.
// Like the font context every layout is made in, it serves one thread.

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

class DrawFont;
struct _PangoLayout;

class DrawTextCache {
public:
    // A grid filling a large screen shows a few hundred texts, menus and
    // captions some dozens more.
    static constexpr std::size_t defaultCapacity { 2048 };

    // At least one line is kept.
    explicit DrawTextCache(std::size_t capacity = defaultCapacity) : capacity(capacity > 0 ? capacity : 1) { }
    DrawTextCache(const DrawTextCache&) = delete;
    DrawTextCache& operator=(const DrawTextCache&) = delete;
    ~DrawTextCache();

    // The cache every font draws through.
    static DrawTextCache& shared();

    // The kept line, now the most recently used, or null.
    _PangoLayout* find(const DrawFont* font, std::string_view text);
    // Keeps a line (the cache takes the reference given), dropping the least
    // recently used one when full; answers the kept layout, valid until the
    // next insert.
    _PangoLayout* insert(const DrawFont* font, std::string_view text, _PangoLayout* layout);
    void forget(const DrawFont* font);

    std::size_t getSize() const { return entries.size(); }
    std::size_t getCapacity() const { return capacity; }

private:
    struct Entry {
        const DrawFont* font { nullptr };
        std::string text;
        _PangoLayout* layout { nullptr };
    };
    using Position = std::list<Entry>::iterator;
    struct Key {
        const DrawFont* font { nullptr };
        std::string_view text;
        bool operator==(const Key& other) const { return font == other.font && text == other.text; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    void drop(Position position);

    std::size_t capacity { defaultCapacity };
    // Most recently used first; the index's keys view the entries' texts.
    std::list<Entry> entries;
    std::unordered_map<Key, Position, KeyHash> index;
    std::unordered_map<const DrawFont*, std::size_t> perFont;
};
