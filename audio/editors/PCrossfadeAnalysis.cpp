#include "audio/editors/PCrossfadeAnalysis.h"

#include "audio/MAudioEvent.h"
#include "audio/MCrossFade.h"
#include "audio/MCrossFadeCommand.h"
#include "audio/editors/PAudioFunctions.h"
#include "collect/CmArray.h"
#include "collect/CmIterator.h"
#include "collect/UTranslationRecord.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MPriorityCommand.h"
#include "engine/MRoot.h"
#include "engine/MSizeEndCommand.h"
#include "engine/MSizeStartCommand.h"
#include "engine/MSplitCommand.h"
#include "graphed/GSelection.h"
#include "gui/windows/UAlert.h"
#include "timeedit/MTimeView.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"

#include <algorithm>
#include <cmath>

namespace {

UTranslationRecord crossfadeRecord { PCrossfadeAnalysis::crossfadeTitle };
UTranslationRecord nothingToCrossfadeRecord { PCrossfadeAnalysis::nothingToCrossfadeText };
UTranslationRecord notAllRecord { PCrossfadeAnalysis::notAllQuestion };
UTranslationRecord continueRecord { PCrossfadeAnalysis::continueButton };
UTranslationRecord noButtonRecord { PCrossfadeAnalysis::noButton };

constexpr int continueButtonAnswer { 1 };

bool lengthsNearlyEqual(double a, double b) {
    return std::abs(a - b) < PCrossfadeAnalysis::lengthTolerance;
}

// The limits of an event's start and end when sized with its content in place.
struct CrossfadeSizeLimits {
    double minimumStart { 0.0 };
    double maximumStart { 0.0 };
    double minimumEnd { 0.0 };
    double maximumEnd { 0.0 };
};

CrossfadeSizeLimits crossfadeLimitsOf(MEditContext* context, MAudioEvent* event) {
    CrossfadeSizeLimits limits;
    if (!context->getSizeLimits(event, 1, limits.minimumStart, limits.maximumStart, limits.minimumEnd,
                                limits.maximumEnd)) {
        limits.minimumStart = limits.maximumStart = context->getStart(event);
        limits.minimumEnd = limits.maximumEnd = context->getEnd(event);
    }
    return limits;
}

// The lane's events in start order.
std::vector<MEvent*> laneEventsInStartOrder(MTimeView* lane, MEditContext* context) {
    std::vector<MEvent*> events;
    if (auto* track = dynamic_cast<PTrackView*>(lane)) {
        events = track->laneEvents();
    } else if (MDataNode* node = context->getNode()) {
        for (int index = 0; index < node->getEventCount(); ++index) events.push_back(node->getEventAt(index));
    }
    std::stable_sort(events.begin(), events.end(),
                     [context](MEvent* a, MEvent* b) { return context->getStart(a) < context->getStart(b); });
    return events;
}

// Level first, then number: true when a lies below b.
bool liesBelow(const MAudioEvent* a, const MAudioEvent* b) {
    if (a->getLevel() != b->getLevel()) return a->getLevel() < b->getLevel();
    return a->getNumber() < b->getNumber();
}

}  // namespace

// ---- Geometry -------------------------------------------------------------------------------

double PCrossfadeAnalysis::getMinimumCrossfadeLength(const MContext* context) {
    const MRoot* root = context ? context->getRoot() : nullptr;
    const double rate = root && root->getSampleRate() > 0.0f ? root->getSampleRate() : 44100.0;
    return minimumSamples / rate;
}

double PCrossfadeAnalysis::overlapOf(const MContext* context, const MAudioEvent* p, const MAudioEvent* q) {
    const double startP = context->getStart(p);
    const double startQ = context->getStart(q);
    const double endP = context->getEnd(p);
    const double endQ = context->getEnd(q);
    if (endP < startQ || startP > endQ) return -1.0;
    return startQ > startP ? endP - startQ : endQ - startP;
}

