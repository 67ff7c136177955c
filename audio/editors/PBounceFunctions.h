#pragma once

// "Bounce" and "Freeze Edits" of the audio functions. A bounce renders what
// the selected audio events of each track play (fades, crossfades, volume and
// overlaps as played) into one new file per track, adds it to the pool as a
// clip and, when the user agrees, replaces the bounced events by one event on
// it. A freeze makes the offline-process history of clips permanent.

#include "collect/FSharedHolder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioFile;
class AudioStream;
class FNPath;
class FPath;
class MCommandBatch;
class MContext;
class MEvent;
class PAudioClip;
class PAudioEditRequest;
class PBounceWriter;
class PPool;

class PBounceFunctions {
public:
    static constexpr const char* bounceTitle { "Bounce Selection" };
    static constexpr const char* fileNamePrefix { "Bounce_" };
    static constexpr const char* writingTitle { "Writing file..." };
    static constexpr const char* noSpaceText { "There is not enough disk space for this operation!" };
    static constexpr const char* fileErrorText {
        "There was a file error during bounce!\nThe function had to be canceled!"
    };
    static constexpr const char* replaceQuestion { "Replace events?" };
    static constexpr const char* freezeQuestion { "Replace originals or create new files?" };
    static constexpr const char* freezeOneQuestion { "Replace original or create new file?" };
    static constexpr const char* sharedFilesText {
        "You selected clips that have more than one version!\nThose files can not be replaced, but new files will be "
        "created!"
    };
    static constexpr const char* flatteningTitle { "Flattening file..." };
    static constexpr const char* freezeFailedText {
        "The edits of \"%s\" could not be frozen: the file could not be written.\nThe clip keeps its edits."
    };
    // The progress dialog shows for longer spans only.
    static constexpr double progressAfter { 5.0 };
    static constexpr std::int64_t spareBytes { 2048 };
    static constexpr double secondsPerDay { 86400.0 };

    // The free bytes on the disk of the path; false when it cannot be told.
    using FreeSpaceProbe = bool (*)(FPath* where, std::int64_t& bytes);

    // The request is kept by reference: it outlives the functions.
    explicit PBounceFunctions(const PAudioEditRequest& request);
    explicit PBounceFunctions(PAudioEditRequest&&) = delete;
    ~PBounceFunctions();

    // True when at least one file was written.
    bool bounce();
    bool freezeEdits();
    // False when the user cancels; an empty list succeeds at once.
    static bool freezeClips(const std::vector<PAudioClip*>& clips);
    // One clip frozen under its progress dialog; a failure the user did not ask for is reported.
    static bool freezeClip(PAudioClip* clip, bool newFile);

    // "Bounce_" and the event's name, made one path component: '/', '\', NUL
    // and control characters become '_'. Empty when the result would name a
    // folder ("." or "..").
    static std::string fileNameFor(const std::string& eventName);
    // Where the free space comes from (the file system's, unless a test sets one); null restores it.
    static void setFreeSpaceProbe(FreeSpaceProbe probe);
    // The writer of the files (a test's, to fail a write); the function takes it over.
    void setWriter(std::unique_ptr<PBounceWriter> replacement);

private:
    struct Track;
    struct Made;
    enum class Step { next, stop, fail };

    std::vector<Track> collectTracks() const;
    Step bounceTrack(Track& track, MCommandBatch& batch, PPool* pool);
    // The new file for the track, created under a unique name; null when it cannot be.
    FSharedHolder<AudioFile> createFile(const Track& track, PPool* pool, AudioStream* format, std::int64_t& frames,
                                        Step& step);
    void replaceEvents(Track& track, MCommandBatch& batch, PAudioClip* clip, std::int64_t frames);
    // Takes back the clips and files this run made.
    void rollBack(PPool* pool);

    const PAudioEditRequest& request;
    std::unique_ptr<PBounceWriter> writer;
    std::vector<Made> made;
    int replaceAnswer { 0 };  // asked at the first file of a run
};
