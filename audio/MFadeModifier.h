#pragma once

// Hands finished fade and crossfade renders back to the GUI thread, where
// at idle time each new file replaces the old one under the project's writer
// lock, and deletes replaced files once nothing can still play or draw them.

#include "collect/CmObject.h"
#include "collect/FLock.h"
#include "collect/FSharedHolder.h"

#include <cstdint>
#include <deque>

class AudioFile;
class FNPath;
class MFadeRenderJob;

class MFadeModifier : public CmObject {
    TARVEX_CLASS(MFadeModifier)

    // Replaced files stay at least this long after the last takeover.
    static constexpr std::uint32_t deletionDelayMs { 5000 };

    MFadeModifier() = default;
    MFadeModifier(const MFadeModifier&) = delete;
    MFadeModifier& operator=(const MFadeModifier&) = delete;
    // Queued files stay on disk.
    ~MFadeModifier() override;

    // The one queue of the program.
    static MFadeModifier& get();

    CmObject* clone() const override { return nullptr; }
    int release() override { return 1; }
    // The idle message takes one item off the queue; every message answers 1.
    int handleMessage(FMessage* message) override;

    // Any thread: a finished or failed job, retained; a failed one is only let go of.
    void enqueue(MFadeRenderJob* job);
    // A file the program made in a folder of its own, to be deleted later.
    void queueFileForDeletion(AudioFile* file);
    bool isEmpty();
    int getCount();
    // Drops every item (the files stay on disk).
    void clear();

    // The clock of takeovers: the controller's tick count, else a steady clock.
    static std::uint32_t now();

private:
    struct Item {
        FSharedHolder<MFadeRenderJob> job;
        FSharedHolder<FNPath> path;
    };

    void append(Item item);
    void handleJob(Item& item);
    void handlePath(Item& item);
    bool mayDeleteNow() const;

    FLock lock;
    std::deque<Item> items;
    bool registered { false };
    std::uint32_t lastTakeover { 0 };
};