bool PCrossfadeAnalysis::computeCrossfadeBounds(MAudioEvent* left, MAudioEvent* right, MEditContext* context,
                                                double& length, double& leftEnd, double& rightStart) {
    leftEnd = context->getEnd(left);
    rightStart = context->getStart(right);
    const double overlap = leftEnd - rightStart;
    if (lengthsNearlyEqual(length, overlap)) return true;
    const double center = overlap > 0.0 ? rightStart + overlap / 2.0 : leftEnd - overlap / 2.0;
    double half = length / 2.0;
    if (overlap > length) {
        rightStart = center - half;
        leftEnd = center + half;
        return true;
    }
    const double leftMax = std::min(crossfadeLimitsOf(context, left).maximumEnd, context->getEnd(right));
    const double rightMin = std::max(crossfadeLimitsOf(context, right).minimumStart, context->getStart(left));
    const double available = leftMax - rightMin;
    if (available < 0.0) return false;
    if (available < length) {
        length = available;
        half = length / 2.0;
        if (lengthsNearlyEqual(available, overlap)) return true;
    }
    if (center + half <= leftMax && center - half >= rightMin) {
        rightStart = center - half;
        leftEnd = center + half;
    } else if (rightStart - rightMin > leftMax - leftEnd) {
        leftEnd = leftMax;
        rightStart = std::max(leftMax - length, rightMin);
    } else {
        rightStart = rightMin;
        leftEnd = std::min(rightMin + length, leftMax);
    }
    return true;
}

// ---- Analysis -------------------------------------------------------------------------------

std::vector<MAudioEvent*> PCrossfadeAnalysis::collectTrackSelection(MTimeView* lane) const {
    std::vector<MAudioEvent*> events;
    GSelection* selection = lane->getSelection();
    MEditContext* context = lane->getContext();
    if (!selection || !context) return events;
    if (auto* range = dynamic_cast<PRangeSelection*>(selection)) {
        if (range->getView() != lane) {
            auto* list = dynamic_cast<PTrackViewList*>(range->getView());
            auto* track = dynamic_cast<PTrackView*>(lane);
            if (!list || !track || !range->isRowSelected(list->indexOfLane(track))) return events;
        }
        CmArray inside;
        lane->collectObjectsInRangeSelection(inside);
        for (auto walk = inside.createIterator(); !walk->isDone();)
            if (auto* audio = dynamic_cast<MAudioEvent*>(walk->next())) events.push_back(audio);
        return events;
    }
    MDataNode* node = context->getNode();
    for (auto walk = selection->createIterator(); !walk->isDone();) {
        auto* audio = dynamic_cast<MAudioEvent*>(walk->next());
        if (audio && !audio->hasFlag(MEvent::lockedForOthersFlag) && audio->getParent() &&
            static_cast<MDataNode*>(audio->getParent()) == node)
            events.push_back(audio);
    }
    return events;
}

bool PCrossfadeAnalysis::analyzeTrack(MTimeView* lane, bool query) {
    MEditContext* context = lane ? lane->getContext() : nullptr;
    if (!context) return false;
    const std::vector<MAudioEvent*> gathered = collectTrackSelection(lane);
    if (gathered.empty()) return false;
    const bool found = gathered.size() == 1 ? analyzeOne(lane, context, gathered.front())
                                            : analyzeSeveral(lane, context, gathered, query);
    if (query) return found;
    for (MAudioEvent* event : gathered)
        if (!inAnyPair(event)) ++refused;
    if (existing.size() > 1 && gathered.size() > 1 &&
        std::find(gathered.begin(), gathered.end(), existing.front().left) == gathered.end())
        existing.erase(existing.begin());
    return hasPairs();
}

// The earlier event's end can reach the later one, which starts less than the gap after it.
bool PCrossfadeAnalysis::canExtend(MEditContext* context, MAudioEvent* earlier, MAudioEvent* later) const {
    return crossfadeLimitsOf(context, earlier).maximumEnd > crossfadeLimitsOf(context, later).minimumStart &&
           context->getStart(later) - context->getEnd(earlier) < adjacencyGap;
}

