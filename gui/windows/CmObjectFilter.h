#pragma once

// A criterion of a finder: a test of candidate objects with a name for the
// finder's menu and a view that edits it.

#include "collect/FShared.h"

class UView;

class CmObjectFilter : public FShared {
    TARVEX_CLASS(CmObjectFilter)

    CmObjectFilter() = default;

    CmObject* clone() const override { return nullptr; }

    // Called on the search thread of a threaded search.
    virtual bool matches(CmObject* object) const = 0;
    virtual const char* getName() const = 0;
    // A new view that edits the criterion, or null.
    virtual UView* createView() { return nullptr; }
    // Before a search with ended false, after it with ended true; on the GUI thread.
    virtual void setSearching(UView*, bool) { }
};
