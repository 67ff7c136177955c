// The project root's stored form, its event table and the state it takes after reading.

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/FStreamArchive.h"
#include "engine/MAutoFadeSetting.h"
#include "engine/MDataNode.h"
#include "engine/MEventFilter.h"
#include "engine/MProjectPool.h"
#include "engine/MRoot.h"
#include "graphed/GActionProcessor.h"
#include "storage/FNPath.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"

#include <algorithm>

namespace {

// Versions of the stored form that add an item.
constexpr int membersVersion { 1 };
constexpr int autoFadesVersion { 2 };
constexpr int eventTableVersion { 3 };

class SameEventFilter : public MEventFilter {
public:
    explicit SameEventFilter(const MEvent* wanted) : wanted(wanted) { }
    bool accept(const MEvent* event) override { return event == wanted; }

private:
    const MEvent* wanted { nullptr };
};

template <typename T>
T* readReference(FArchive* archive, const char* className) {
    CmObject* object = archive->readSharedObject(className);
    if (!object) return nullptr;
    if (object->isKindOf(className) && object->isKindOf(T::classRecord()->getName())) return static_cast<T*>(object);
    FArchive::discardRead(object);
    return nullptr;
}

// Reads the reference into the field (taking over the read reference); false when none came.
template <typename T>
bool readInto(FArchive* archive, const char* className, T*& field) {
    T* object = readReference<T>(archive, className);
    if (!object) return false;
    if (field) field->release();
    field = object;
    return true;
}

// A table with an id past 16 bits is written in the wide form.
const bool versionChooserInstalled =
    (FStreamArchive::setVersionChooser(MRoot::classRecord(), &MRoot::storedVersionOf), true);

}  // namespace

int MRoot::storedVersionOf(const CmObject* object) {
    const auto* root = static_cast<const MRoot*>(object);
    root->pruneEventTable();
    return root->needsWideIds() ? wideIdVersion : storedVersion;
}

bool MRoot::writeTo(FArchive* archive) const {
    bool written = false;
    {
        FRwLock& treeLock = const_cast<MRoot*>(this)->getTreeLock();
        treeLock.lockRead();
        pruneEventTable();
        written = MGroupEvent::writeTo(archive) && archive->writeSharedObject(projectFolder) &&
                  archive->writeSharedObject(pool) && archive->writeContents(markerDevice) &&
                  archive->writeSharedObject(tempoTrack) && archive->writeSharedObject(signatureTrack) &&
                  archive->writeSharedObject(zoomLocations) && archive->writeSharedObject(trackListState) &&
                  archive->writeSharedObject(autoFades) &&
                  writeEventTable(archive, archive->getClassVersion("MRoot") >= wideIdVersion);
        treeLock.unlockRead();
    }
    if (!isWritingBackup()) {
        savedPosition = historyPosition();
        modified = false;
    }
    return written && archive->getError() == 0;
}

bool MRoot::readFrom(FArchive* archive) {
    // A kind of root made from this class stores its own version beside this one.
    const int version = archive->getClassVersion("MRoot");
    if (!MGroupEvent::readFrom(archive)) return false;
    if (!readMembers(archive, version)) return false;
    if (version >= eventTableVersion && !readEventTable(archive, version >= wideIdVersion)) return false;
    afterReading();
    return true;
}

bool MRoot::readMembers(FArchive* archive, int version) {
    if (!readInto(archive, "FNPath", projectFolder) || !readInto(archive, "PPool", pool)) return false;
    MRootMember* device = createMemberByName("PMarkerDevice");
    if (!device || !archive->readContents(device)) {
        if (device) device->release();
        return false;
    }
    setMarkerDevice(device);
    device->release();
    if (!readInto(archive, "TTempoTrack", tempoTrack) || !readInto(archive, "TSignatureTrack", signatureTrack))
        return false;
    if (version >= membersVersion) {
        readInto(archive, "PZoomLocations", zoomLocations);
        readInto(archive, "PTrackList", trackListState);
    }
    if (version >= autoFadesVersion) readInto(archive, "MAutoFadeSetting", autoFades);
    createMissingMembers();
    return true;
}

void MRoot::afterReading() {
    listenToTracks();
    modified = false;
    if (pool) pool->attachRoot(this);
    if (MDataNode* node = getNode()) node->setRoot(this);
    numberTracks();
    savedPosition = historyPosition();
}

bool MRoot::readEventTable(FArchive* archive, bool wideIds) {
    FStream* stream = archive->getStream();
    std::uint32_t count = 0;
    if (wideIds) {
        if (!stream->readUInt32(count)) return false;
    } else {
        std::uint16_t narrowCount = 0;
        if (!stream->readUInt16(narrowCount)) return false;
        count = narrowCount;
    }
    // Each pair takes at least its id and a null reference.
    const std::int64_t remaining = stream->getSize() - stream->tell();
    if (static_cast<std::int64_t>(count) * (wideIds ? 8 : 6) > remaining) return false;
    for (std::uint32_t index = 0; index < count; ++index) {
        std::uint32_t id = 0;
        std::uint16_t narrowId = 0;
        if (wideIds ? !stream->readUInt32(id) : !stream->readUInt16(narrowId)) return false;
        if (!wideIds) id = narrowId;
        MEvent* event = readReference<MEvent>(archive, "MEvent");
        // The table holds its own reference: the one the read handed over.
        if (event) eventTable.emplace_back(id, event);
    }
    return true;
}

bool MRoot::writeEventTable(FArchive* archive, bool wideIds) const {
    FStream* stream = archive->getStream();
    const auto count = static_cast<std::uint32_t>(eventTable.size());
    if (wideIds ? !stream->writeUInt32(count) : !stream->writeUInt16(static_cast<std::uint16_t>(count))) return false;
    for (const EventEntry& entry : eventTable) {
        const bool idWritten =
            wideIds ? stream->writeUInt32(entry.first) : stream->writeUInt16(static_cast<std::uint16_t>(entry.first));
        if (!idWritten || !archive->writeSharedObject(entry.second)) return false;
    }
    return true;
}

void MRoot::pruneEventTable() const {
    for (auto at = eventTable.size(); at-- > 0;) {
        SameEventFilter filter(eventTable[at].second);
        const bool inTree = const_cast<MRoot*>(this)->findFirstMatching(filter, true) != nullptr;
        if (eventTable[at].first != 0 && inTree) continue;
        eventTable[at].second->release();
        eventTable.erase(eventTable.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

bool MRoot::needsWideIds() const {
    return std::any_of(eventTable.begin(), eventTable.end(),
                       [](const EventEntry& entry) { return entry.first > widestNarrowId; });
}

std::uint32_t MRoot::getEventId(MEvent* event) {
    for (const EventEntry& entry : eventTable)
        if (entry.second == event && entry.first != 0) return entry.first;
    const std::uint32_t id = eventTable.empty() ? 1 : eventTable.back().first + 1;
    event->retain();
    eventTable.emplace_back(id, event);
    return id;
}

MEvent* MRoot::findEventById(std::uint32_t id, bool verify) const {
    for (const EventEntry& entry : eventTable) {
        if (entry.first != id) continue;
        if (!verify) return entry.second;
        SameEventFilter filter(entry.second);
        return const_cast<MRoot*>(this)->findFirstMatching(filter, true);
    }
    return nullptr;
}
