#pragma once

// Tells the event editing functions which time view, and so which edit
// context, shows an event.

#include "collect/FShared.h"

class MEditContext;
class MTimeView;

class MTimeViewFinder : public FShared {
    TARVEX_CLASS(MTimeViewFinder)

    MTimeViewFinder() = default;
    MTimeViewFinder(const MTimeViewFinder& other) = default;

    // The view that shows the object, or null.
    virtual MTimeView* findView(CmObject* object) = 0;
    // The edit context of that view, or null.
    MEditContext* getContextFor(CmObject* object);
};
