#pragma once

// The pool's entry for one piece of audio: a virtual stream (AudioCluster)
// over one or more files, the markers of the audio (loop range, sync point,
// regions) in its event list, its waveform image and the texts the pool shows.

#include "collect/CmLinkedList.h"
#include "collect/FSharedHolder.h"
#include "media/PMediaDescriptor.h"

#include <cstdint>
#include <vector>

class AudioCluster;
class AudioFile;
class AudioStream;
class FFileStream;
class FNPath;
class UProgressTarget;
class GAction;
class GActionProcessorBase;
class MAudioClipAccessor;
class PAudioCommand;
class PAudioEditData;
class PAudioImage;
class PAudioProcessCommand;

class PAudioClip : public PMediaDescriptor {
    TARVEX_CLASS(PAudioClip)

    // Media flags of a clip.
    static constexpr std::uint32_t frozenFlag { 0x04 };  // never take its image from an existing peak file again
    // Change bits.
    static constexpr std::uint16_t samplesChanged { 0x0100 };
    static constexpr std::uint16_t eventsChanged { 0x0200 };
    static constexpr std::uint16_t clusterReplaced { 0x0400 };
    static constexpr std::uint16_t lengthChanged { 0x1000 };
    static constexpr std::uint16_t historyChanged { 0x2000 };
    static constexpr std::uint16_t fileChanged { 0x4000 };
    static constexpr std::uint16_t everythingChanged { 0xFFFF };
    // Marker types (the marker ID).
    static constexpr std::int32_t loopLeft { 1 };
    static constexpr std::int32_t loopRight { 2 };
    static constexpr std::int32_t syncPoint { 3 };
    static constexpr const char* loopLeftName { "Loop Left" };
    static constexpr const char* loopRightName { "Loop Right" };
    static constexpr const char* regionListAttribute { "RegionList" };
    static constexpr const char* rateChangedMessage { "Clip Rate Changed" };
    static constexpr const char* factorAttribute { "Factor" };
    static constexpr const char* imagesFolderName { "Images" };
    static constexpr float unknownRate { 44100.0f };
    static constexpr const char* clipInfoFormat { "%.3f kHz   %d bits   %s   %s" };
    static constexpr const char* rexTypeFormat { "REX - %3.2lf bpm" };
    static constexpr const char* broadcastTypeText { "Broadcast Wave File" };
    // Zero-crossing search.
    static constexpr int searchBlockFrames { 4096 };
    static constexpr int nearSilenceBand { 99 };
    static constexpr int silentRunFrames { 50 };

    // An empty clip, as the class factory makes it.
    PAudioClip();
    // A cluster over the file at the path; markers and origin time from the file.
    explicit PAudioClip(FNPath* path);
    // A cluster over the given file.
    explicit PAudioClip(AudioFile* file);
    // The descriptor, a clone of the cluster and a copy of the image's peaks; no edit history.
    PAudioClip(const PAudioClip& other);
    // A clip of the frame range: over the given cluster, else a sub-cluster of
    // the range (a clone for the whole clip).
    PAudioClip(const PAudioClip& source, std::int64_t start, std::int64_t length, AudioCluster* given);
    ~PAudioClip() override;

    CmObject* clone() const override { return new PAudioClip(*this); }
    bool isEqual(const CmObject* other) const override;
    void changeDone() override;
    // A change of the clip's own image marks the whole clip.
    void update(CmObject* sender, FChangeMessage message) override;
    // The descriptor, the cluster, then the edit history.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    int handleMessage(FMessage*) override { return 0; }
    MAccessor* createAccessor(int mode) override;
    void extendRangeByEvent(const MEvent* event, bool mark) override;
    // Samples at the project's rate, else at the cluster's.
    const TTimeDomain& getTimeDomain() const override;
    // Deferred while an event or marker change is being collected.
    void notifyRangeChange() override;

    // Texts.
    bool getInfoText(CmText& text) override;
    bool getFormatText(CmText& text) override;
    bool getDescriptionText(CmText& text) override;

