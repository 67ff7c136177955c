#include "timeedit/PTrackListTVFinder.h"

#include "collect/FClass.h"
#include "engine/MEvent.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"

TARVEX_DEFINE_CLASS(PTrackListTVFinder, MTimeViewFinder, 0)

MTimeView* PTrackListTVFinder::findView(CmObject* object) {
    auto* event = dynamic_cast<MEvent*>(object);
    if (!list || !event) return nullptr;
    PTrackView* lane = lastFound;
    if (!list->findLaneOfEvent(event, nullptr, nullptr, &lane)) return nullptr;
    lastFound = lane;
    return lane;
}
