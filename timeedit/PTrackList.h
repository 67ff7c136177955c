#pragma once

// The lanes of a project's tracks as the project window shows them: entries
// in the project's track order, laid out as the rows of a row scale, with a
// height zoom, undoable lane actions and a per-lane part of window layouts.
// The project root owns one and stores it with the project.

#include "collect/FSharedHolder.h"
#include "engine/MRootMember.h"

#include <cstdint>
#include <utility>
#include <vector>

class CmContainer;
class FStream;
class GAction;
class MEvent;
class MListNode;
class MTrackEvent;
class PTrackListEntry;
class UIntValue;
class UScale;
class UScrollValue;
class UView;
class UWindow;

class PTrackList : public MRootMember {
    TARVEX_CLASS(PTrackList)

    static constexpr int defaultRowSize { 35 };
    static constexpr int minimumZoom { 10 };
    static constexpr int maximumZoom { 200 };
    static constexpr int initialZoom { 110 };
    static constexpr int zoomBase { 210 };
    // The factor step is the single-precision 0.01 (slightly below it), widened to double.
    static constexpr float zoomStep { 0.01f };
    static constexpr std::uint16_t tracksChangedFlag { 0x8 };
    static constexpr int zoomIn { 0 };
    static constexpr int zoomOut { 1 };
    static constexpr int zoomExclusive { 2 };
    static constexpr int exclusiveManyLanes { 10 };
    static constexpr const char* selectionChangedMessage { "Selection Changed" };

    // The factory's list: no owner, no source.
    PTrackList();
    PTrackList(UWindow* owner, MRoot* source);
    PTrackList(const PTrackList& other);
    ~PTrackList() override;

    CmObject* clone() const override { return new PTrackList(*this); }
    void attachRoot(MRoot* newRoot) override { setSource(newRoot); }
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void setSource(MRoot* root);
    MRoot* getSource() const { return source; }
    void setOwnerWindow(UWindow* window) { ownerWindow = window; }
    UWindow* getOwnerWindow() const { return ownerWindow; }

    // Looking up.
    int countEntries() const { return static_cast<int>(entries.size()); }
    PTrackListEntry* entryAt(int index) const;
    int indexOfEntry(const PTrackListEntry* entry) const;
    int indexOfTrack(const MEvent* track) const;
    bool containsTrack(const MEvent* track) const { return indexOfTrack(track) != -1; }
    PTrackListEntry* findEntry(const MEvent* track) const;
    PTrackListEntry* findEntryOccurrence(const MEvent* track, int occurrence) const;
    int countEntriesOfTrack(const MEvent* track) const;
    void collectEntriesOfTrack(CmContainer* into, const MEvent* track) const;
    int indexOfEntryWithView(const UView* view) const;

    // Adding and removing lanes; each lays out the rows and announces a deferred change.
    void appendTrack(MTrackEvent* track) { insertTrack(-1, track); }
    void prependTrack(MTrackEvent* track) { insertTrack(0, track); }
    bool insertTrack(int index, MTrackEvent* track);
    bool insertTrackAfter(const MEvent* other, MTrackEvent* track);
    bool insertTrackAfterView(const UView* view, MTrackEvent* track);
    bool insertTrackBefore(const MEvent* other, MTrackEvent* track);
    // Takes a reference; an index outside the list appends.
    bool insertEntry(int index, PTrackListEntry* entry);
    bool removeEntry(PTrackListEntry* entry);
    bool removeTrack(const MEvent* track);
    void moveEntry(PTrackListEntry* entry, int index);

    // Geometry.
    UScale* getRowScale() const { return rowScale.get(); }
    UIntValue* getHeightZoom() const { return heightZoom.get(); }
    UScrollValue* getScrollPosition() const { return scrollPosition.get(); }
    double getHeightFactor() const;
    void layoutRows(bool now);
    void zoomTracks(int mode);

    // Selection.
    int deselectAllExcept(const PTrackListEntry* keep);
    // Posts "Selection Changed" to the desktop, dropping one still queued.
    void announceSelectionChange();
    // Drops the queued "Selection Changed" notices of the desktop.
    static void dropSelectionNotices();
    PTrackListEntry* firstSelectedEntry() const;

    // Saved window layouts.
    bool writeLayout(FStream* stream) const;
    bool readLayout(FStream* stream, bool discard);

private:
    PTrackListEntry* newEntry(MTrackEvent* track);
    void entriesChanged();
    void heightZoomChanged();
    void tracksChanged();
    void insertMissingTracks(const std::vector<MTrackEvent*>& topLevel);
    void rebuildInTrackOrder(const std::vector<MTrackEvent*>& order);
    void moveTrackInModel(PTrackListEntry* entry, int index, MEvent* target);
    static void insertTrackAt(MListNode* list, MEvent* track, int position);
    bool zoomEntry(PTrackListEntry* entry, int mode, bool manyLanes);
    void deliverDeferred(bool wasDeferred);
    int handleCommand(FMessage* message, bool query);
    int handleAction(GAction* action, int message);
    int addEntryAction(GAction* action, int message);
    int removeEntryAction(GAction* action, int message);
    int trackHeightAction(GAction* action);
    int trackColorAction(GAction* action);
    bool readLayoutItem(FStream* stream, std::vector<std::pair<MEvent*, int>>& occurrences);

    std::vector<FSharedHolder<PTrackListEntry>> entries;
    UWindow* ownerWindow { nullptr };  // not retained
    MRoot* source { nullptr };  // not retained: observed
    FSharedHolder<UScale> rowScale;
    FSharedHolder<UIntValue> heightZoom;
    FSharedHolder<UScrollValue> scrollPosition;
};
