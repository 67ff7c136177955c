#pragma once

// Finds the lane of a track view list that shows an event, starting from
// the lane it found last.

#include "timeedit/MTimeViewFinder.h"

class PTrackView;
class PTrackViewList;

class PTrackListTVFinder : public MTimeViewFinder {
    TARVEX_CLASS(PTrackListTVFinder)

    PTrackListTVFinder() = default;
    explicit PTrackListTVFinder(PTrackViewList* list) : list(list) { }
    PTrackListTVFinder(const PTrackListTVFinder& other) = default;

    CmObject* clone() const override { return new PTrackListTVFinder(*this); }
    MTimeView* findView(CmObject* object) override;

private:
    PTrackViewList* list { nullptr };  // not retained: the list makes the finder for one use
    PTrackView* lastFound { nullptr };
};
