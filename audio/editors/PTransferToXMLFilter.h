#pragma once

// Offers what a copy or a drag between tracks carries (a transfer matrix) to other applications
// as the XML region document, in the program's plain text type: the loose clips and region clips
// first, then every audio event of the copied tracks. It only writes.

#include "gui/dragdrop/UFileFilter.h"

class MEvent;
class PRegionXMLWriter;

class PTransferToXMLFilter : public UFileFilter {
    TARVEX_CLASS(PTransferToXMLFilter)

    PTransferToXMLFilter();
    PTransferToXMLFilter(const PTransferToXMLFilter& other) = default;

    CmObject* clone() const override { return new PTransferToXMLFilter(*this); }

    // False, leaving the stream empty, when nothing of the object can be named.
    bool write(const CmObject* object) override;
    bool canWrite() const override { return true; }

    // A clip or region clip as its region; false for other objects.
    static bool writeClipObject(PRegionXMLWriter& writer, const CmObject* object);
    // The audio event, or the first event of an audio part when that is one; null otherwise.
    static MEvent* audioEventOf(MEvent* event);
};
