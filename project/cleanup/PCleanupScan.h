#pragma once

// The search of the project folder cleanup, apart from its dialog: walks a
// folder (or every fixed drive), reads the pool and project files it finds to
// learn which audio files they use, and lists the files nobody references:
// audio files in the project folders found, peak files that describe no audio
// file found, and pool or project files that cannot be read. Runs on the
// cleanup's scan thread; it reaches the outside only through its listener and
// reads nothing shared but the cancel flag.

#include "collect/FSharedHolder.h"

#include <atomic>
#include <cstdint>
#include <vector>

class AudioFile;
class FFileType;
class FNPath;
class MEvent;
class PPool;

class PCleanupScan {
public:
    static constexpr const char* searchingText { "Searching projects..." };
    static constexpr const char* matchingText { "Trying to match image files..." };
    static constexpr const char* readingText { "Reading projects..." };
    static constexpr const char* scanningText { "Scanning work directories..." };
    static constexpr const char* finishedText { "Unreferenced Files:" };
    static constexpr const char* idleText { "Press 'Start' to scan for unreferenced files" };
    static constexpr const char* rexExtension { "rex" };

    // What the scan reports while it runs.
    class Listener {
    public:
        virtual ~Listener() = default;
        // The phase's text.
        virtual void status(const char* text) = 0;
        // The path being worked on.
        virtual void detail(const char* text) = 0;
    };

    using Paths = std::vector<FSharedHolder<FNPath>>;

    // Without a folder every fixed drive is walked. The project types are the
    // program's project and backup file types (they live above this folder).
    PCleanupScan(const FNPath* searchFolder, std::vector<const FFileType*> projectTypes,
                 const std::atomic<bool>& cancelRequested);
    PCleanupScan(const PCleanupScan&) = delete;
    PCleanupScan& operator=(const PCleanupScan&) = delete;
    ~PCleanupScan();

    // True after a normal end, false when cancelled. The program-wide
    // reading-documents switch is set while projects are read and cleared on
    // every way out.
    bool run(Listener& listener);

    // The files found, in the order found; also those of a cancelled scan.
    const Paths& getResults() const { return results; }
    Paths takeResults() { return std::move(results); }
    const Paths& getWorkFolders() const { return workFolders; }
    const Paths& getReferencedFiles() const { return referenced; }

    // Makes the lazily built type lists of the program on the calling thread,
    // so that the scan thread only reads them.
    static void prepareFileTypes();

private:
    enum class Kind { none, project, pool, image, audio };

    bool walkForCandidates(Listener& listener);
    Kind kindOf(const FNPath* entry) const;
    void takeAudioFile(const FNPath* entry);
    bool matchImages(Listener& listener);
    bool readPools(Listener& listener);
    bool readProjects(Listener& listener);
    bool readOneProject(const FNPath* file);
    bool scanWorkFolders(Listener& listener);
    void addPoolFolder(PPool* pool);
    void addPoolFiles(PPool* pool);
    void addFadeFiles(MEvent* event, const PPool* pool);
    void addReferenced(const FNPath* path, bool checkDuplicate);
    void addResult(const FNPath* path);
    bool isCancelled() const { return cancel.load(std::memory_order_acquire); }

    FSharedHolder<FNPath> searchFolder;
    std::vector<const FFileType*> projectTypes;
    const std::atomic<bool>& cancel;
    Paths projects;
    Paths pools;
    Paths images;
    std::vector<FSharedHolder<AudioFile>> audioFiles;
    Paths workFolders;
    Paths referenced;
    Paths results;
};
