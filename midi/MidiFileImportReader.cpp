#include "midi/MidiFileImportReader.h"

#include "collect/FStream.h"
#include "collect/UProgressTarget.h"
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

// The display's positions are ints: a file past their range is shown in proportion.
int shownPosition(std::int64_t position, std::int64_t size) {
    constexpr std::int64_t largest { std::numeric_limits<int>::max() };
    if (size <= largest) return static_cast<int>(std::clamp<std::int64_t>(position, 0, largest));
    return static_cast<int>(std::clamp<std::int64_t>(position, 0, size) / (size / largest + 1));
}

// One use of the progress target over the file's bytes, whose abort raises the flag.
class ProgressUse {
public:
    ProgressUse(UProgressTarget* target, std::int64_t size, bool* abortFlag) : target(target) {
        if (!target) return;
        target->beginUse();
        target->setAbortFlag(abortFlag);
        target->setMin(0);
        target->setMax(shownPosition(size, size));
        target->setValue(0);
    }
    ~ProgressUse() {
        if (!target) return;
        target->setAbortFlag(nullptr);
        target->endUse();
    }
    ProgressUse(const ProgressUse&) = delete;
    ProgressUse& operator=(const ProgressUse&) = delete;

private:
    UProgressTarget* target { nullptr };
};

// The open notes are found by channel and key; a damaged file's key may pass 127.
constexpr std::size_t noteSlots { 16 * 256 };
constexpr std::size_t noNote { std::numeric_limits<std::size_t>::max() };

std::size_t noteSlot(int channel, int key) {
    return static_cast<std::size_t>(channel) * 256 + static_cast<std::size_t>(key);
}

}  // namespace

// What the reader keeps of one track object until its end.
struct MidiFileImportReader::Track {
    FSharedHolder<MMidiTrackEvent> trackEvent;
    // Inserted into the track's node; the events wait in the list until the track ends.
    MMidiPartEvent* firstPart { nullptr };
    std::vector<FSharedHolder<MMidiEvent>> events;
    // The note-ons in arrival order, each with its place in events (noNote once
    // closed) and the one opened before it of its channel and key; newestOpen
    // holds the last one of each channel and key (made at the track's first note).
    struct OpenNote {
        std::size_t place { noNote };
        std::size_t before { noNote };
    };
    std::vector<OpenNote> openNotes;
    std::vector<std::size_t> newestOpen;
};

MidiFileImportReader::MidiFileImportReader(FStream* stream, MRoot* root, bool merge)
    : MidiFileReader(stream), root(root), merge(merge), macro(new MMacroCommand()) {
    const TTempoTrack* tempi = root ? root->getTempoTrack() : nullptr;
    const TSignatureTrack* signatures = root ? root->getSignatureTrack() : nullptr;
    if (merge && ((tempi && tempi->getEntryCount() > 1) || (signatures && signatures->getCount() > 1)))
        tempoImport = false;
}

MidiFileImportReader::~MidiFileImportReader() = default;

bool MidiFileImportReader::import() {
    FStream* stream = getStream();
    fileSize = stream ? std::max<std::int64_t>(stream->getSize(), 0) : 0;
    const ProgressUse use(progress, fileSize, &aborted);
    return read() && !aborted;
}

bool MidiFileImportReader::beginFile() {
    const MidiFileHeader& header = getHeader();
    if (aborted || !root) return false;
    if (header.division <= 0) {
        refuse(MidiFileRefusal::zeroDivision);
        return false;
    }
    if (header.smpteFlag != 0) {
        if (!takeSmpteDivision(header)) return false;
    } else {
        tickFactor = projectTicksPerQuarter / header.division;
    }
    if (tempoImport && root->getSignatureTrack())
        signaturesSoFar.reset(new TSignatureTrack(*root->getSignatureTrack()));
    return true;
}

