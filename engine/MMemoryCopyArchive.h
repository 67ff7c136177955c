#pragma once

// The archive of a deep copy that stays in the running program: written to
// memory and read back at once. Musical time domains keep their very tempo
// and signature tracks instead of copies: the writer keeps the tracks
// (retained) in a table shared with the reader, and the stream holds only
// the index into it. A file archive never reads such a form.

#include "collect/FStreamArchive.h"

#include <memory>
#include <utility>
#include <vector>

class CmObject;
class FMemoryStream;
class TSignatureTrack;
class TTempoTrack;
class TTimeDomain;

class MMemoryCopyArchive : public FStreamArchive {
public:
    // The tracks of the musical domains written, each pair retained.
    class TrackTable {
    public:
        TrackTable() = default;
        TrackTable(const TrackTable&) = delete;
        TrackTable& operator=(const TrackTable&) = delete;
        ~TrackTable();
        std::int32_t add(TTempoTrack* tempoTrack, TSignatureTrack* signatureTrack);
        bool find(std::int32_t index, TTempoTrack*& tempoTrack, TSignatureTrack*& signatureTrack) const;

    private:
        std::vector<std::pair<TTempoTrack*, TSignatureTrack*>> entries;
    };

    // Objects a copy shares with its original (an audio event's clip): the
    // stream carries their index in this table, never an address.
    class SharedTable {
    public:
        SharedTable() = default;
        SharedTable(const SharedTable&) = delete;
        SharedTable& operator=(const SharedTable&) = delete;
        ~SharedTable();
        std::int64_t add(CmObject* object);
        CmObject* find(std::int64_t index) const;

    private:
        std::vector<CmObject*> entries;  // each retained
    };

    // A writer with a table of its own.
    explicit MMemoryCopyArchive(FMemoryStream* stream);
    // A reader of what the writer wrote.
    MMemoryCopyArchive(FMemoryStream* stream, const MMemoryCopyArchive& writer);

    // The int32 kind; for a linear kind the reciprocal of its factor, for the
    // musical kind the int32 index of its tracks in the table.
    bool writeDomain(const TTimeDomain& domain);
    bool readDomain(TTimeDomain& domain);
    // The int64 index of a shared object; reading answers the object (not
    // retained for the caller) or null for an index the writer never gave.
    bool writeSharedReference(CmObject* object);
    CmObject* readSharedReference();

private:
    std::shared_ptr<TrackTable> tracks;
    std::shared_ptr<SharedTable> shared;
};
