#pragma once

// The top of a project's event tree and owner of what belongs to the project
// as a whole: the tempo and signature tracks, the undo history, the media
// pool and the other members later layers give it, the table of numbered
// events, the change collector and the lock that guards the tree. The
// events, nodes, contexts and commands of the tree reach the project through
// it.

#include "collect/CmText.h"
#include "collect/FRwLock.h"
#include "collect/FSharedHolder.h"
#include "engine/MGroupEvent.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class FMemoryStream;
class FNPath;
class GActionProcessor;
class GActionProcessorBase;
class MAutoFadeSetting;
class MMacroCommand;
class MProjectPool;
class PMixerDevice;
class MRootMember;
class MRootUpdater;
class MTrack;
class TSignatureTrack;
class TTempoTrack;

class MRoot : public MGroupEvent {
    TARVEX_CLASS(MRoot)

    // Class version 4 holds 32-bit event ids; version 3 is written while every id fits 16 bits.
    static constexpr int storedVersion { 3 };
    static constexpr int wideIdVersion { 4 };
    static constexpr std::uint32_t widestNarrowId { 0xFFFF };
    static constexpr double defaultTempo { 120.0 };
    static constexpr float defaultSampleRate { 44100.0f };
    static constexpr float defaultRecordFormat { 16.0f };
    // Seconds the project reaches past its last content.
    static constexpr double lengthReserve { 10.0 };
    static constexpr const char* uniqueNamePattern { "%s %02d" };
    static constexpr const char* testConstraintsMessage { "TestConstraints" };
    static constexpr const char* actionAttribute { "Action" };
    // Stamped on each recorded action: its place in the history.
    static constexpr const char* historyPositionAttribute { "History Position" };
    static constexpr const char* untitledText { "Untitled" };
    static constexpr const char* recordText { "Record" };
    static constexpr const char* markerText { "Marker" };

    // An empty root for reading: history, updater and lock, not yet activated.
    MRoot();
    // A complete new project: its track list named so, a new history, pool,
    // marker device, tempo track at 120, signature track of 4/4 and the other members.
    explicit MRoot(const char* name);
    // Holds its own references on what it shares with the other root, a history and lock of its own.
    MRoot(const MRoot& other);
    // Stops collecting, detaches the tree and lets go of the members.
    ~MRoot() override;

    CmObject* clone() const override { return new MRoot(*this); }
    // The replace commands of the last step are forgotten.
    void changeDone() override;
    // From the tempo track, the signature track and the updater.
    void update(CmObject* sender, FChangeMessage message) override;
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // The action messages go to their commands; the idle tick runs the idle step.
    int handleMessage(FMessage* message) override;
    void setLength(double length) override;
    bool activate() override;
    bool deactivate() override;
    const CmText* getName() const override;

    // The tree.
    virtual FRwLock& getTreeLock() { return lock; }
    // Takes a changed node for delivery later; false when the root delivers
    // nothing (not yet activated, no updater), and the node drops its changes.
    virtual bool deferNotify(MDataNode* node);
    bool hasPendingUpdates() const;
    void removePendingUpdate(MDataNode* node);
    void discardUpdates();
    MRootUpdater* getUpdater() const { return updater.get(); }
    // The message passes through the whole tree with a context of the root.
    void broadcastMessage(FMessage* message);
    // A changed track event with its node's changed span; the track plays it again.
    virtual void trackSpanChanged(MEvent* trackEvent, bool hasSpan, double start, double end);

    // The project list's active root.
    virtual bool isActiveRoot() const;
    virtual TTempoTrack* getTempoTrack() const { return tempoTrack; }
    virtual TSignatureTrack* getSignatureTrack() const { return signatureTrack; }
    void setTempoTrack(TTempoTrack* track);
    void setSignatureTrack(TSignatureTrack* track);

    // Naming and numbering.
    // Renames the event "%s %02d" with a number no event of its class bears.
    virtual void makeUniqueName(MEvent* event);
    // Numbers the tracks 1, 2, 3 ... in depth-first order.
    virtual void numberTracks();
    // Gives the track of the track event its number.
    virtual void setTrackNumber(MEvent* trackEvent, int number);
    // The length becomes the content's end plus the reserve when the content reaches past it.
    void extendLengthToContent();
    double getContentEnd();
    // extendLengthToContent, only when the content, the tempo or the length changed
    // since the last call: an idle project is not walked again at every tick.
    void followContentEnd();
    // Any thread: the content's end may have moved.
    void noteContentChange() { contentChanges.fetch_add(1, std::memory_order_acq_rel); }

    // Numbered events.
    // The class version a root's stored form needs: wide ids only when an id needs them.
    static int storedVersionOf(const CmObject* object);
    std::uint32_t getEventId(MEvent* event);
    MEvent* findEventById(std::uint32_t id, bool verify) const;

