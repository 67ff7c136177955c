// "Dissolve Part" of the MIDI menu on a MIDI lane.

#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MContext.h"
#include "engine/MEditContext.h"
#include "engine/MInsertTrackCommand.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MMuteCommand.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "midi/MMidiEvent.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/editors/PMidiDissolveOptionsDialog.h"
#include "midi/editors/PMidiTrackView.h"
#include "timeedit/PTrackViewList.h"

#include <utility>
#include <vector>

namespace {

UTranslationRecord dissolveUndoTitle { "Dissolve Part" };

int askDissolveOptions(bool channelsPossible, bool pitchesPossible) {
    FSharedHolder<PMidiDissolveOptionsDialog> dialog(new PMidiDissolveOptionsDialog(channelsPossible, pitchesPossible));
    dialog->run();
    return dialog->isCancelled() ? -1 : dialog->getChoice();
}

PMidiTrackView::DissolveQuestion dissolveQuestion { &askDissolveOptions };

struct DissolveMarks {
    bool channels { false };
    bool pitches { false };
};

// Whether the part mixes channels and whether it mixes pitches.
DissolveMarks dissolveMarksOf(const MMidiPartEvent* part) {
    DissolveMarks marks;
    const MDataNode* node = part->getNode();
    int channel = -1;
    int pitch = -1;
    for (int index = 0; node && index < node->getEventCount(); ++index) {
        const auto* event = dynamic_cast<const MMidiEvent*>(node->getEventAt(index));
        if (!event) continue;
        if (channel < 0)
            channel = event->getChannel();
        else if (event->getChannel() != channel)
            marks.channels = true;
        if (dynamic_cast<const MMidiNote*>(event)) {
            if (pitch < 0)
                pitch = event->getData1();
            else if (event->getData1() != pitch)
                marks.pitches = true;
        }
        if (marks.channels && marks.pitches) break;
    }
    return marks;
}

using DissolveKeyTable = std::vector<std::pair<int, MMidiPartEvent*>>;
using DissolveTrackTable = std::vector<std::pair<MMidiTrackEvent*, std::vector<std::pair<int, MMidiTrackEvent*>>>>;

// One new part per key of the part's events, each holding copies of its events.
DissolveKeyTable dissolveSplit(MMidiPartEvent* part, bool byPitch) {
    DissolveKeyTable table;
    table.reserve(10);
    const MDataNode* node = part->getNode();
    bool otherEvents = false;
    for (int index = 0; index < node->getEventCount(); ++index) {
        auto* event = dynamic_cast<MMidiEvent*>(node->getEventAt(index));
        if (!event) continue;
        if (byPitch && !dynamic_cast<MMidiNote*>(event)) {
            otherEvents = true;
            continue;
        }
        const int key = byPitch ? event->getData1() : event->getChannel();
        MMidiPartEvent* target = nullptr;
        for (const auto& [known, made] : table)
            if (known == key) target = made;
        if (!target) {
            target = static_cast<MMidiPartEvent*>(part->duplicate(1));
            target->setStart(part->getStart());
            target->setLength(part->getLength());
            target->setOffset(part->getOffset());
            table.emplace_back(key, target);
        }
        static_cast<MListNode*>(target->getNode())->insertEvent(event->duplicate(0));
    }
    if (byPitch && otherEvents)
        for (int index = 0; index < node->getEventCount(); ++index) {
            MEvent* event = node->getEventAt(index);
            if (dynamic_cast<MMidiNote*>(event) || !dynamic_cast<MMidiEvent*>(event)) continue;
            for (const auto& [key, made] : table)
                static_cast<MListNode*>(made->getNode())->insertEvent(event->duplicate(0));
        }
    return table;
}

MMidiTrackEvent* dissolveTrackFor(DissolveTrackTable& tracks, MMidiTrackEvent* source, int key, bool byPitch) {
    auto found =
        std::find_if(tracks.begin(), tracks.end(), [source](const auto& entry) { return entry.first == source; });
    if (found == tracks.end()) found = tracks.insert(tracks.end(), { source, {} });
    for (const auto& [known, track] : found->second)
        if (known == key) return track;
    auto* track = static_cast<MMidiTrackEvent*>(source->duplicate(1));
    if (MMidiTrack* midi = track->getMidiTrack()) midi->setMidiChannel(byPitch ? source->getChannel() : key);
    found->second.emplace_back(key, track);
    return track;
}

}  // namespace

void PMidiTrackView::setDissolveQuestion(DissolveQuestion question) {
    dissolveQuestion = question ? question : &askDissolveOptions;
}

int PMidiTrackView::dissolvePart(GAction* action, bool isQuery) {
    auto* list = dynamic_cast<PTrackViewList*>(getSuperview());
    GSelection* selection = list ? list->getSelection() : nullptr;
    if (!selection || selection->getKind() != GSelection::listKind) return -1;
    std::vector<MMidiPartEvent*> channelList;
    std::vector<MMidiPartEvent*> pitchList;
    for (int index = 0; index < selection->getCount(); ++index) {
        auto* part = dynamic_cast<MMidiPartEvent*>(selection->at(index));
        if (!part || !part->getNode() || part->getNode()->getEventCount() == 0) continue;
        const DissolveMarks marks = dissolveMarksOf(part);
        if (isQuery && (marks.channels || marks.pitches)) return 1;
        if (marks.channels && std::find(channelList.begin(), channelList.end(), part) == channelList.end())
            channelList.push_back(part);
        if (marks.pitches && std::find(pitchList.begin(), pitchList.end(), part) == pitchList.end())
            pitchList.push_back(part);
    }
    if (isQuery) return -1;
    if (channelList.empty() && pitchList.empty()) return 1;
    const int choice = dissolveQuestion(!channelList.empty(), !pitchList.empty());
    if (choice < 0) return -1;
    const bool byPitch = choice == PMidiDissolveOptionsDialog::pitchChoice;
    MRoot* root = getContext() ? getContext()->getRoot() : nullptr;
    if (!root) return -1;
    FSharedHolder<MMacroCommand> batch(new MMacroCommand());
    DissolveTrackTable tracks;
    for (MMidiPartEvent* part : byPitch ? pitchList : channelList) {
        PTrackView* lane = list->findTrackViewOfEvent(part);
        auto* source = lane ? dynamic_cast<MMidiTrackEvent*>(lane->getTrack()) : nullptr;
        if (!source) continue;
        for (const auto& [key, made] : dissolveSplit(part, byPitch)) {
            MMidiTrackEvent* track = dissolveTrackFor(tracks, source, key, byPitch);
            static_cast<MListNode*>(track->getNode())->insertEvent(made);
        }
        if (!part->isMuted() && part->getParent()) batch->append(new MMuteCommand(part, part->getParent(), true));
    }
    for (const auto& [source, made] : tracks)
        for (const auto& [key, track] : made) batch->append(new MInsertTrackCommand(track, root->getNode(), -1));
    if (!batch->isEmpty()) batch->fillAction(action, getTranslatedString(&dissolveUndoTitle), root);
    return 1;
}
