#include "platform/draw/DrawFontSystem.h"

#include "platform/draw/DrawLogFont.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstdlib>
#include <set>
#include <string>

// resources/fonts/fonts.conf, embedded at build time.
extern const unsigned char tarvexFontConfig[];
extern const std::size_t tarvexFontConfigSize;

namespace {

constexpr double screenDotsPerInch { 96.0 };

FcConfig* loadFontConfig() {
    FcConfig* config = FcConfigCreate();
    if (!FcConfigParseAndLoadFromMemory(config, tarvexFontConfig, FcTrue) || !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

struct FontSystem {
    PangoFontMap* fontMap { nullptr };
    PangoContext* context { nullptr };

    FontSystem() {
        fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        if (FcConfig* config = loadFontConfig()) {
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
            FcConfigDestroy(config);
        }
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap), screenDotsPerInch);
        context = pango_font_map_create_context(fontMap);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
    }
};

FontSystem& fontSystem() {
    // Kept until exit: fonts and layouts made from it may live that long.
    static FontSystem* system = new FontSystem;
    return *system;
}

int pitchAndFamilyOf(PangoFontFamily* family, const std::string& name) {
    if (pango_font_family_is_monospace(family)) return DrawLogFont::familyModern | DrawLogFont::fixedPitch;
    if (name.find("Serif") != std::string::npos && name.find("Sans") == std::string::npos)
        return DrawLogFont::familyRoman | 0x02;
    return DrawLogFont::familySwiss | 0x02;
}

}  // namespace

_PangoContext* DrawFontSystem::getContext() {
    return fontSystem().context;
}

void DrawFontSystem::enumerateFaces(
    const std::function<void(const char* face, int pitchAndFamily, int charSet)>& report) {
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(fontSystem().fontMap, &families, &count);
    std::set<std::string> names;
    for (int i = 0; i < count; ++i) names.insert(pango_font_family_get_name(families[i]));
    // Report in name order, whatever order the font map keeps.
    for (const std::string& name : names) {
        for (int i = 0; i < count; ++i) {
            if (name == pango_font_family_get_name(families[i])) {
                report(name.c_str(), pitchAndFamilyOf(families[i], name), 0);
                break;
            }
        }
    }
    g_free(families);
}