    // The undo history and the modified state.
    virtual GActionProcessorBase* getActionProcessor();
    GActionProcessor* getHistory() const { return history.get(); }
    bool isModified() const;
    void setModified() { modified = true; }
    MMacroCommand* beginRecordMacro();
    void endRecordMacro(MMacroCommand* macro);

    // Members.
    MProjectPool* getPool() const { return pool; }
    void setPool(MProjectPool* newPool);
    MRootMember* getMarkerDevice() const { return markerDevice; }
    void setMarkerDevice(MRootMember* device);
    MRootMember* getZoomLocations() const { return zoomLocations; }
    MRootMember* getTrackListState() const { return trackListState; }
    MAutoFadeSetting* getAutoFadeSettings() const { return autoFades; }
    // Takes over the caller's reference; a different object marks the root modified.
    void setAutoFadeSettings(MAutoFadeSetting* settings);
    FNPath* getProjectFolder() const { return projectFolder; }
    void setProjectFolder(FNPath* path);
    // The project's track mixer, made by class name (its class lies above this library);
    // null where the program has none.
    PMixerDevice* getTrackMixer() const { return trackMixer; }
    float getSampleRate() const { return sampleRate; }
    void setSampleRate(float rate) { sampleRate = rate; }
    float getRecordFormat() const { return recordFormat; }
    void setRecordFormat(float bits) { recordFormat = bits; }
    // The project document that owns this root (not retained); a copy has none.
    CmObject* getDocument() const { return document; }
    void setDocument(CmObject* owner) { document = owner; }

    // Tracks that are active add themselves.
    virtual void addActiveTrack(MTrack* track);
    virtual void removeActiveTrack(MTrack* track);
    const std::vector<MTrack*>& getActiveTracks() const { return activeTracks; }

    // One-shot hooks run with the root on activation and deactivation.
    class ActivationHook {
    public:
        virtual ~ActivationHook() = default;
        virtual void run(MRoot* root) = 0;
    };
    void addActivationHook(ActivationHook* hook);
    void removeActivationHook(ActivationHook* hook);

    // The studio's device setup of this project while it is not the active one.
    void setDeviceSetupStream(std::unique_ptr<FMemoryStream> stream);
    FMemoryStream* getDeviceSetupStream() const { return deviceSetup.get(); }
    FMemoryStream* storeDeviceSetup();

    // Raised by the program while it writes backup copies of the open
    // projects: writing then keeps the modified state.
    static void setWritingBackup(bool on);
    static bool isWritingBackup();

private:
    using EventEntry = std::pair<std::uint32_t, MEvent*>;

    void createMembers();
    // Members an older stored form lacks get their defaults.
    void createMissingMembers();
    static MRootMember* createMemberByName(const char* className);
    void listenToTracks();
    void forgetTracks();
    void releaseMembers();
    void afterReading();
    bool readMembers(FArchive* archive, int version);
    bool readEventTable(FArchive* archive, bool wideIds);
    bool writeEventTable(FArchive* archive, bool wideIds) const;
    void pruneEventTable() const;
    bool needsWideIds() const;
    void tempoChanged();
    void signatureChanged();
    void stampTopAction();
    std::intptr_t historyPosition() const;
    void runActivationHooks();
    void sendTestConstraints(FMessage* message);

    TTempoTrack* tempoTrack { nullptr };  // retained
    TSignatureTrack* signatureTrack { nullptr };  // retained
    MProjectPool* pool { nullptr };  // retained
    MRootMember* markerDevice { nullptr };  // retained
    PMixerDevice* trackMixer { nullptr };  // retained
    FNPath* projectFolder { nullptr };  // retained
    CmObject* document { nullptr };  // not retained: the document owns the root
    // The base name of the document's file, as getName last answered it.
    mutable CmText pathName;
    FSharedHolder<GActionProcessor> history;
    float sampleRate { defaultSampleRate };
    float recordFormat { defaultRecordFormat };
    MRootMember* zoomLocations { nullptr };  // retained
    MRootMember* trackListState { nullptr };  // retained
    FSharedHolder<MRootUpdater> updater;
    MMacroCommand* recordMacro { nullptr };  // one reference of its holders
    MAutoFadeSetting* autoFades { nullptr };  // retained
    // Pruning before a write changes the table of a root written as const.
    mutable std::vector<EventEntry> eventTable;
    std::vector<MTrack*> activeTracks;
    mutable bool modified { false };
    mutable std::intptr_t savedPosition { 0 };
    std::intptr_t nextHistoryPosition { 1 };
    std::unique_ptr<FMemoryStream> deviceSetup;
    FRwLock lock;
    std::vector<ActivationHook*> activationHooks;
    std::atomic<std::uint64_t> contentChanges { 1 };
    // The count of changes the length last followed (GUI thread).
    std::uint64_t lengthFollowedAt { 0 };
};
