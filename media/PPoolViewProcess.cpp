// Offline processes on the pool's selection: whole clips and regions become
// ranges of clips, ranges that overlap an earlier one of the same clip are
// left out after a question, and every range's commands go into one action
// that the project's history performs, so one undo takes back the lot.

#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessorBase.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolAudioFunctions.h"
#include "media/PPoolInteraction.h"
#include "media/PPoolRegions.h"
#include "media/PPoolView.h"

#include <cstdint>
#include <vector>

namespace {

struct ClipRange {
    PMediaDescriptor* clip { nullptr };
    std::int64_t start { 0 };
    std::int64_t length { 0 };
};

// A whole audio clip or a region of one; false for other objects. A region
// without a clip answers true with no clip.
bool rangeOf(CmObject* object, ClipRange& range) {
    if (auto* clip = dynamic_cast<PMediaDescriptor*>(object)) {
        if (!clip->isKindOf(PMediaDescriptor::audioClipClass)) return false;
        range = { clip, 0, clip->getFrameCount() };
        return true;
    }
    PPoolRegions* regions = PPoolRegions::get();
    if (!regions || !PPoolRegions::isRegion(object)) return false;
    range = {};
    range.clip = regions->getClipOf(object);
    if (range.clip && !regions->getRange(object, range.start, range.length)) range.clip = nullptr;
    return true;
}

bool rangesOverlap(const ClipRange& a, const ClipRange& b) {
    return a.clip == b.clip && a.start + a.length >= b.start && b.start + b.length >= a.start;
}

// Ranges that overlap an earlier kept one of the same clip move to the doubles.
std::vector<ClipRange> splitOffDoubles(const std::vector<ClipRange>& ranges, std::vector<ClipRange>& doubles) {
    std::vector<ClipRange> kept;
    for (const ClipRange& range : ranges) {
        bool twice = false;
        for (const ClipRange& earlier : kept) twice = twice || rangesOverlap(earlier, range);
        (twice ? doubles : kept).push_back(range);
    }
    return kept;
}

}  // namespace

GActionProcessorBase* PPoolView::getProjectActionProcessor() const {
    MRoot* root = pool ? pool->getRoot() : nullptr;
    return root ? root->getActionProcessor() : getWindowActionProcessor();
}

int PPoolView::processSelection(GAction* action, bool query) {
    PPoolAudioFunctions* functions = PPoolAudioFunctions::get();
    std::vector<ClipRange> ranges;
    for (CmObject* object : selectedObjects()) {
        ClipRange range;
        if (!rangeOf(object, range)) continue;
        if (query) {
            if (!range.clip || !functions) return disabled;
            return functions->processClip(range.clip, action, range.start, range.length, true, false);
        }
        if (range.clip) ranges.push_back(range);
    }
    if (query || ranges.empty() || !functions) return query ? notMine : disabled;
    std::vector<ClipRange> doubles;
    const std::vector<ClipRange> kept = splitOffDoubles(ranges, doubles);
    if (!doubles.empty() && PPoolInteraction::askCurrent(overlappingRangesQuestion, "Cancel", "Skip Doubles") != 2)
        return disabled;
    bool produced = false;
    for (std::size_t n = 0; n < kept.size(); ++n) {
        FSharedHolder<GAction> part(action->duplicate());
        const int result =
            functions->processClip(kept[n].clip, part.get(), kept[n].start, kept[n].length, false, n > 0);
        if (result < 0) break;
        if (!part->hasTarget()) continue;
        action->setTitle(part->getTitle().getChars());
        action->addSubAction(part.take());
        produced = true;
    }
    if (!produced) return disabled;
    GActionProcessorBase* history = getProjectActionProcessor();
    if (history) history->perform(action);
    return enabled;
}