bool MidiFileImportReader::takeSmpteDivision(const MidiFileHeader& header) {
    // The rate 29 stands for the 29.97 frames per second of drop-frame timecode.
    constexpr double dropFrameRate { 30000.0 / 1001.0 };
    double framesPerSecond = 0.0;
    switch (-header.framesPerSecond) {
    case 24:
    case 25:
    case 30: framesPerSecond = -header.framesPerSecond; break;
    case 29: framesPerSecond = dropFrameRate; break;
    default: refuse(MidiFileRefusal::unknownFrameRate); return false;
    }
    secondsMap = root->getTempoTrack();
    if (!secondsMap) {
        refuse(MidiFileRefusal::declined);
        return false;
    }
    secondsPerFileTick = 1.0 / (framesPerSecond * header.division);
    // Its tempo events do not place its events; taken over, they would move them.
    fileTempoIgnored = true;
    return true;
}

double MidiFileImportReader::toProjectTicks(std::int64_t fileTicks) const {
    if (secondsMap) return secondsMap->secondsToTicks(static_cast<double>(fileTicks) * secondsPerFileTick);
    return static_cast<double>(fileTicks) * tickFactor;
}

void MidiFileImportReader::endFile() {
    if (TSignatureTrack* signatures = root->getSignatureTrack()) {
        for (const Signature& signature : fileSignatures)
            signatures->setSignature(signature.ticks, signature.numerator, signature.denominator);
    }
    if (TTempoTrack* tempi = root->getTempoTrack()) {
        for (const Tempo& tempo : fileTempi) tempi->insertStepTempo(tempo.beatsPerMinute, tempo.ticks);
    }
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
    countEvent();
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
    if (kind == 0x90) openNote(track, noteSlot(status & 0x0F, data1));
}

void MidiFileImportReader::openNote(Track* track, std::size_t slot) {
    if (track->newestOpen.empty()) track->newestOpen.assign(noteSlots, noNote);
    track->openNotes.push_back({ track->events.size() - 1, track->newestOpen[slot] });
    track->newestOpen[slot] = track->openNotes.size() - 1;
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
    if (track->newestOpen.empty()) return;
    std::size_t& newest = track->newestOpen[noteSlot(status & 0x0F, key)];
    if (newest == noNote) return;
    Track::OpenNote& open = track->openNotes[newest];
    MMidiEvent* note = track->events[open.place].get();
    note->setLength(time - note->getStart());
    open.place = noNote;
    newest = open.before;
}

void MidiFileImportReader::sysex(TrackHandle handle, std::int64_t time, const std::uint8_t* bytes, int count) {
    auto* track = static_cast<Track*>(handle);
    countEvent();
    auto* event = new MMidiSysex(bytes, count);
    event->setStart(toProjectTicks(time));
    track->events.emplace_back(event);
}

void MidiFileImportReader::tempo(std::int64_t time, float secondsPerQuarter) {
    // A tempo of zero would stop the time line.
    if (!tempoImport || fileTempoIgnored || !(secondsPerQuarter > 0.0f)) return;
    fileTempi.push_back({ static_cast<float>(TTempoEntry::bpmOfTempo(secondsPerQuarter)), toProjectTicks(time) });
}

void MidiFileImportReader::timeSignature(std::int64_t time, int numerator, int denominator) {
    // A bar of no beats has no length.
    if (!tempoImport || numerator <= 0 || !signaturesSoFar) return;
    const Signature signature { wholeTicks(toProjectTicks(time)), numerator, denominator };
    fileSignatures.push_back(signature);
    // The parts of the tracks that follow end on the file's bar lines.
    signaturesSoFar->setSignature(signature.ticks, signature.numerator, signature.denominator);
}

void MidiFileImportReader::endTrack(TrackHandle handle, std::int64_t time) {
    auto* track = static_cast<Track*>(handle);
    endOpenNotes(track, time > 0 ? toProjectTicks(time) : -1.0);
    if (!track->events.empty()) {
        if (!buildParts(track)) return;
        // Each track goes after the one imported before it, so the project keeps the file's order.
        auto* node = root->getNode();
        const std::int32_t after = node ? std::max(node->getEventCount() + insertedTracks - 1, 0) : 0;
        macro->append(new MInsertTrackCommand(track->trackEvent.take(), node, after));
        ++insertedTracks;
    }
    std::erase_if(tracks, [&](const std::unique_ptr<Track>& held) { return held.get() == track; });
}

