#include "zspmixer/ZSPPreviewSource.h"

#include "devices/PAudioSegment.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPPreviewer.h"

#include <cmath>

CmObject* ZSPPreviewSource::pullAt(std::intptr_t) {
    PAudioSegment* segment = previewer.nextSegment();
    if (segment == nullptr) {
        deck.previewSegmentsEnded();
        return nullptr;
    }
    previewer.noteFed(std::llround(segment->getEnd() * deck.getSampleRate()));
    return segment;
}

bool ZSPPreviewSource::prepare(std::intptr_t argument) {
    const auto* time = reinterpret_cast<const TTime*>(argument);
    if (time == nullptr) return false;
    previewer.seekTo(std::llround(time->getValueIn(TTimeDomain::secondsDomain) * deck.getSampleRate()));
    return true;
}
