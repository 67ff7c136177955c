#include "platform/draw/DrawTextCache.h"

#include <pango/pango.h>

#include <functional>
#include <iterator>
#include <utility>

std::size_t DrawTextCache::KeyHash::operator()(const Key& key) const {
    const std::size_t textHash = std::hash<std::string_view> {}(key.text);
    return textHash ^
           (std::hash<std::uint64_t> {}(key.shaping) + 0x9E3779B97F4A7C15ull + (textHash << 6) + (textHash >> 2));
}

DrawTextCache::~DrawTextCache() {
    for (Entry& entry : entries) g_object_unref(entry.line.layout);
}

DrawTextCache& DrawTextCache::shared() {
    // Kept for the whole run: fonts that live as long still leave it.
    static DrawTextCache* cache = new DrawTextCache;
    return *cache;
}

void DrawTextCache::enter(const DrawFont* font, std::uint64_t shaping) {
    fonts[font] = shaping;
}

void DrawTextCache::forget(const DrawFont* font) {
    fonts.erase(font);
}

PangoLayout* DrawTextCache::find(const DrawFont* font, std::string_view text) {
    const auto entered = fonts.find(font);
    if (entered == fonts.end()) return nullptr;
    Line* line = findLine(entered->second, text);
    return line ? line->layout : nullptr;
}

DrawTextCache::Line* DrawTextCache::findLine(std::uint64_t shaping, std::string_view text) {
    // A text is measured, then drawn: it is mostly the line used last, which leads the list already.
    if (!entries.empty() && entries.front().shaping == shaping && entries.front().text == text)
        return &entries.front().line;
    // Or the one before it: a lane's events draw two texts each (the marks, the label) in turn.
    if (entries.size() > 1) {
        const Position second = std::next(entries.begin());
        if (second->shaping == shaping && second->text == text) {
            entries.splice(entries.begin(), entries, second);
            return &entries.front().line;
        }
    }
    const auto found = index.find(Key { shaping, text });
    if (found == index.end()) return nullptr;
    entries.splice(entries.begin(), entries, found->second);
    return &found->second->line;
}

PangoLayout* DrawTextCache::insert(const DrawFont* font, std::string_view text, PangoLayout* layout) {
    const auto entered = fonts.find(font);
    if (entered == fonts.end()) {
        g_object_unref(layout);
        return nullptr;
    }
    return insertLine(entered->second, text, layout)->layout;
}

DrawTextCache::Line* DrawTextCache::insertLine(std::uint64_t shaping, std::string_view text, PangoLayout* layout) {
    if (Line* kept = findLine(shaping, text)) {
        g_object_unref(layout);
        return kept;
    }
    if (entries.size() >= capacity) drop(std::prev(entries.end()));
    Line line;
    line.layout = layout;
    entries.push_front(Entry { shaping, std::string(text), std::move(line) });
    index.emplace(Key { shaping, entries.front().text }, entries.begin());
    return &entries.front().line;
}

void DrawTextCache::drop(Position position) {
    index.erase(Key { position->shaping, position->text });
    g_object_unref(position->line.layout);
    entries.erase(position);
}
