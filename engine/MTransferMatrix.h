#pragma once

// What copying, cutting, dragging and importing carry between tracks and
// editors: copies of events grouped by source track, the virtual groups of
// those copies, loose objects with positions (pool clips, files) and the
// time range the material covers. It belongs to no project and owns all it
// holds; it is built once and not changed after it was handed over.

#include "collect/FShared.h"

#include <cstdint>
#include <memory>
#include <vector>

class MContext;
class MEvent;
class MRoot;
class MTransferTrack;
class MVirtualGroupEvent;

class MTransferMatrix : public FShared {
    TARVEX_CLASS(MTransferMatrix)

    // A loose object and where it goes (seconds; 0 when the sender gives none).
    struct Entry {
        double position { 0.0 };
        FShared* object { nullptr };  // one reference
    };
    // The selected events of one track view of an editor, for building.
    struct TrackSelection {
        const MContext* context { nullptr };
        std::vector<MEvent*> events;
    };

    MTransferMatrix() = default;
    // Copies of the entries (a reference of their own), tracks and groups.
    MTransferMatrix(const MTransferMatrix& other);
    MTransferMatrix& operator=(const MTransferMatrix&) = delete;
    // Releases every entry's object, then the groups and the tracks.
    ~MTransferMatrix() override;

    CmObject* clone() const override { return new MTransferMatrix(*this); }

    // Takes over the entry's reference.
    void addEntry(const Entry& entry);
    const std::vector<Entry>& getEntries() const { return entries; }
    // Takes over the caller's reference; false for none.
    bool addTrack(MTransferTrack* track);
    // The first track (no name) or the first of the class.
    MTransferTrack* findTrack(const char* className) const;
    // -1 without tracks.
    std::int32_t getFirstTrackIndex() const;
    int getTrackCount() const { return static_cast<int>(tracks.size()); }
    MTransferTrack* getTrackAt(int index) const;

    MVirtualGroupEvent* createVirtualGroup(const char* name);
    // Clears the members' group mark; false when the group is not here.
    bool removeVirtualGroup(MVirtualGroupEvent* group);
    MVirtualGroupEvent* findVirtualGroupOf(const MEvent* event) const;
    int getVirtualGroupCount() const { return static_cast<int>(groups.size()); }

    // Copies the selected events of the views (an index per view, counted
    // from 0 over all views) with their virtual groups, found on the root.
    void buildFrom(MRoot* root, const std::vector<TrackSelection>& views);

    double getStart() const { return start; }
    void setStart(double value) { start = value; }
    double getLength() const { return length; }
    void setLength(double value) { length = value; }

private:
    void setRange(const std::vector<TrackSelection>& views);

    std::vector<Entry> entries;
    std::vector<MTransferTrack*> tracks;  // owned
    std::vector<MVirtualGroupEvent*> groups;  // owned
    double start { 0.0 };
    double length { 0.0 };
};
