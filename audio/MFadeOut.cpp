#include "audio/MFadeOut.h"

#include "audio/MFadeFiles.h"
#include "collect/FClass.h"
#include "engine/MEvent.h"
#include "engine/MInterpolator.h"

TARVEX_DEFINE_CLASS(MFadeOut, MFade, 0)

MInterpolator* MFadeOut::makeDefaultCurve(double length) const {
    MInterpolator* made = getDefaultFadeOutCurve();
    made->setRanges(0.0, length, 0.0, 1.0);
    return made;
}

double MFadeOut::getStart(const MEvent* event) const {
    return event->getOffset() + event->getLength() - getLength();
}

const char* MFadeOut::getFilePrefix() const {
    return MFadeFiles::fadeOutPrefix;
}
