#include "midi/MidiFileExportWriter.h"

#include "engine/MDataNode.h"
#include "engine/MRoot.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/MMidiWriteCollector.h"
#include "midi/PSysexChunk.h"
#include "midi/PSysexEvent.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoEntry.h"
#include "transport/TTempoTrack.h"
#include "transport/TTimeSignature.h"

#include <cmath>

namespace {

constexpr std::int16_t fileFormat { 1 };

// The MIDI track events of a track list in order, those of its folder tracks
// in their place; a muted folder mutes what it holds.
void gatherPlayable(const MDataNode* node, std::vector<MMidiTrackEvent*>& tracks) {
    for (int at = 0; node && at < node->getEventCount(); ++at) {
        MEvent* event = node->getEventAt(at);
        if (!event->isPlayable()) continue;
        if (event->isKindOf("MMidiTrackEvent"))
            tracks.push_back(static_cast<MMidiTrackEvent*>(event));
        else if (event->isTrack())
            gatherPlayable(event->getNode(), tracks);
    }
}

}  // namespace

MidiFileExportWriter::MidiFileExportWriter(FStream* stream, MRoot* root) : MidiFileWriter(stream), root(root) {
}

std::vector<MMidiTrackEvent*> MidiFileExportWriter::playableTracks(const MRoot* root) {
    std::vector<MMidiTrackEvent*> tracks;
    gatherPlayable(root ? root->getNode() : nullptr, tracks);
    return tracks;
}

bool MidiFileExportWriter::write() {
    const std::vector<MMidiTrackEvent*> tracks = playableTracks(root);
    if (tracks.empty()) return false;
    MidiFileHeader header;
    header.format = fileFormat;
    header.trackCount = static_cast<std::int16_t>(tracks.size() + 1);
    header.division = ticksPerQuarter;
    if (!writeHeader(header) || !writeMasterTrack(constantTempo())) return false;
    for (MMidiTrackEvent* track : tracks) {
        if (!writeMidiTrack(track)) return false;
    }
    return finish();
}

double MidiFileExportWriter::constantTempo() const {
    const TTempoTrack* tempi = root->getTempoTrack();
    if (!tempi) return 0.5;
    if (tempi->isFixedMode()) return 60.0 / tempi->getFixedTempo();
    if (tempi->getEntryCount() == 1) return 60.0 / tempi->getTempoAt(0.0);
    return -1.0;
}

bool MidiFileExportWriter::writeMasterTrack(double secondsPerQuarter) {
    if (!beginTrack(masterTrackName)) return false;
    if (secondsPerQuarter != -1.0 && !writeTempo(0, secondsPerQuarter)) return false;
    const TSignatureTrack* signatures = root->getSignatureTrack();
    for (const TTimeSignature* signature = signatures ? signatures->getFirst() : nullptr; signature;
         signature = signature->getNextSignature()) {
        if (!writeTimeSignature(signature->position, signature->numerator, signature->denominator)) return false;
    }
    if (secondsPerQuarter == -1.0) {
        if (signatures && signatures->getCount() >= 2 && !(endTrack() && beginTrack(tempoTrackName))) return false;
        if (!writeTempoChanges()) return false;
    }
    return endTrack();
}

bool MidiFileExportWriter::writeTempoChanges() {
    const TTempoTrack* tempi = root->getTempoTrack();
    TTempoEntryCursor cursor = tempi->createCursor();
    cursor.first();
    for (const TTempoEntry* entry = cursor.next(); entry; entry = cursor.next()) {
        const TTempoEntry* following = cursor.current();
        const auto position = static_cast<std::int64_t>(entry->ppq);
        if (!writeTempo(position, entry->tempo)) return false;
        if (!following || following->interp != TTempoEntry::kLinear) continue;
        for (double tick = entry->ppq + rampStep; tick <= following->ppq - rampStep; tick += rampStep) {
            if (!writeTempo(static_cast<std::int64_t>(tick), 60.0 / tempi->getTempoAt(tick))) return false;
        }
    }
    return true;
}

bool MidiFileExportWriter::writeMidiTrack(MMidiTrackEvent* trackEvent) {
    MMidiWriteCollector collector;
    collector.collectTrack(root, trackEvent, -playRange, playRange);
    if (collector.getQueue().empty()) return true;
    const CmText* name = trackEvent->getName();
    if (!beginTrack(name ? name->getChars() : nullptr)) return false;
    if (!writeBankAndProgram(*trackEvent, collector)) return false;
    for (const FSharedHolder<PMidiEvent>& message : collector.getQueue()) {
        const std::int64_t time = ticksOf(message->getStart());
        if (message->getType() != PMidiEvent::sysexType) {
            if (!writeChannelEvent(time, message->getStatus(), message->getData1(), message->getData2())) return false;
            continue;
        }
        const auto* sysex = static_cast<const PSysexEvent*>(message.get());
        const PSysexChunk* chunk = sysex->getChunk();
        const int total = sysex->getByteCount();
        // The leading 0xF0 is the event's own status byte.
        int skip = total > 0 && sysex->byteAt(0) == 0xF0 ? 1 : 0;
        if (!writeSysexStart(time, total - skip)) return false;
        for (; chunk; chunk = chunk->getNext()) {
            const int own = chunk->getOwnLength();
            const int dropped = std::min(skip, own);
            if (!writeBytes(chunk->getBytes() + dropped, own - dropped)) return false;
            skip -= dropped;
        }
    }
    return endTrack();
}

// What the track sends its output when it starts playing, as the track sends
// it without an instrument: bank select (least significant byte first), then
// the program, on the track's channel or that of its first channel message.
bool MidiFileExportWriter::writeBankAndProgram(const MMidiTrackEvent& trackEvent,
                                               const MMidiWriteCollector& collector) {
    const int bank = trackEvent.getBank();
    const int program = trackEvent.getProgram();
    if (bank < 0 && program < 0) return true;
    int channel = trackEvent.getChannel();
    for (std::size_t at = 0; channel < 0 && at < collector.getQueue().size(); ++at)
        if (collector.getQueue()[at]->getType() < PMidiEvent::firstSystemType)
            channel = collector.getQueue()[at]->getChannel();
    const auto status = [&](std::uint8_t type) {
        return static_cast<std::uint8_t>(type | (std::max(channel, 0) & PMidiEvent::channelMask));
    };
    if (bank >= 0) {
        if (!writeChannelEvent(0, status(PMidiEvent::controllerType), PMidiEvent::bankSelectLsbController,
                               static_cast<std::uint8_t>(bank & PMidiEvent::dataMask)) ||
            !writeChannelEvent(0, status(PMidiEvent::controllerType), PMidiEvent::bankSelectController,
                               static_cast<std::uint8_t>((bank >> 7) & PMidiEvent::dataMask)))
            return false;
    }
    return program < 0 || writeChannelEvent(0, status(PMidiEvent::programChangeType),
                                            static_cast<std::uint8_t>(program & PMidiEvent::dataMask), 0);
}

std::int64_t MidiFileExportWriter::ticksOf(double seconds) const {
    const TTempoTrack* tempi = root->getTempoTrack();
    const double ticks = tempi ? tempi->secondsToTicks(seconds) : seconds * 960.0;
    // The event lay on a tick before the walk turned it into seconds: the nearest tick is its own.
    return std::llround(ticks);
}
