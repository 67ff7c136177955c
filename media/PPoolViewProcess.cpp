// The pool window's offline processing of whole clips and regions, and the
// clips' process history windows. The audio editors do the processing; the
// view gathers the ranges, leaves out overlapping doubles and makes one undo step.

#include "collect/FSharedHolder.h"
#include "engine/MCommand.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessorBase.h"
#include "gui/windows/UWindow.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolClipProcessing.h"
#include "media/PPoolInteraction.h"
#include "media/PPoolRegions.h"
#include "media/PPoolView.h"

#include <vector>

namespace {

bool overlaps(const PPoolView::ProcessRange& a, const PPoolView::ProcessRange& b) {
    return a.clip == b.clip && a.start + a.length >= b.start && b.start + b.length >= a.start;
}

}  // namespace

// Whole audio clips and region clips, in the selection's order; a region without its clip gives a null clip.
std::vector<PPoolView::ProcessRange> PPoolView::selectedProcessRanges(bool firstOnly) const {
    std::vector<ProcessRange> ranges;
    PPoolRegions* regions = PPoolRegions::get();
    for (CmObject* object : selectedObjects()) {
        auto* medium = dynamic_cast<PMediaDescriptor*>(object);
        if (medium && medium->isKindOf(PMediaDescriptor::audioClipClass)) {
            ranges.push_back({ medium, 0, medium->getFrameCount() });
        } else if (regions && PPoolRegions::isRegion(object)) {
            ProcessRange range { regions->getClipOf(object), 0, 0 };
            if (range.clip && !regions->getRange(object, range.start, range.length)) range.clip = nullptr;
            ranges.push_back(range);
        } else {
            continue;
        }
        if (firstOnly) break;
    }
    return ranges;
}

int PPoolView::processSelection(GAction* action, bool query) {
    PPoolClipProcessing* processing = PPoolClipProcessing::get();
    if (!processing) return notMine;
    if (query) {
        const std::vector<ProcessRange> first = selectedProcessRanges(true);
        if (first.empty()) return notMine;
        if (!first.front().clip) return disabled;
        return processing->processClip(first.front().clip, action, first.front().start, first.front().length, true,
                                       false);
    }
    std::vector<ProcessRange> ranges;
    std::vector<ProcessRange> doubles;
    for (const ProcessRange& range : selectedProcessRanges(false)) {
        if (!range.clip) continue;
        bool isDouble = false;
        for (const ProcessRange& earlier : ranges) isDouble = isDouble || overlaps(earlier, range);
        (isDouble ? doubles : ranges).push_back(range);
    }
    if (ranges.empty()) return notMine;
    if (!doubles.empty() && PPoolInteraction::askCurrent(overlappingRegionsQuestion, "Cancel", "Skip Doubles") != 2)
        return disabled;
    bool made = false;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        FSharedHolder<GAction> sub(action->duplicate());
        const int answer =
            processing->processClip(ranges[i].clip, sub.get(), ranges[i].start, ranges[i].length, false, i > 0);
        if (answer < 0) break;
        if (!sub->hasTarget()) continue;
        action->setTitle(sub->getTitle().getChars());
        action->addSubAction(sub.take());
        made = true;
    }
    if (!made) return disabled;
    GActionProcessorBase* processor = MCommand::processorOf(pool->getRoot());
    if (!processor) processor = getWindowActionProcessor();
    if (processor)
        processor->perform(action);
    else
        action->perform();
    return enabled;
}

// Every selected audio clip opens its history window, owned by the pool window.
int PPoolView::openProcessHistories(bool query) {
    std::vector<PMediaDescriptor*> clips;
    for (CmObject* object : selectedObjects()) {
        auto* clip = dynamic_cast<PMediaDescriptor*>(object);
        if (!clip || !clip->isKindOf(PMediaDescriptor::audioClipClass)) continue;
        clips.push_back(clip);
        if (query) break;
    }
    if (clips.empty()) return disabled;
    if (query) return enabled;
    UWindow* owner = getWindow();
    for (PMediaDescriptor* clip : clips) {
        auto* window = dynamic_cast<UWindow*>(clip->openWindow(processHistoryWindowKind));
        if (window && owner && window != owner && window->getOwnerWindow() != owner) owner->addOwnedWindow(window);
    }
    return enabled;
}
