#pragma once

// The text shown beside the mouse while a fade handle of an audio event is
// dragged: the position under the mouse and the fade length it gives.

#include "collect/FSharedHolder.h"

class CmText;
class MAudioEvent;
class MEditContext;
class UPoint;
class UView;

class PAFadeFeedback {
public:
    static constexpr const char* format { "%s (%s: %s)" };
    static constexpr const char* lengthLabel { "Length" };

    PAFadeFeedback(MAudioEvent* event, bool fadeIn);
    ~PAFadeFeedback();
    PAFadeFeedback(const PAFadeFeedback&) = delete;
    PAFadeFeedback& operator=(const PAFadeFeedback&) = delete;

    // Only a time view shows the text.
    bool describe(UView* view, const UPoint& point, CmText& out);

private:
    MAudioEvent* event { nullptr };  // not retained: the drag ends before the event can go
    bool fadeIn { true };
    FSharedHolder<MEditContext> context;  // the view's context of the event, taken when first needed
};
