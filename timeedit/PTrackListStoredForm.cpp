// The track list's stored form in the project and its part of saved window layouts.

#include "collect/FArchive.h"
#include "collect/FStream.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"

#include <algorithm>
#include <cstdint>

namespace {

// The smallest stored entry: a null reference and five words.
constexpr std::int64_t smallestStoredEntry { 24 };
// A layout item: object number, base height and a 0 word.
constexpr std::int64_t layoutItemSize { 12 };

bool countFits(FStream* stream, std::int32_t count, std::int64_t itemSize) {
    const std::int64_t left = stream->remaining();
    return count >= 0 && left >= 0 && count * itemSize <= left;
}

}  // namespace

bool PTrackList::writeTo(FArchive* archive) const {
    if (!archive->getStream()->writeLong(countEntries())) return false;
    for (const FSharedHolder<PTrackListEntry>& entry : entries)
        if (!archive->writeContents(entry.get())) return false;
    return true;
}

bool PTrackList::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t count = 0;
    if (!stream->readLong(count) || !countFits(stream, count, smallestStoredEntry)) return false;
    entries.clear();
    for (std::int32_t index = 0; index < count; ++index) {
        FSharedHolder<PTrackListEntry> entry(new PTrackListEntry(nullptr, this));
        // An entry that refuses (an audio lane) is left out; the next update makes it again.
        if (archive->readContents(entry.get())) entries.push_back(std::move(entry));
        if (archive->getError() != 0) return false;
    }
    layoutRows(false);
    return true;
}

bool PTrackList::writeLayout(FStream* stream) const {
    if (!source) return false;
    if (!stream->writeLong(countEntries())) return false;
    for (const FSharedHolder<PTrackListEntry>& entry : entries) {
        const std::uint32_t number = source->getEventId(entry->getTrack());
        if (!stream->writeLong(static_cast<std::int32_t>(number)) || !entry->writeLayoutState(stream)) return false;
    }
    return true;
}

bool PTrackList::readLayout(FStream* stream, bool discard) {
    std::int32_t count = 0;
    if (!stream->readLong(count) || !countFits(stream, count, layoutItemSize)) return false;
    std::vector<std::pair<MEvent*, int>> occurrences;
    for (std::int32_t index = 0; index < count; ++index) {
        if (discard || !source) {
            std::int32_t number = 0;
            PTrackListEntry thrownAway;
            if (!stream->readLong(number) || !thrownAway.readLayoutState(stream)) return false;
            continue;
        }
        if (!readLayoutItem(stream, occurrences)) return false;
        layoutRows(false);
    }
    return true;
}

// Items of one track go to its entries in order: the first item to the first entry.
bool PTrackList::readLayoutItem(FStream* stream, std::vector<std::pair<MEvent*, int>>& occurrences) {
    std::int32_t number = 0;
    if (!stream->readLong(number)) return false;
    MEvent* track = source->findEventById(static_cast<std::uint32_t>(number), true);
    PTrackListEntry* entry = nullptr;
    if (track) {
        auto known = std::find_if(occurrences.begin(), occurrences.end(),
                                  [track](const auto& item) { return item.first == track; });
        int seen = 0;
        if (known == occurrences.end())
            occurrences.emplace_back(track, 1);
        else
            seen = known->second++;
        entry = findEntryOccurrence(track, seen);
    }
    if (entry) return entry->readLayoutState(stream);
    PTrackListEntry thrownAway;
    return thrownAway.readLayoutState(stream);
}
