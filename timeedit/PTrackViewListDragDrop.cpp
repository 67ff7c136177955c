#include "graphed/GEditor.h"
#include "gui/dragdrop/UDragPack.h"
#include "timeedit/PTrackViewList.h"
#include "timeedit/PTrackViewListDragFeedback.h"

bool PTrackViewList::dragEnter(const UPoint& point, UDragPack* pack) {
    PTrackViewListDragFeedback::Kind kind = PTrackViewListDragFeedback::Kind::events;
    if (!PTrackViewListDragFeedback::choose(this, pack, kind)) return MTimeView::dragEnter(point, pack);
    if (GEditor* owner = getEditor()) owner->setManipulating(true);
    pack->setFeedback(new PTrackViewListDragFeedback(this, kind));
    return true;
}
