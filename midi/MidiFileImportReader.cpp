#include "midi/MidiFileImportReader.h"

#include "engine/MInsertTrackCommand.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MRoot.h"
#include "midi/MMidiAfterTouch.h"
#include "midi/MMidiController.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiPitchBend.h"
#include "midi/MMidiPolyPressure.h"
#include "midi/MMidiProgramChange.h"
#include "midi/MMidiSysex.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/MMidiTrackKind.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoEntry.h"
#include "transport/TTempoTrack.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// TSignatureTrack::snapToBar modes.
constexpr int barLineBefore { 1 };
constexpr int nextBarLine { 2 };
constexpr std::int32_t largestTick { std::numeric_limits<std::int32_t>::max() - 1 };

std::int32_t wholeTicks(double ticks) {
    return static_cast<std::int32_t>(std::clamp(ticks, 0.0, static_cast<double>(largestTick)));
}

}  // namespace

// What the reader keeps of one track object until its end.
struct MidiFileImportReader::Track {
    FSharedHolder<MMidiTrackEvent> trackEvent;
    // Inserted into the track's node; the events wait in the list until the track ends.
    MMidiPartEvent* firstPart { nullptr };
    std::vector<FSharedHolder<MMidiEvent>> events;
    // Note-ons not yet closed, in arrival order.
    std::vector<MMidiNote*> openNotes;
};

MidiFileImportReader::MidiFileImportReader(FStream* stream, MRoot* root, bool merge)
    : MidiFileReader(stream), root(root), merge(merge), macro(new MMacroCommand()) {
    const TTempoTrack* tempi = root ? root->getTempoTrack() : nullptr;
    const TSignatureTrack* signatures = root ? root->getSignatureTrack() : nullptr;
    if (merge && ((tempi && tempi->getEntryCount() > 1) || (signatures && signatures->getCount() > 1)))
        tempoImport = false;
}

MidiFileImportReader::~MidiFileImportReader() = default;

bool MidiFileImportReader::beginFile() {
    const MidiFileHeader& header = getHeader();
    if (!root || header.smpteFlag != 0 || header.division <= 0) return false;
    tickFactor = projectTicksPerQuarter / header.division;
    return true;
}

void MidiFileImportReader::endFile() {
    if (!macro->isEmpty()) {
        if (merge)
            macro->perform(undoDescription, root);
        else
            macro->execute();
    }
    root->numberTracks();
    root->extendLengthToContent();
}

MidiFileReader::TrackHandle MidiFileImportReader::beginTrack(int) {
    auto track = std::make_unique<Track>();
    track->trackEvent.reset(static_cast<MMidiTrackEvent*>(MMidiTrackKind::createTrackType(root)));
    MListNode* parts = static_cast<MListNode*>(track->trackEvent->getNode());
    const CmText* name = track->trackEvent->getName();
    track->firstPart =
        new MMidiPartEvent(name ? name->getChars() : MMidiTrackEvent::defaultName, parts->getTimeDomain());
    parts->insertEvent(track->firstPart);
    tracks.push_back(std::move(track));
    return tracks.back().get();
}

void MidiFileImportReader::setTrackName(TrackHandle handle, const char* text) {
    auto* track = static_cast<Track*>(handle);
    track->trackEvent->setName(text);
    track->firstPart->setName(text);
}

void MidiFileImportReader::channelEvent(TrackHandle handle, std::int64_t time, std::uint8_t status, std::uint8_t data1,
                                        std::uint8_t data2) {
    auto* track = static_cast<Track*>(handle);
    const std::uint8_t kind = status & 0xF0;
    if (kind == 0x80 || (kind == 0x90 && data2 == 0)) {
        closeNote(track, toProjectTicks(time), status, data1);
        return;
    }
    MMidiEvent* event = nullptr;
    switch (kind) {
    case 0x90: event = new MMidiNote(); break;
    case 0xA0: event = new MMidiPolyPressure(); break;
    case 0xB0: event = new MMidiController(); break;
    case 0xC0: event = new MMidiProgramChange(); break;
    case 0xD0: event = new MMidiAfterTouch(); break;
    case 0xE0: event = new MMidiPitchBend(); break;
    default: return;
    }
    addEvent(track, event, time, status, data1, data2);
    if (kind == 0x90) track->openNotes.push_back(static_cast<MMidiNote*>(event));
}

void MidiFileImportReader::addEvent(Track* track, MMidiEvent* event, std::int64_t time, std::uint8_t status,
                                    std::uint8_t data1, std::uint8_t data2) {
    event->setData1(data1);
    event->setData2(data2);
    event->setChannel(status & 0x0F);
    event->setStart(toProjectTicks(time));
    track->events.emplace_back(event);
}

// The newest open note of the key and channel ends; the off velocity is not kept.
void MidiFileImportReader::closeNote(Track* track, double time, std::uint8_t status, std::uint8_t key) {
    const int channel = status & 0x0F;
    auto& open = track->openNotes;
    const auto found = std::find_if(open.rbegin(), open.rend(), [&](const MMidiNote* note) {
        return note->getData1() == key && note->getChannel() == channel;
    });
    if (found == open.rend()) return;
    (*found)->setLength(time - (*found)->getStart());
    open.erase(std::next(found).base());
}

