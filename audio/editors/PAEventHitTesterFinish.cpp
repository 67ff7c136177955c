// What a finished drag of an audio event handle becomes: fade lengths, a moved or
// removed crossfade, each one undo step.

#include "audio/MAudioEvent.h"
#include "audio/MCrossFade.h"
#include "audio/MCrossFadeCommand.h"
#include "audio/MFadeLengthCommand.h"
#include "audio/editors/GCFMoveManipulator.h"
#include "audio/editors/PAEventHitTester.h"
#include "collect/FDependencies.h"
#include "collect/UTranslationRecord.h"
#include "engine/MCommandBatch.h"
#include "engine/MEditContext.h"
#include "graphed/GLineManipulator.h"
#include "graphed/GSelection.h"
#include "graphed/GSizeManipulator.h"
#include "graphed/GViewer.h"
#include "timeedit/MTimeView.h"
#include "timeedit/MTimeViewFinder.h"
#include "timeedit/PTrackView.h"
#include "transport/TTime.h"

#include <algorithm>
#include <vector>

namespace {

UTranslationRecord fadeInText { PAEventHitTester::fadeInTitle };
UTranslationRecord fadeOutText { PAEventHitTester::fadeOutTitle };
UTranslationRecord moveText { PAEventHitTester::moveCrossfadeTitle };
UTranslationRecord removeText { PAEventHitTester::removeCrossfadeTitle };

// The new length of one fade, and the opposite fade cut to the rest of the event.
void addFadeLength(MCommandBatch& batch, MAudioEvent* event, MEditContext* context, bool fadeIn, double length) {
    const double eventLength = event->getLength();
    length = length < PAEventHitTester::shortestFade ? 0.0 : std::min(length, eventLength);
    MDataNode* node = context->getNode();
    const double rest = eventLength - length;
    if (fadeIn) {
        batch.addCommand(new MFadeInLengthCommand(event, node, length));
        if (event->getFadeOutLength() > rest) batch.addCommand(new MFadeOutLengthCommand(event, node, rest));
    } else {
        batch.addCommand(new MFadeOutLengthCommand(event, node, length));
        if (event->getFadeInLength() > rest) batch.addCommand(new MFadeInLengthCommand(event, node, rest));
    }
}

// Where the fade ends inside the event (fade-in) or starts (fade-out), global seconds.
double fadeEdge(const MAudioEvent* event, const MEditContext* context, bool fadeIn) {
    return fadeIn ? context->eventToGlobal(event, event->getFadeInLength())
                  : context->globalBeforeEnd(event, event->getFadeOutLength());
}

}  // namespace

bool PAEventHitTester::manipulationFinished(MTimeView* view, GManipulator* manipulator, MTimeViewFinder* finder) {
    if (!view || !manipulator) return false;
    if (manipulator->isKindOf("PVolumeManipulator")) return true;
    if (auto* move = dynamic_cast<GCFMoveManipulator*>(manipulator)) {
        if (hitEvent && hitEvent->getCrossFadePartner() && move->getCrossFade() == hitEvent->getCrossFade() &&
            view->getContext())
            finishCrossfadeMove(view, move, finder);
        return true;
    }
    if (manipulator->isKindOf("GSizeManipulator")) {
        // The list sizes the events, as for a drag on their edges.
        if (view->isKindOf("PTrackView"))
            if (auto* list = dynamic_cast<GViewer*>(view->getSuperview())) manipulator->setView(list);
        return false;
    }
    auto* line = dynamic_cast<GLineManipulator*>(manipulator);
    if (!line) return false;
    if (hitEvent && view->getContext() && (hitKind == fadeInHandle || hitKind == fadeOutHandle))
        finishFade(view, line, finder);
    return true;
}

bool PAEventHitTester::finishCrossfadeMove(MTimeView* view, GCFMoveManipulator* move, MTimeViewFinder* finder) {
    MEditContext* context = view->getContext();
    MCommandBatch batch(context->getRoot(), nullptr, false);
    std::vector<std::pair<MAudioEvent*, MEditContext*>> moved { { hitEvent, context } };
    for (int index = 0; index < move->getOtherCount(); ++index)
        if (MAudioEvent* other = move->getOtherEvent(index); other && other->getCrossFadePartner())
            moved.emplace_back(other, contextFor(finder, view, other));
    if (!move->isInside()) {
        for (auto& [first, level] : moved) batch.addCommand(new MCrossFadeRemoveCommand(first, level->getNode()));
        return batch.perform(getTranslatedString(&removeText));
    }
    const int distance = move->getDistance();
    for (auto& [first, level] : moved) {
        MAudioEvent* second = first->getCrossFadePartner();
        const double oldEnd = level->getEnd(first);
        const double length = first->getCrossFadeLength(level);
        double newEnd = timeAt(view, columnIn(view, oldEnd) + distance);
        double newStart = newEnd - length;
        double unused[3] {};
        double latestEnd = newEnd;
        double earliestStart = newStart;
        level->getSizeLimits(first, 1, unused[0], unused[1], unused[2], latestEnd);
        double maximumEnd = 0.0;
        level->getSizeLimits(second, 1, earliestStart, unused[0], unused[1], maximumEnd);
        if (newEnd > latestEnd) {
            newStart -= newEnd - latestEnd;
            newEnd = latestEnd;
        } else if (newStart < earliestStart) {
            newEnd += earliestStart - newStart;
            newStart = earliestStart;
        }
        if (newEnd == oldEnd) continue;
        batch.sizeEnd(first, level, level->toLocal(newEnd), nullptr);
        batch.sizeStart(second, level, level->toLocal(newStart));
    }
    if (batch.isEmpty()) return false;
    return batch.perform(getTranslatedString(&moveText));
}

bool PAEventHitTester::finishFade(MTimeView* view, GLineManipulator* line, MTimeViewFinder* finder) {
    const bool fadeIn = hitKind == fadeInHandle;
    MAudioEvent* event = hitEvent;
    MEditContext* context = view->getContext();
    const int x = line->getEnd().x;
    const double current = fadeEdge(event, context, fadeIn);
    if (x == columnIn(view, current)) return false;
    const double time = timeAt(view, x);
    double delta = time - current;
    double length = 0.0;
    const double edge = fadeIn ? context->getStart(event) : context->getEnd(event);
    if (x == columnIn(view, edge)) {
        delta = edge - current;
    } else {
        length = fadeIn ? context->globalToEvent(event, time) : context->distanceToEnd(event, time);
    }
    MCommandBatch batch(context->getRoot(), nullptr, false);
    addFadeLength(batch, event, context, fadeIn, length);
    GSelection* selection = view->getSelection();
    if (selection && selection->getCount() >= 2)
        for (int index = 0; index < selection->getCount(); ++index) {
            auto* other = dynamic_cast<MAudioEvent*>(selection->at(index));
            if (!other || other == event) continue;
            if (fadeIn ? other->getLeftEvent() != nullptr : other->getCrossFadePartner() != nullptr) continue;
            MEditContext* level = contextFor(finder, view, other);
            const double moved = fadeEdge(other, level, fadeIn) + delta;
            const double otherLength = fadeIn ? level->globalToEvent(other, moved) : level->distanceToEnd(other, moved);
            addFadeLength(batch, other, level, fadeIn, otherLength);
        }
    if (batch.isEmpty()) return false;
    const bool done = batch.perform(getTranslatedString(fadeIn ? &fadeInText : &fadeOutText));
    FDependencies::getGlobal()->flushDeferred(nullptr);
    return done;
}