bool PCrossfadeAnalysis::analyzeOne(MTimeView* lane, MEditContext* context, MAudioEvent* event) {
    if (event->getLeftEvent() || event->hasCrossFade()) {
        if (MAudioEvent* left = event->getLeftEvent()) existing.push_back({ lane, left, event });
        if (MAudioEvent* partner = event->getCrossFadePartner()) existing.push_back({ lane, event, partner });
        return true;
    }
    const std::vector<MEvent*> events = laneEventsInStartOrder(lane, context);
    const auto at = std::find(events.begin(), events.end(), event);
    if (at == events.end()) return false;
    const double minimum = getMinimumCrossfadeLength(context);
    const double end = context->getEnd(event);
    for (auto before = std::make_reverse_iterator(at); before != events.rend(); ++before)
        if (auto* other = dynamic_cast<MAudioEvent*>(*before); other && overlapOf(context, other, event) >= minimum) {
            overlapping.push_back({ lane, other, event });
            return true;
        }
    for (auto after = at + 1; after != events.end() && context->getStart(*after) <= end; ++after)
        if (auto* other = dynamic_cast<MAudioEvent*>(*after); other && overlapOf(context, event, other) >= minimum) {
            overlapping.push_back({ lane, event, other });
            return true;
        }
    for (auto before = std::make_reverse_iterator(at); before != events.rend(); ++before)
        if (auto* other = dynamic_cast<MAudioEvent*>(*before); other && canExtend(context, other, event)) {
            adjacent.push_back({ lane, other, event });
            return true;
        }
    for (auto after = at + 1; after != events.end(); ++after)
        if (auto* other = dynamic_cast<MAudioEvent*>(*after); other && canExtend(context, event, other)) {
            adjacent.push_back({ lane, event, other });
            return true;
        }
    return false;
}

bool PCrossfadeAnalysis::analyzeSeveral(MTimeView* lane, MEditContext* context, const std::vector<MAudioEvent*>& events,
                                        bool query) {
    const double minimum = getMinimumCrossfadeLength(context);
    bool found = false;
    // Every event is tested against all earlier ones: their global times are read once.
    std::vector<double> starts(events.size());
    std::vector<double> ends(events.size());
    for (std::size_t index = 0; index < events.size(); ++index) {
        starts[index] = context->getStart(events[index]);
        ends[index] = starts[index] + context->getLength(events[index]);
    }
    auto overlapAt = [&](std::size_t p, std::size_t q) {
        if (ends[p] < starts[q] || starts[p] > ends[q]) return -1.0;
        return starts[q] > starts[p] ? ends[p] - starts[q] : ends[q] - starts[p];
    };
    // Each pair is ordered by start, so that its left event is the earlier one.
    auto ordered = [&](std::size_t a, std::size_t b) {
        return starts[a] <= starts[b] ? Pair { lane, events[a], events[b] } : Pair { lane, events[b], events[a] };
    };
    for (std::size_t index = 0; index < events.size(); ++index) {
        MAudioEvent* event = events[index];
        if (MAudioEvent* left = event->getLeftEvent()) {
            existing.push_back({ lane, left, event });
            if (query) return true;
            found = true;
            continue;
        }
        bool overlapped = false;
        for (std::size_t earlier = index; earlier-- > 0;) {
            if (overlapAt(earlier, index) < minimum) continue;
            overlapped = true;
            const Pair pair = ordered(earlier, index);
            if (pairHolds(pair)) continue;
            overlapping.push_back(pair);
            if (query) return true;
            found = true;
            break;
        }
        if (overlapped || index == 0) continue;
        const Pair pair = ordered(index - 1, index);
        if (overlapAt(index - 1, index) < 0.0 && canExtend(context, pair.left, pair.right)) {
            adjacent.push_back(pair);
            if (query) return true;
            found = true;
        }
    }
    return found;
}

// An event ends one crossfade and starts one: a pair is taken when its left event already starts
// an overlapping pair or its right event already ends one, so that a chain of events joins up.
bool PCrossfadeAnalysis::pairHolds(const Pair& candidate) const {
    return std::any_of(overlapping.begin(), overlapping.end(), [&candidate](const Pair& pair) {
        return pair.left == candidate.left || pair.right == candidate.right;
    });
}

bool PCrossfadeAnalysis::inAnyPair(const MAudioEvent* event) const {
    for (const PairList* list : { &overlapping, &adjacent, &existing })
        for (const Pair& pair : *list)
            if (pair.left == event || pair.right == event) return true;
    return false;
}

// ---- Creation -------------------------------------------------------------------------------

void PCrossfadeAnalysis::addResize(MMacroCommand& macro, MEditContext* context, MAudioEvent* left, MAudioEvent* right,
                                   double leftEnd, double rightStart, std::vector<MovedStart>& moved) {
    if (leftEnd != context->getEnd(left)) {
        auto earlier =
            std::find_if(moved.begin(), moved.end(), [left](const MovedStart& m) { return m.event == left; });
        const double* reference = earlier != moved.end() ? &earlier->start : nullptr;
        macro.append(new MSizeEndCommand(left, context, context->toLocal(leftEnd), reference));
    }
    if (rightStart != context->getStart(right)) {
        moved.push_back({ right, rightStart });
        macro.append(new MSizeStartCommand(right, context, context->toLocal(rightStart)));
    }
}

