#include "audio/editors/sample/PClipInfo.h"

#include "audio/PAudioClip.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PClipInfo, PSampleInfoField, 0)

namespace {

UTranslationRecord clipInfoLengthWord { "Length" };
UTranslationRecord clipInfoColon { ":" };

}  // namespace

bool PClipInfo::makeText(std::string& out) const {
    out.clear();
    PSampleViewer* viewer = getViewer();
    PAudioClip* clip = viewer ? viewer->getClip() : nullptr;
    if (!clip) return false;
    char line[160];
    std::snprintf(line, sizeof line, formatText, clip->getSampleRate() * 0.001,
                  static_cast<int>(static_cast<std::int16_t>(clip->getBitsPerSample())));
    out += line;
    std::snprintf(line, sizeof line, "%s%s ", getTranslatedString(&clipInfoLengthWord),
                  getTranslatedString(&clipInfoColon));
    out += line;
    if (showsFrames(viewer)) {
        std::snprintf(line, sizeof line, "%lld", static_cast<long long>(clip->getFrameCount()));
        out += line;
    } else {
        out += frameText(viewer, static_cast<double>(clip->getFrameCount()));
    }
    return true;
}
