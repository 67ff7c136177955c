#include "platform/draw/DrawFont.h"

#include "platform/draw/DrawFontSystem.h"
#include "platform/draw/DrawTextCache.h"

#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <cairo.h>

#include <cstring>
#include <list>

namespace {

// Descriptions resolved before: windows make their fonts anew as they switch
// between a few, and resolving one asks the font machinery for its metrics.
constexpr std::size_t resolvedCapacity { 256 };
// Coverage kept for a line at most, in pixels: wider lines (a whole file
// pasted into a field) are drawn directly each time.
constexpr int maskPixelLimit { 1 << 18 };
// Coverage the rasteriser's smoothing can lay beyond the ink extents.
constexpr int maskMargin { 2 };

struct ResolvedFont {
    DrawLogFont description;
    PangoFontDescription* pangoDescription { nullptr };
    DrawTextMetrics metrics;
    std::uint64_t shaping { 0 };
};

// Most recently made first; kept for the whole run.
std::list<ResolvedFont>& resolvedFonts() {
    static auto* fonts = new std::list<ResolvedFont>;
    return *fonts;
}

bool sameDescription(const DrawLogFont& a, const DrawLogFont& b) {
    return a.height == b.height && a.width == b.width && a.escapement == b.escapement &&
           a.orientation == b.orientation && a.weight == b.weight && a.italic == b.italic &&
           a.underline == b.underline && a.strikeOut == b.strikeOut && a.charSet == b.charSet &&
           a.outPrecision == b.outPrecision && a.clipPrecision == b.clipPrecision && a.quality == b.quality &&
           a.pitchAndFamily == b.pitchAndFamily && std::strncmp(a.faceName, b.faceName, DrawLogFont::faceSize) == 0;
}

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
    std::list<ResolvedFont>& resolved = resolvedFonts();
    for (auto position = resolved.begin(); position != resolved.end(); ++position) {
        if (!sameDescription(position->description, description)) continue;
        resolved.splice(resolved.begin(), resolved, position);
        pangoDescription = pango_font_description_copy(position->pangoDescription);
        metrics = position->metrics;
        shaping = position->shaping;
        DrawTextCache::shared().enter(this, shaping);
        return;
    }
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
    // A description that comes back after dropping out is shaped anew under a new number.
    static std::uint64_t lastShaping = 0;
    shaping = ++lastShaping;
    DrawTextCache::shared().enter(this, shaping);
    resolved.push_front(ResolvedFont { description, pango_font_description_copy(pangoDescription), metrics, shaping });
    if (resolved.size() > resolvedCapacity) {
        pango_font_description_free(resolved.back().pangoDescription);
        resolved.pop_back();
    }
}

// Shaping and rasterising are the dear parts of drawing text: each font and
// string is laid out, measured and drawn into coverage once and kept.
DrawTextCache::Line& DrawFont::lineFor(const char* text, int length) {
    if (length < 0) length = static_cast<int>(std::strlen(text));
    const std::string_view string(text, static_cast<std::size_t>(length));
    DrawTextCache& cache = DrawTextCache::shared();
    DrawTextCache::Line* line = cache.findLine(shaping, string);
    if (!line) line = cache.insertLine(shaping, string, makeLayout(string));
    if (!line->measured) {
        PangoRectangle logical;
        pango_layout_get_pixel_extents(line->layout, nullptr, &logical);
        line->width = logical.width;
        line->baseline = PANGO_PIXELS(pango_layout_get_baseline(line->layout));
        line->measured = true;
    }
    return *line;
}

bool DrawFont::maskLine(DrawTextCache::Line& line) const {
    if (line.masked) return line.maskWidth >= 0;
    line.masked = true;
    PangoRectangle ink;
    pango_layout_get_pixel_extents(line.layout, &ink, nullptr);
    // Nothing to draw (blanks) leaves an empty mask.
    if (ink.width <= 0 || ink.height <= 0) return true;
    const int width = ink.width + 2 * maskMargin;
    const int height = ink.height + 2 * maskMargin;
    if (width > maskPixelLimit / height) {
        line.maskWidth = -1;
        return false;
    }
    // The glyphs drawn as they are drawn onto a window, at the same whole-pixel
    // offsets, so that compositing the coverage gives the same pixels.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
    cairo_move_to(cairo, maskMargin - ink.x, maskMargin - ink.y);
    pango_cairo_show_layout(cairo, line.layout);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        line.mask.resize(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            std::memcpy(line.mask.data() + static_cast<std::size_t>(y) * width,
                        data + static_cast<std::ptrdiff_t>(y) * stride, static_cast<std::size_t>(width));
        line.maskLeft = ink.x - maskMargin;
        line.maskTop = ink.y - maskMargin;
        line.maskWidth = width;
        line.maskHeight = height;
    } else {
        line.maskWidth = -1;
    }
    cairo_surface_destroy(surface);
    return line.maskWidth >= 0;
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
    return lineFor(text, length).width;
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
    const DrawTextCache::Line& line = lineFor(text, length);
    cairo_move_to(cairo, x, baseline - line.baseline);
    pango_cairo_show_layout(cairo, line.layout);
}
