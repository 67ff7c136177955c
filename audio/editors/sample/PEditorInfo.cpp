#include "audio/editors/sample/PEditorInfo.h"

#include "audio/PAudioClip.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PEditorInfo, PSampleInfoField, 0)

namespace {

UTranslationRecord editorInfoNone { PEditorInfo::noSelectionText };
UTranslationRecord editorInfoBetween { PEditorInfo::betweenFormat };
UTranslationRecord editorInfoOneFrame { PEditorInfo::oneFrameFormat };
UTranslationRecord editorInfoRange { PEditorInfo::rangeFormat };
UTranslationRecord editorInfoAt { PEditorInfo::atTimeFormat };
UTranslationRecord editorInfoOneFrameAt { PEditorInfo::oneFrameAtFormat };
UTranslationRecord editorInfoRangeTime { PEditorInfo::rangeTimeFormat };
UTranslationRecord editorInfoEdits { "Edits:" };
UTranslationRecord editorInfoZoom { "Zoom:" };

// The patterns are translated texts: the placeholders are known, the compiler cannot check them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string editorInfoFormat(UTranslationRecord& pattern, long a, long b = 0, long c = 0) {
    char line[200];
    std::snprintf(line, sizeof line, getTranslatedString(&pattern), a, b, c);
    return line;
}

std::string editorInfoFormatText(UTranslationRecord& pattern, const std::string& a, const std::string& b = {},
                                 const std::string& c = {}) {
    char line[400];
    std::snprintf(line, sizeof line, getTranslatedString(&pattern), a.c_str(), b.c_str(), c.c_str());
    return line;
}
#pragma GCC diagnostic pop

}  // namespace

std::string PEditorInfo::selectionText() const {
    PSampleViewer* viewer = getViewer();
    std::int64_t s = 0;
    std::int64_t n = 0;
    if (!viewer->getRange(s, n)) return getTranslatedString(&editorInfoNone);
    const auto first = static_cast<long>(s);
    const auto length = static_cast<long>(n);
    if (showsFrames(viewer)) {
        if (n == 0) return editorInfoFormat(editorInfoBetween, first, first + 1);
        if (n == 1) return editorInfoFormat(editorInfoOneFrame, first + 1);
        return editorInfoFormat(editorInfoRange, length, first + 1, first + length);
    }
    const std::string at = frameText(viewer, static_cast<double>(s));
    if (n == 0) return editorInfoFormatText(editorInfoAt, at);
    if (n == 1) return editorInfoFormatText(editorInfoOneFrameAt, at);
    return editorInfoFormatText(editorInfoRangeTime, frameText(viewer, static_cast<double>(n)), at,
                                frameText(viewer, static_cast<double>(s + n)));
}

std::string PEditorInfo::zoomText(double framesPerPixel) {
    char line[64];
    if (framesPerPixel > 1.0 || framesPerPixel <= 0.0)
        std::snprintf(line, sizeof line, "%.2lf", framesPerPixel);
    else
        std::snprintf(line, sizeof line, "1 / %.2lf", 1.0 / framesPerPixel);
    return line;
}

bool PEditorInfo::makeText(std::string& out) const {
    out.clear();
    PSampleViewer* viewer = getViewer();
    PAudioClip* clip = viewer ? viewer->getClip() : nullptr;
    if (!clip) return false;
    out = selectionText();
    char line[160];
    std::snprintf(line, sizeof line, "%s %ld", getTranslatedString(&editorInfoEdits),
                  static_cast<long>(clip->getEditHistory().getCount()));
    out += line;
    std::snprintf(line, sizeof line, "     %s ", getTranslatedString(&editorInfoZoom));
    out += line;
    out += zoomText(viewer->getFramesPerPixel());
    return true;
}
