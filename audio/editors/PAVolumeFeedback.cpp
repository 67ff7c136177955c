#include "audio/editors/PAVolumeFeedback.h"

#include "audio/MAudioEvent.h"
#include "audio/PDbValue.h"
#include "collect/CmText.h"
#include "collect/UTranslationRecord.h"

#include <cstdio>

namespace {

UTranslationRecord diffText { PAVolumeFeedback::diffLabel };

}  // namespace

PAVolumeFeedback::PAVolumeFeedback(MAudioEvent* event) : event(event) {
    if (event) pressLevel = levelOf(event->getVolume());
}

float PAVolumeFeedback::levelOf(float volume) {
    PDbValue level(levelMinimum, levelMaximum);
    level.setGain(volume);
    return level.getFloat();
}

bool PAVolumeFeedback::describe(UView*, const UPoint&, CmText& out) const {
    if (!event) return false;
    PDbValue level(levelMinimum, levelMaximum);
    level.setGain(event->getVolume());
    PDbValue diff(-diffLimit, diffLimit);
    diff.setFloat(level.getFloat() - pressLevel);
    CmText levelText;
    CmText diffValueText;
    level.toString(levelText);
    diff.toString(diffValueText);
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, levelText.getChars(), getTranslatedString(&diffText),
                  diffValueText.getChars());
    out = buffer;
    return true;
}
