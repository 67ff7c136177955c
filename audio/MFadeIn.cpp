#include "audio/MFadeIn.h"

#include "audio/MFadeFiles.h"
#include "collect/FClass.h"
#include "engine/MEvent.h"
#include "engine/MInterpolator.h"

TARVEX_DEFINE_CLASS(MFadeIn, MFade, 0)

MInterpolator* MFadeIn::makeDefaultCurve(double length) const {
    MInterpolator* made = getDefaultFadeInCurve();
    made->setRanges(0.0, length, 0.0, 1.0);
    return made;
}

double MFadeIn::getStart(const MEvent* event) const {
    return event->getOffset();
}

const char* MFadeIn::getFilePrefix() const {
    return MFadeFiles::fadeInPrefix;
}