void PCrossfadeAnalysis::addAdjacent(MMacroCommand& macro, const Pair& pair, std::vector<MovedStart>& moved) {
    MEditContext* context = pair.view->getContext();
    double length = MCrossFade::getDefaultLength();
    if (length == 0.0) {
        ++refused;
        return;
    }
    double leftEnd = 0.0;
    double rightStart = 0.0;
    if (!computeCrossfadeBounds(pair.left, pair.right, context, length, leftEnd, rightStart)) return;
    if (length < getMinimumCrossfadeLength(context)) {
        ++refused;
        return;
    }
    addResize(macro, context, pair.left, pair.right, leftEnd, rightStart, moved);
    macro.append(new MCrossFadeCommand(pair.left, pair.right, context->getNode(), nullptr, nullptr));
}

void PCrossfadeAnalysis::addOverlapping(MMacroCommand& macro, const Pair& pair) {
    MEditContext* context = pair.view->getContext();
    MDataNode* node = context->getNode();
    MAudioEvent* outer = pair.left;
    MAudioEvent* inner = pair.right;
    const double innerStart = context->getStart(inner);
    const double innerEnd = context->getEnd(inner);
    const bool inside = innerStart > context->getStart(outer) && innerEnd < context->getEnd(outer);
    if (!inside) {
        macro.append(new MCrossFadeCommand(outer, inner, node, nullptr, nullptr));
        return;
    }
    if (liesBelow(inner, outer)) {
        ++refused;
        return;
    }
    MEvent* leftPiece = nullptr;
    MEvent* rightPiece = nullptr;
    if (!outer->split(context, (innerStart + innerEnd) / 2.0, leftPiece, rightPiece)) {
        ++refused;
        return;
    }
    const double innerLength = innerEnd - innerStart;
    double fade = MCrossFade::getDefaultLength();
    if (2.0 * fade > innerLength) fade = innerLength / 2.0;
    context->setEnd(leftPiece, innerStart + fade);
    context->trimStartBy(rightPiece, innerEnd - fade - context->getStart(rightPiece));
    macro.append(new MSplitCommand(node, outer, leftPiece, rightPiece));
    macro.append(new MPriorityCommand(inner, node, node->nextPriority()));
    macro.append(new MCrossFadeCommand(static_cast<MAudioEvent*>(leftPiece), inner, node, nullptr, nullptr));
    macro.append(new MCrossFadeCommand(inner, static_cast<MAudioEvent*>(rightPiece), node, nullptr, nullptr));
}

bool PCrossfadeAnalysis::createCrossfades(GAction* action, bool perform, bool interactive) {
    if (interactive && refused > 0 && adjacent.empty() && overlapping.empty()) {
        UAlert::show(getTranslatedString(&nothingToCrossfadeRecord));
        return false;
    }
    const int refusedBefore = refused;
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    std::vector<MovedStart> moved;
    for (const Pair& pair : adjacent) addAdjacent(*macro, pair, moved);
    for (const Pair& pair : overlapping) addOverlapping(*macro, pair);
    if (macro->isEmpty()) {
        if (existing.empty()) return false;
        openEditorForExisting();
        return true;
    }
    if (refused > refusedBefore && interactive &&
        UAlert::show(getTranslatedString(&notAllRecord), getTranslatedString(&continueRecord),
                     getTranslatedString(&noButtonRecord)) != continueButtonAnswer)
        return false;
    MEditContext* context = (adjacent.empty() ? overlapping : adjacent).front().view->getContext();
    MRoot* root = context->getRoot();
    if (perform)
        macro->performWithActionIfNotEmpty(action, getTranslatedString(&crossfadeRecord), root);
    else
        macro->fillAction(action, getTranslatedString(&crossfadeRecord), root);
    return true;
}

void PCrossfadeAnalysis::openEditorForExisting() {
    const Pair& pair = existing.front();
    PAudioFunctions::openCrossFadeEditor(pair.left, pair.view->getContext(), pair.view->getWindow());
}
