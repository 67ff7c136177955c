#include "platform/draw/DrawFont.h"

#include "platform/draw/DrawFontSystem.h"
#include "platform/draw/DrawTextCache.h"

#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <cstring>

namespace {

const char* genericFamilyOf(std::uint8_t pitchAndFamily) {
    switch (pitchAndFamily & DrawLogFont::familyMask) {
    case DrawLogFont::familyRoman: return "serif";
    case DrawLogFont::familyModern: return "monospace";
    default: return (pitchAndFamily & 0x03) == DrawLogFont::fixedPitch ? "monospace" : "sans-serif";
    }
}

PangoFontDescription* describe(const DrawLogFont& font, int pixelSize) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description,
                                      font.faceName[0] ? font.faceName : genericFamilyOf(font.pitchAndFamily));
    pango_font_description_set_weight(description, font.weight >= 600 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(description, static_cast<double>(pixelSize) * PANGO_SCALE);
    return description;
}

DrawTextMetrics measure(PangoFontDescription* description) {
    DrawTextMetrics result;
    PangoContext* context = DrawFontSystem::getContext();
    PangoFontMetrics* metrics = pango_context_get_metrics(context, description, nullptr);
    result.ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics));
    result.descent = PANGO_PIXELS(pango_font_metrics_get_descent(metrics));
    result.height = result.ascent + result.descent;
    const int lineHeight = PANGO_PIXELS(pango_font_metrics_get_height(metrics));
    result.externalLeading = lineHeight > result.height ? lineHeight - result.height : 0;
    pango_font_metrics_unref(metrics);
    return result;
}

}  // namespace

DrawFont::DrawFont(const DrawLogFont& description) : description(description) {
    ++createdCount;
    resolve();
}

DrawFont::DrawFont(System) {
    description.height = -defaultHeight;
    description.setFaceName("System");
    resolve();
}

DrawFont::~DrawFont() {
    DrawTextCache::shared().forget(this);
    pango_font_description_free(pangoDescription);
}

DrawFont* DrawFont::systemFont() {
    static DrawFont* font = new DrawFont(System {});
    return font;
}

void DrawFont::resolve() {
    int pixelSize = defaultHeight;
    if (description.height < 0) pixelSize = -description.height;
    if (description.height > 0) {
        // A cell height: find the character height whose cell has that height.
        PangoFontDescription* trial = describe(description, description.height);
        const int cell = measure(trial).height;
        pango_font_description_free(trial);
        pixelSize = cell > 0 ? (description.height * description.height + cell / 2) / cell : description.height;
    }
    if (pixelSize < 1) pixelSize = 1;
    pangoDescription = describe(description, pixelSize);
    metrics = measure(pangoDescription);
}

// Shaping is the dear part of drawing text: each font and string is laid out
// once and kept.
PangoLayout* DrawFont::layoutFor(const char* text, int length) {
    if (length < 0) length = static_cast<int>(std::strlen(text));
    const std::string_view line(text, static_cast<std::size_t>(length));
    DrawTextCache& cache = DrawTextCache::shared();
    if (PangoLayout* kept = cache.find(this, line)) return kept;
    return cache.insert(this, line, makeLayout(line));
}

PangoLayout* DrawFont::makeLayout(std::string_view line) const {
    PangoLayout* layout = pango_layout_new(DrawFontSystem::getContext());
    pango_layout_set_font_description(layout, pangoDescription);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    if (description.underline || description.strikeOut) {
        PangoAttrList* attributes = pango_attr_list_new();
        if (description.underline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (description.strikeOut) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    const int length = static_cast<int>(line.size());
    if (g_utf8_validate(line.data(), length, nullptr)) {
        pango_layout_set_text(layout, line.data(), length);
    } else {
        // Bytes that are no UTF-8 show as replacement characters.
        gchar* valid = g_utf8_make_valid(line.data(), length);
        pango_layout_set_text(layout, valid, -1);
        g_free(valid);
    }
    return layout;
}

int DrawFont::getTextWidth(const char* text, int length) {
    if (text == nullptr) return 0;
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layoutFor(text, length), nullptr, &logical);
    return logical.width;
}

std::string DrawFont::getFaceFile() const {
    PangoFont* font = pango_context_load_font(DrawFontSystem::getContext(), pangoDescription);
    std::string file;
    if (font && PANGO_IS_FC_FONT(font)) {
        FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
        FcChar8* path = nullptr;
        if (FcPatternGetString(pattern, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<char*>(path);
    }
    if (font) g_object_unref(font);
    return file;
}

void DrawFont::show(_cairo* cairo, int x, int baseline, const char* text, int length) {
    if (text == nullptr) return;
    PangoLayout* lines = layoutFor(text, length);
    const int layoutBaseline = PANGO_PIXELS(pango_layout_get_baseline(lines));
    cairo_move_to(cairo, x, baseline - layoutBaseline);
    pango_cairo_show_layout(cairo, lines);
}
