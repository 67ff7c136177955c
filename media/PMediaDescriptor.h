#pragma once

// One entry of a project's media pool: the file of one medium, whether it is
// there, the number among the entries of the same file, and the medium's
// origin time. Audio and video clips derive from it.

#include "engine/MListNode.h"

#include <cstdint>

class AudioStream;
class CmContainer;
class FNPath;
class FPath;
class PPool;
class UProgressTarget;

class PMediaDescriptor : public MListNode {
    TARVEX_CLASS(PMediaDescriptor)

    // Media flags.
    static constexpr std::uint32_t recordedFlag { 0x1 };
    static constexpr std::uint32_t beingEditedFlag { 0x2 };
    static constexpr std::uint32_t createdFileFlag { 0x4 };
    static constexpr std::uint32_t storedFlag { 0x8 };
    static constexpr std::uint32_t autoAddedFlag { 0x10 };
    // Media status.
    static constexpr std::int32_t unchecked { 0 };
    static constexpr std::int32_t available { 1 };
    static constexpr std::int32_t noFile { 2 };
    static constexpr std::int32_t missing { 3 };
    // Check modes: other values leave the status as stored.
    static constexpr std::int32_t checkFiles { 0 };
    static constexpr std::int32_t alwaysMissing { 1 };
    // Folder test answers.
    static constexpr std::int32_t folderUnknown { 0 };
    static constexpr std::int32_t folderInside { 1 };
    static constexpr std::int32_t folderOutside { 2 };
    // Change kinds marked on the node.
    static constexpr std::uint16_t statusChanged { 0x400 };
    static constexpr std::uint16_t originChanged { 0x800 };
    static constexpr int iconResource { 4000 };
    static constexpr const char* iconHookName { "PMediaDescriptor Icon" };
    static constexpr const char* versionFormat { " (%d)" };
    static constexpr const char* infoFormat { "%.3f kHz   %d Frames   %s" };
    static constexpr double oneMinute { 60.0 };
    static constexpr double oneHour { 3600.0 };
    // The registered class names of the media kinds, for isKindOf and the pool's makeMedium.
    static constexpr const char* descriptorClass { "PMediaDescriptor" };
    static constexpr const char* audioClipClass { "PAudioClip" };
    static constexpr const char* videoClipClass { "PVideoClip" };

    // Retains the file when there is one.
    explicit PMediaDescriptor(FPath* file = nullptr);
    // File, status, first status, check mode and origin time; nothing of the pool.
    PMediaDescriptor(const PMediaDescriptor& other);
    ~PMediaDescriptor() override;

    CmObject* clone() const override { return new PMediaDescriptor(*this); }
    void assignFrom(const PMediaDescriptor* other);
    // Another descriptor of the same frame count whose files are equal where both have one.
    bool isEqual(const CmObject* other) const override;
    void changeDone() override;
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // The first use adds an unpooled descriptor to its root's pool; the last
    // use moves a recorded medium to the trash or takes an auto-added one out.
    void addUse(MDataNode* from) override;
    void removeUse(MDataNode* from) override;

    // The pool's entry picture, loaded once at start-up (null before, or without the resource).
    UBitmap* getIcon() const override;
    static bool loadIcon();
    static bool releaseIcon();

    // Texts for the pool's rows.
    virtual bool getStatusIcons(CmContainer&) { return false; }
    virtual bool getInfoText(CmText& text);
    virtual bool getFormatText(CmText&) { return false; }
    virtual bool getDescriptionText(CmText&) { return false; }
    void getDurationText(CmText& text);

