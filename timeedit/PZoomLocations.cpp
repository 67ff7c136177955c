#include "timeedit/PZoomLocations.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "timeedit/PZoomLocation.h"

TARVEX_DEFINE_CLASS(PZoomLocations, MRootMember, 0)

UTranslationRecord PZoomLocations::fullText { "Full" };

namespace {

// The fewest bytes one stored entry takes: a text's count, two times of a
// value and a domain word each, and the two reserved words.
constexpr std::int64_t smallestStoredEntry { 4 + 2 * (8 + 4) + 2 * 4 };

bool countFits(FStream* stream, std::uint32_t count) {
    const std::int64_t left = stream->remaining();
    return left >= 0 && static_cast<std::int64_t>(count) * smallestStoredEntry <= left;
}

}  // namespace

PZoomLocations::PZoomLocations() {
    entries.emplace_back(new PZoomLocation(getTranslatedString(&fullText)));
}

PZoomLocations::PZoomLocations(const PZoomLocations& other) : MRootMember(other) {
    for (const FSharedHolder<PZoomLocation>& entry : other.entries)
        entries.emplace_back(static_cast<PZoomLocation*>(entry->clone()));
}

PZoomLocations::~PZoomLocations() = default;

PZoomLocation* PZoomLocations::getAt(int index) const {
    if (index < 0 || index >= getCount()) return nullptr;
    return entries[static_cast<std::size_t>(index)].get();
}

void PZoomLocations::append(PZoomLocation* entry) {
    if (!entry) return;
    entry->retain();
    entries.emplace_back(entry);
}

bool PZoomLocations::removeAt(int index) {
    if (index < 0 || index >= getCount()) return false;
    entries.erase(entries.begin() + index);
    return true;
}

bool PZoomLocations::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::uint32_t count = 0;
    if (!stream->readUInt32(count) || !countFits(stream, count)) return false;
    // Read aside, so that a damaged file leaves the list as it was.
    std::vector<FSharedHolder<PZoomLocation>> read;
    read.reserve(count);
    for (std::uint32_t index = 0; index < count; ++index) {
        FSharedHolder<PZoomLocation> entry(new PZoomLocation);
        if (!entry->readFrom(archive)) return false;
        if (index == 0) entry->setName(getTranslatedString(&fullText));
        read.push_back(std::move(entry));
    }
    entries = std::move(read);
    return true;
}

bool PZoomLocations::writeTo(FArchive* archive) const {
    if (!archive->getStream()->writeUInt32(static_cast<std::uint32_t>(entries.size()))) return false;
    for (const FSharedHolder<PZoomLocation>& entry : entries)
        if (!entry->writeTo(archive)) return false;
    return true;
}
