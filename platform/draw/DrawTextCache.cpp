#include "platform/draw/DrawTextCache.h"

#include <pango/pango.h>

#include <functional>

std::size_t DrawTextCache::KeyHash::operator()(const Key& key) const {
    const std::size_t textHash = std::hash<std::string_view> {}(key.text);
    return textHash ^
           (std::hash<const DrawFont*> {}(key.font) + 0x9E3779B97F4A7C15ull + (textHash << 6) + (textHash >> 2));
}

DrawTextCache::~DrawTextCache() {
    for (Entry& entry : entries) g_object_unref(entry.layout);
}

DrawTextCache& DrawTextCache::shared() {
    // Kept for the whole run: fonts that live as long still drop their lines in it.
    static DrawTextCache* cache = new DrawTextCache;
    return *cache;
}

PangoLayout* DrawTextCache::find(const DrawFont* font, std::string_view text) {
    const auto found = index.find(Key { font, text });
    if (found == index.end()) return nullptr;
    entries.splice(entries.begin(), entries, found->second);
    return found->second->layout;
}

PangoLayout* DrawTextCache::insert(const DrawFont* font, std::string_view text, PangoLayout* layout) {
    if (PangoLayout* kept = find(font, text)) {
        g_object_unref(layout);
        return kept;
    }
    if (entries.size() >= capacity) drop(std::prev(entries.end()));
    entries.push_front(Entry { font, std::string(text), layout });
    index.emplace(Key { font, entries.front().text }, entries.begin());
    ++perFont[font];
    return layout;
}

void DrawTextCache::forget(const DrawFont* font) {
    const auto counted = perFont.find(font);
    if (counted == perFont.end()) return;
    for (auto position = entries.begin(); position != entries.end();) {
        const auto next = std::next(position);
        if (position->font == font) drop(position);
        position = next;
    }
}

void DrawTextCache::drop(Position position) {
    index.erase(Key { position->font, position->text });
    const auto counted = perFont.find(position->font);
    if (counted != perFont.end() && --counted->second == 0) perFont.erase(counted);
    g_object_unref(position->layout);
    entries.erase(position);
}