    // Files.
    virtual FPath* getFile(int index) const { return index == 0 ? file : nullptr; }
    // The descriptor's first file when it is a native path; null for none or no descriptor.
    static FNPath* nativeFileOf(const PMediaDescriptor* descriptor);
    virtual bool setFile(FPath* newFile, int index);
    virtual int getFileCount() const { return 1; }
    // An absolute native path that the file system finds.
    virtual bool fileExists(int index);
    virtual bool canRebuild() { return false; }
    virtual bool rebuild() { return false; }
    virtual bool deleteFile();
    // Only the audio files, where the medium keeps more (a clip's peak file stays).
    virtual bool deleteAudioFiles() { return deleteFile(); }
    // A new file replaces the medium's audio; keepEdits keeps its regions and events, scaled to a new rate.
    virtual bool takeAudioFile(FNPath* newFile, bool keepEdits);
    virtual bool renameFile(const char* newName);
    // Writing edits back into one file ("Freeze Edits", "Bounce") and cutting a
    // file down to what its events use ("Minimize File"); media that cannot answer false.
    static constexpr int interactiveFreeze { 0x1 };  // alerts and questions are shown
    static constexpr int freezeToNewFile { 0x2 };  // the source file stays as it is
    virtual bool freezeEdits(int /*options*/, FNPath* /*targetPath*/, UProgressTarget* /*progress*/) { return false; }
    virtual bool minimizeFile(bool /*checkOnly*/, UProgressTarget* /*progress*/) { return false; }
    // A new medium over a new file at the target that holds the frame range
    // (the caller owns it); null when the file could not be written.
    virtual PMediaDescriptor* bounceRange(FNPath* /*targetPath*/, std::int64_t /*start*/, std::int64_t /*length*/,
                                          UProgressTarget* /*progress*/) {
        return nullptr;
    }

    virtual void setPool(PPool* newPool);
    PPool* getPool() const { return pool; }
    virtual void setOriginTime(double seconds);
    virtual double getOriginTime() const { return originTime; }

    // What the medium is.
    virtual bool isRecording() const { return false; }
    virtual bool isEditable() const { return false; }
    virtual bool hasEditHistory() const { return false; }
    // The medium's audio with its edits, where it has any (not retained); null: its file alone.
    virtual AudioStream* getEditedAudio() const { return nullptr; }
    virtual double getDuration() const;
    virtual std::int64_t getFrameCount() const { return 0; }
    virtual double getSampleRate() const { return 0.0; }

    // Checks the files as the check mode says; true when all were found.
    virtual bool updateMediaStatus();
    // The pool cache file's record: none in the base.
    virtual bool writeCacheData(FArchive*) const { return false; }
    virtual bool readCacheData(FArchive*) { return true; }

    // The status, checked first when still unchecked. Only 1 means usable.
    std::int32_t getMediaStatus();
    std::int32_t getFirstStatus();
    std::int32_t getStoredStatus() const { return status; }
    void setCheckMode(std::int32_t mode) { checkMode = mode; }
    std::int32_t getCheckMode() const { return checkMode; }
    void setVersion(std::int32_t number);
    std::int32_t getVersion() const { return versionNumber; }
    std::uint32_t getMediaFlags() const { return mediaFlags; }
    void setMediaFlag(std::uint32_t flag, bool on) { mediaFlags = on ? (mediaFlags | flag) : (mediaFlags & ~flag); }
    bool hasMediaFlag(std::uint32_t flag) const { return (mediaFlags & flag) != 0; }
    // The file lies in the pool's project folder, by whole folder names.
    bool isInProjectFolder();
    void setMediaId(const char* text) { mediaId = text; }
    const CmText& getMediaId() const { return mediaId; }
    // Base name of the file, with " (n)" for version n - 1 above 0.
    CmText makeName() const;

private:
    void replaceFile(FPath* newFile);
    void refreshName(bool notify);
    void moveAfterLastUse();

    std::int32_t versionNumber { 0 };
    std::uint32_t mediaFlags { 0 };
    std::int32_t status { unchecked };
    std::int32_t firstStatus { unchecked };
    std::int32_t checkMode { checkFiles };
    CmText mediaId;
    PPool* pool { nullptr };  // not retained
    FPath* file { nullptr };  // retained
    std::int32_t folderTest { folderUnknown };
    double originTime { 0.0 };
};