void MidiFileImportReader::damagedTrack(TrackHandle handle) {
    // What was read before the damage stays, as in a chunk without its end-of-track event.
    endTrack(handle, -1);
}

void MidiFileImportReader::endOpenNotes(Track* track, double endTime) {
    bool dropped = false;
    for (const Track::OpenNote& open : track->openNotes) {
        if (open.place == noNote) continue;
        FSharedHolder<MMidiEvent>& note = track->events[open.place];
        if (endTime < 0.0 || note->getStart() >= endTime) {
            note.reset();
            dropped = true;
        } else {
            note->setLength(endTime - note->getStart());
        }
    }
    track->openNotes.clear();
    track->newestOpen.clear();
    // One pass takes the dropped notes out, however many there are.
    if (dropped) std::erase_if(track->events, [](const FSharedHolder<MMidiEvent>& event) { return !event; });
}

bool MidiFileImportReader::buildParts(Track* track) {
    MMidiPartEvent* first = track->firstPart;
    MListNode* trackNode = static_cast<MListNode*>(track->trackEvent->getNode());
    std::stable_sort(track->events.begin(), track->events.end(),
                     [](const FSharedHolder<MMidiEvent>& a, const FSharedHolder<MMidiEvent>& b) {
                         return a->getStart() < b->getStart();
                     });
    MMidiPartEvent* current = first;
    double partStart = 0.0;
    double runningEnd = 0.0;
    // The events come sorted by start: the last one's is the latest.
    double lastStart = 0.0;
    int channel = -2;
    bool firstEvent = true;
    for (FSharedHolder<MMidiEvent>& held : track->events) {
        countEvent();
        if (aborted) return false;
        MMidiEvent* event = held.get();
        const double start = event->getStart();
        if (firstEvent) {
            partStart = barLineAtOrBefore(start);
            current->setStart(partStart);
            firstEvent = false;
        } else if (start - runningEnd > partGap) {
            // A part holds the events that start before its end: one on the bar line the
            // running end reaches (a controller there) needs the bar after it.
            double end = barLineAtOrAfter(runningEnd);
            if (end <= lastStart) end = barLineAfter(lastStart);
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
        lastStart = start;
        event->setStart(start - partStart);
        static_cast<MListNode*>(current->getNode())->insertEvent(held.take());
    }
    double end = barLineAfter(barLineAtOrBefore(runningEnd));
    if (end <= partStart) end = barLineAfter(partStart);
    current->setLength(end - partStart);
    if (MMidiTrack* midiTrack = track->trackEvent->getMidiTrack()) midiTrack->setMidiChannel(std::max(channel, -1));
    track->events.clear();
    return true;
}

void MidiFileImportReader::countEvent() {
    if (++eventsSinceReport < eventsPerReport) return;
    eventsSinceReport = 0;
    reportProgress();
}

void MidiFileImportReader::reportProgress() {
    if (!progress) return;
    progress->setValue(shownPosition(getPosition(), fileSize));
    if (aborted) stop();
}

const TSignatureTrack* MidiFileImportReader::barSignatures() const {
    return signaturesSoFar ? signaturesSoFar.get() : root->getSignatureTrack();
}

double MidiFileImportReader::barLineAtOrBefore(double ticks) const {
    const TSignatureTrack* signatures = barSignatures();
    return signatures ? signatures->snapToBar(wholeTicks(std::floor(ticks)), barLineBefore, 0) : 0.0;
}

double MidiFileImportReader::barLineAtOrAfter(double ticks) const {
    const TSignatureTrack* signatures = barSignatures();
    return signatures ? signatures->snapToBar(wholeTicks(std::ceil(ticks)), nextBarLine, 0) : ticks;
}

double MidiFileImportReader::barLineAfter(double ticks) const {
    return barLineAtOrAfter(std::floor(ticks) + 1.0);
}
