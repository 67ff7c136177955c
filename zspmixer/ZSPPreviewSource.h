#pragma once

// What the segment feeder reads for the preview pair: the previewer's segments in turn; when
// they run out the deck learns where the preview ends, and a fresh request walks the
// previewer to the asked sample.

#include "devices/PInput.h"

class ZSPDeck;
class ZSPPreviewer;

class ZSPPreviewSource : public PInput {
public:
    ZSPPreviewSource(ZSPDeck& deck, ZSPPreviewer& previewer) : deck(deck), previewer(previewer) { }

    // The argument is the end of the asked range (a TTime).
    CmObject* pullAt(std::intptr_t argument) override;
    // The argument is the position asked from (a TTime).
    bool prepare(std::intptr_t argument) override;

private:
    ZSPDeck& deck;
    ZSPPreviewer& previewer;
};
