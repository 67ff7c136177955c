#pragma once

// Offers the range of a region clip to other applications as the XML region document, in the
// program's plain text type. It only writes.

#include "gui/dragdrop/UFileFilter.h"

class PRegionToXMLFilter : public UFileFilter {
    TARVEX_CLASS(PRegionToXMLFilter)

    PRegionToXMLFilter();
    PRegionToXMLFilter(const PRegionToXMLFilter& other) = default;

    CmObject* clone() const override { return new PRegionToXMLFilter(*this); }

    // False, leaving the stream empty, when nothing of the object can be named.
    bool write(const CmObject* object) override;
    bool canWrite() const override { return true; }
};
