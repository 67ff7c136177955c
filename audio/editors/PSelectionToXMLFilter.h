#pragma once

// Offers an editor's selection to other applications as the XML region document, in the
// program's plain text type: one region per selected clip, region clip, audio event or audio
// part (its first event). A range selection of a time view cuts the events to its range. It only
// writes.

#include "gui/dragdrop/UFileFilter.h"

class MAudioEvent;
class PRegionXMLWriter;

class PSelectionToXMLFilter : public UFileFilter {
    TARVEX_CLASS(PSelectionToXMLFilter)

    PSelectionToXMLFilter();
    PSelectionToXMLFilter(const PSelectionToXMLFilter& other) = default;

    CmObject* clone() const override { return new PSelectionToXMLFilter(*this); }

    // False, leaving the stream empty, when nothing of the object can be named.
    bool write(const CmObject* object) override;
    bool canWrite() const override { return true; }

private:
    // The global range events are cut to; both 0 when the selection sets none.
    struct Range {
        bool set { false };
        double start { 0.0 };
        double end { 0.0 };
    };
    static Range rangeOf(const CmObject* selection);
    static bool writeEvent(PRegionXMLWriter& writer, MAudioEvent* event, const Range& range);
};