    // Files: index 0 is the file reference, n >= 1 the n-th file of the cluster.
    FPath* getFile(int index) const override;
    bool setFile(FPath* newFile, int index) override;
    int getFileCount() const override;
    // -1: the cluster; n: the n-th file holds every segment over it.
    bool fileExists(int index) override;
    bool deleteFile() override;
    // The cluster's audio files; the peak file stays for a file of the same rate.
    bool deleteAudioFiles() override;
    // The file as the clip's new cluster (setAudioCluster).
    bool takeAudioFile(FNPath* newFile, bool keepEdits) override;
    bool renameFile(const char* newName) override;
    void setPool(PPool* newPool) override;
    void setOriginTime(double seconds) override;
    bool isSourceFormatUsable();

    // Recording: the file grows behind a header that is completed once the take ends.
    void startRecording();
    void setRecordedLength(std::int64_t frames);
    // Header updates again, and the length and origination stamp the file has now.
    void finishRecording();

    // Kind 2: the process history window, an open one brought to the front (PAudioClipWindows.cpp).
    static constexpr int processHistoryWindow { 2 };
    CmObject* openWindow(int kind) override;

    // What the clip is.
    bool isRecording() const override;
    bool isEditable() const override;
    bool hasEditHistory() const override;
    AudioStream* getEditedAudio() const override;
    std::int64_t getFrameCount() const override;
    double getSampleRate() const override;
    int getBitsPerSample() const;
    int getChannelCount() const;
    // The pool cache holds the peaks of edited clips, which have no peak file.
    bool writeCacheData(FArchive* archive) const override;
    bool readCacheData(FArchive* archive) override;

    // Stream and image.
    AudioCluster* getAudioCluster() const { return cluster.get(); }
    AudioFile* getSourceFile() const;
    // Replaces the stream (a cluster, or a file that gets a cluster over it); false for the same one.
    bool setAudioCluster(AudioStream* stream, bool keepMarkersScaled);
    PAudioImage* getAudioImage(bool create);
    // From a current peak file in the images folder, else a new one over the cluster; null when impossible.
    PAudioImage* createAudioImage(const FNPath* previousPath);
    // "Images" in the project folder, created when missing (a new reference), or null.
    FNPath* getImagesFolder() const;
    bool buildImageRange(std::int64_t start, std::int64_t length);
    bool updateImageRange(std::int64_t start, std::int64_t length);

    // Markers (frames of the clip).
    double getMarkerPosition(std::int32_t type);
    void setMarkerPosition(std::int32_t type, double position);
    void loadMarkersFromFile();
    void scaleMarkers(float factor);
    // Region 0 of the source file takes the loop range; nothing while markers are being loaded.
    bool writeLoopRangeToFile();

    // Writing the audio back into one file.
    // The range (from the start for start <= 0, to the end for length <= 0) in a
    // new file of the clip's format, at the target or numbered beside the clip's
    // file; a new reference, or null with nothing left behind.
    AudioCluster* writeRangeToFile(FNPath* targetPath, UProgressTarget* progress, std::int64_t start,
                                   std::int64_t length, void* buffer);
    bool freezeEdits(int options, FNPath* targetPath, UProgressTarget* progress) override;
    // With checkOnly only whether the file would shrink.
    bool minimizeFile(bool checkOnly, UProgressTarget* progress) override;
    struct UsedRange {
        std::int64_t start;
        std::int64_t end;  // exclusive
    };
    // Sorted by start; ranges that overlap or touch become one.
    static void mergeUsedRanges(std::vector<UsedRange>& ranges);
    // A new clip over a new file at the target holding the range, marked as a
    // created file; null when the file could not be written.
    PMediaDescriptor* bounceRange(FNPath* targetPath, std::int64_t start, std::int64_t length,
                                  UProgressTarget* progress) override;
    // Answers about write-protected sources, held while the program runs: the
    // minimise box answers for all further files; the freeze box skips its
    // question with the answer remembered here (a Cancel is never remembered).
    static constexpr int replaceAnswer { 1 };
    static constexpr int newFileAnswer { 2 };
    static constexpr const char* protectedQuestion { "The file is write protected! Do you want to replace it anyway?" };
    static inline bool replaceProtectedWithoutAsking { false };
    static inline bool skipFreezeProtectionQuestion { false };
    static inline int rememberedProtectionAnswer { 0 };