void MidiFileImportReader::sysex(TrackHandle handle, std::int64_t time, const std::uint8_t* bytes, int count) {
    auto* track = static_cast<Track*>(handle);
    auto* event = new MMidiSysex(bytes, count);
    event->setStart(toProjectTicks(time));
    track->events.emplace_back(event);
}

void MidiFileImportReader::tempo(std::int64_t time, float secondsPerQuarter) {
    // A tempo of zero would stop the time line.
    if (!tempoImport || !(secondsPerQuarter > 0.0f)) return;
    if (TTempoTrack* tempi = root->getTempoTrack())
        tempi->insertStepTempo(static_cast<float>(TTempoEntry::bpmOfTempo(secondsPerQuarter)), toProjectTicks(time));
}

void MidiFileImportReader::timeSignature(std::int64_t time, int numerator, int denominator) {
    // A bar of no beats has no length.
    if (!tempoImport || numerator <= 0) return;
    if (TSignatureTrack* signatures = root->getSignatureTrack())
        signatures->setSignature(wholeTicks(toProjectTicks(time)), numerator, denominator);
}

void MidiFileImportReader::endTrack(TrackHandle handle, std::int64_t time) {
    auto* track = static_cast<Track*>(handle);
    const double endTime = time > 0 ? toProjectTicks(time) : -1.0;
    // A note still sounding ends with the track, or is dropped when the track has no end.
    for (MMidiNote* note : track->openNotes) {
        if (endTime < 0.0 || note->getStart() >= endTime) {
            auto at = std::find_if(track->events.begin(), track->events.end(),
                                   [&](const FSharedHolder<MMidiEvent>& event) { return event.get() == note; });
            if (at != track->events.end()) track->events.erase(at);
        } else {
            note->setLength(endTime - note->getStart());
        }
    }
    track->openNotes.clear();
    if (!track->events.empty()) {
        buildParts(track, endTime);
        // Each track goes after the one imported before it, so the project keeps the file's order.
        auto* node = root->getNode();
        const std::int32_t after = node ? std::max(node->getEventCount() + insertedTracks - 1, 0) : 0;
        macro->append(new MInsertTrackCommand(track->trackEvent.take(), node, after));
        ++insertedTracks;
    }
    std::erase_if(tracks, [&](const std::unique_ptr<Track>& held) { return held.get() == track; });
}

void MidiFileImportReader::buildParts(Track* track, double) {
    MMidiPartEvent* first = track->firstPart;
    MListNode* trackNode = static_cast<MListNode*>(track->trackEvent->getNode());
    std::stable_sort(track->events.begin(), track->events.end(),
                     [](const FSharedHolder<MMidiEvent>& a, const FSharedHolder<MMidiEvent>& b) {
                         return a->getStart() < b->getStart();
                     });
    MMidiPartEvent* current = first;
    double partStart = 0.0;
    double runningEnd = 0.0;
    int channel = -2;
    bool firstEvent = true;
    for (FSharedHolder<MMidiEvent>& held : track->events) {
        MMidiEvent* event = held.get();
        const double start = event->getStart();
        if (firstEvent) {
            partStart = barLineAtOrBefore(start);
            current->setStart(partStart);
            firstEvent = false;
        } else if (start - runningEnd > partGap) {
            double end = barLineAtOrAfter(runningEnd);
            if (end <= partStart) end = barLineAfter(partStart);
            current->setLength(end - partStart);
            const CmText* name = first->getName();
            current = new MMidiPartEvent(name ? name->getChars() : "", first->getNode()->getTimeDomain());
            partStart = barLineAtOrBefore(start);
            current->setStart(partStart);
            trackNode->insertEvent(current);
        }
        channel = channel == -2 || channel == event->getChannel() ? event->getChannel() : -1;
        const double end = event->isKindOf("MMidiNote") ? start + event->getLength() : start;
        runningEnd = std::max(runningEnd, end);
        event->setStart(start - partStart);
        static_cast<MListNode*>(current->getNode())->insertEvent(held.take());
    }
    double end = barLineAfter(barLineAtOrBefore(runningEnd));
    if (end <= partStart) end = barLineAfter(partStart);
    current->setLength(end - partStart);
    if (MMidiTrack* midiTrack = track->trackEvent->getMidiTrack()) midiTrack->setMidiChannel(std::max(channel, -1));
    track->events.clear();
}

double MidiFileImportReader::barLineAtOrBefore(double ticks) const {
    const TSignatureTrack* signatures = root->getSignatureTrack();
    return signatures ? signatures->snapToBar(wholeTicks(std::floor(ticks)), barLineBefore, 0) : 0.0;
}

double MidiFileImportReader::barLineAtOrAfter(double ticks) const {
    const TSignatureTrack* signatures = root->getSignatureTrack();
    return signatures ? signatures->snapToBar(wholeTicks(std::ceil(ticks)), nextBarLine, 0) : ticks;
}

double MidiFileImportReader::barLineAfter(double ticks) const {
    return barLineAtOrAfter(std::floor(ticks) + 1.0);
}
