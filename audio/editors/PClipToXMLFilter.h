#pragma once

// Offers a whole audio clip to other applications as the XML region document, in the
// program's plain text type. It only writes.

#include "gui/dragdrop/UFileFilter.h"

class PClipToXMLFilter : public UFileFilter {
    TARVEX_CLASS(PClipToXMLFilter)

    PClipToXMLFilter();
    PClipToXMLFilter(const PClipToXMLFilter& other) = default;

    CmObject* clone() const override { return new PClipToXMLFilter(*this); }

    // False, leaving the stream empty, when nothing of the object can be named.
    bool write(const CmObject* object) override;
    bool canWrite() const override { return true; }
};