    // Other.
    bool copyRangeToClipboard(std::int64_t start, std::int64_t length);
    // The nearer zero crossing (or start of near silence) around the position.
    std::int64_t findZeroCrossing(std::int64_t position);
    // The changed range as whole frames; false when empty.
    bool getChangedRange(std::int64_t& start, std::int64_t& length) const;
    const CmLinkedList& getEditHistory() const { return editHistory; }

    // Edit history (oldest first), kept by the audio commands.
    int getEditCount() const;
    PAudioEditData* getEditEntry(int index) const;
    int indexOfEditCommand(const PAudioCommand* command) const;
    // Takes the caller's reference.
    void addEditEntry(PAudioEditData* entry);
    bool removeEditEntryOf(const PAudioCommand* command);
    // Each entry at its command's start, moved by the length changes of later edits.
    void updateEditPositions();
    // Drops the history and the undo steps of its commands.
    void clearEditHistory();
    bool canModifyEdit(const PAudioEditData* entry) const;
    bool canRemoveEdit(const PAudioEditData* entry) const;
    // A new process ("Process" and its registered name) or, without kind, the entry's own with new settings.
    bool modifyEdit(int index, const char* processKind, const char* processName);
    bool removeEdit(int index);
    // Missing files, a readable source file and a history that can be done again.
    bool canReconstruct();
    bool reconstruct();
    // The edit files made here that nothing reads any more go from the project's "Edits" folder.
    void deleteUnusedEditFiles();
    FNPath* getProjectFolder() const;
    MEvent* getSoleChangingEvent() const { return soleChangingEvent; }

private:
    void takeRecordedStamp(AudioFile* file);
    void initFromFile(AudioFile* file);
    void takeOriginTimeFromFile();
    void updateDomainRate() const;
    void replaceImage(PAudioImage* newImage);
    // Free space for the frames plus a spare; true when the disk does not tell.
    static bool hasEnoughSpaceFor(FNPath* where, std::int64_t frames, int frameSize);
    // The written replacement takes the source file's name; the clip then reads it.
    bool replaceSourceWith(AudioCluster* written, FFileStream* replacement, FNPath* source, bool keepMarkers);
    // Freezing (PAudioClipFreeze.cpp).
    bool sharesFileWithOtherEntries() const;
    static void emptyAudioClipboard();
    void takeFrozenCluster(AudioCluster* frozen, bool keepMarkers, FNPath* spared);
    AudioCluster* moveSoleEditFile(FNPath* destination);
    int chooseFreezeTarget(FNPath* source, bool interactive);
    bool freezeIntoNewFile(FNPath* source, FNPath* targetPath, bool interactive, UProgressTarget* progress);
    bool freezeOverSource(FNPath* source, UProgressTarget* progress);
    void dropMarkers();
    void insertStoredRegions(MAudioClipAccessor& accessor, AudioFile* file);
    bool moveImageAlong(const FNPath* oldPath);
    std::int64_t searchForward(std::int64_t position);
    std::int64_t searchBackward(std::int64_t position);
    // The commands read with the history get the clip; positions are recomputed.
    void adoptEditCommands();
    // History rewriting.
    GActionProcessorBase* actionProcessor() const;
    GAction* findActionOf(const PAudioCommand* command) const;
    void dropActionOf(const PAudioCommand* command);
    bool rewriteEdit(int index, bool remove, const char* kind, const char* name);
    std::int64_t prepareRewrite(int index, bool remove, const char* kind, const char* name);
    std::int64_t prepareNewProcess(PAudioProcessCommand* command, const char* kind, const char* name);
    std::int64_t prepareOwnProcess(PAudioProcessCommand* command);
    void finishRewrite(PAudioCommand* command, bool remove);
    void rebuildChangedImage();

    FSharedHolder<PAudioImage> image;
    FSharedHolder<AudioCluster> cluster;
    CmLinkedList editHistory;  // owns its entries; oldest first
    MEvent* soleChangingEvent { nullptr };  // not retained; cleared when the change cycle ends
    bool loadingMarkers { false };
};
