#include "timeedit/PTimeScaleSnapValue.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "timeedit/PTimeScale.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PTimeScaleSnapValue, UStringListValue, 0)

UTranslationRecord PTimeScaleSnapValue::samplesWord { "samples" };

namespace {

UTranslationRecord musicalTexts[] { { "64th" }, { "32th" }, { "16th" }, { "8th" }, { "Beat" }, { "Bar" } };
// The seconds list is not translated.
const char* const secondsTexts[] { "1 ms", "10 ms", "100 ms", "1000 ms" };
UTranslationRecord timecodeTexts[] { { "Subframe" }, { "1/4 frame" }, { "1/2 frame" },
                                     { "1 frame" },  { "2 frames" },  { "1 second" } };
UTranslationRecord filmTexts[] { { "1/4 frame" }, { "1/2 frame" }, { "1 frame" }, { "2 frames" }, { "1 foot" } };
UTranslationRecord samplesTexts[] { { "1 sample" }, { "10 samples" }, { "100 samples" } };

template <std::size_t N>
void addTranslated(UStringListValue& value, UTranslationRecord (&texts)[N]) {
    for (UTranslationRecord& text : texts) value.addItem(getTranslatedString(&text));
}

}  // namespace

PTimeScaleSnapValue::PTimeScaleSnapValue(PTimeScale* scale) {
    update(scale, 0);
}

void PTimeScaleSnapValue::update(CmObject* sender, FChangeMessage) {
    if (!sender || !sender->isKindOf("PTimeScale")) return;
    auto* scale = static_cast<PTimeScale*>(sender);
    const int newFamily = PTimeScale::familyOf(scale->getDisplayDomain().getKind());
    if (newFamily == family) return;
    rebuild(scale, newFamily);
}

void PTimeScaleSnapValue::rebuild(PTimeScale* scale, int newFamily) {
    setNotifyEnabled(false);
    if (family != noFamily) remembered[family] = getValue();
    fillList(scale, newFamily);
    if (newFamily != noFamily) setValue(remembered[newFamily]);
    family = newFamily;
    setNotifyEnabled(true);
    changed(valueChanged);
}

void PTimeScaleSnapValue::fillList(PTimeScale* scale, int newFamily) {
    removeAllItems();
    switch (newFamily) {
    case musical: return addTranslated(*this, musicalTexts);
    case seconds:
        for (const char* text : secondsTexts) addItem(text);
        return;
    case timecode: return addTranslated(*this, timecodeTexts);
    case film: return addTranslated(*this, filmTexts);
    case samples: {
        addTranslated(*this, samplesTexts);
        const double factor = scale->getDisplayDomain().getFactor();
        char text[64];
        std::snprintf(text, sizeof text, ratedSamplesFormat, factor > 0.0 ? 1.0 / factor : 0.0,
                      getTranslatedString(&samplesWord));
        addItem(text);
        return;
    }
    default: return;
    }
}
