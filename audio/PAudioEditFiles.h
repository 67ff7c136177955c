#pragma once

// The edit files the offline processes wrote in this run, and the one rule by
// which an edit file may go from disk: this program made it, it lies (links
// resolved) inside the project's "Edits" folder, and no segment or kept undo
// audio reads it any more. A file a stored project merely names is never deleted.

#include "collect/FSharedHolder.h"

class AudioCluster;
class FNPath;

class PAudioEditFiles {
public:
    static constexpr const char* editsFolderName { "Edits" };

    // Remembers a file an edit has just created.
    static void remember(const FNPath* file);
    static void forget(const FNPath* file);
    static bool wasCreatedHere(const FNPath* file);
    // Made here and inside the project folder's "Edits" folder.
    static bool mayDelete(const FNPath* file, const FNPath* projectFolder);
    // Deletes a file mayDelete allows; true when it went.
    static bool deleteFile(const FNPath* file, const FNPath* projectFolder);
    // Files of the cluster no segment reads and nothing else holds leave its list;
    // those mayDelete allows go from disk.
    static void deleteUnusedFiles(AudioCluster* cluster, const FNPath* projectFolder);
    // Lets go of audio an undo step kept; of its files those that nothing else holds
    // (no clip of the pool, no other step) and that mayDelete allows go from disk.
    // A spared path stays on disk whoever made it (a new file that took an old one's name).
    static void releaseKeptAudio(FSharedHolder<AudioCluster>& audio, const FNPath* projectFolder,
                                 const FNPath* spared = nullptr);
};
