#pragma once

// Re-examines the crossfades of project roots at idle time: each queued root
// is walked once, while no mouse button is held, and every crossfade renders
// itself again where its events moved.

#include "collect/CmObject.h"
#include "collect/FSharedHolder.h"

#include <deque>

class MContext;
class MEvent;
class MRoot;

class MCrossFadeUpdateChecker : public CmObject {
    TARVEX_CLASS(MCrossFadeUpdateChecker)

    // Among track events only these are walked into.
    static constexpr const char* audioTrackEventClass { "MAudioTrackEvent" };
    static constexpr const char* audioTrackFolderClass { "MAudioTrackFolder" };

    MCrossFadeUpdateChecker() = default;
    MCrossFadeUpdateChecker(const MCrossFadeUpdateChecker&) = delete;
    MCrossFadeUpdateChecker& operator=(const MCrossFadeUpdateChecker&) = delete;

    static MCrossFadeUpdateChecker& get();

    CmObject* clone() const override { return nullptr; }
    int release() override { return 1; }
    // The idle message checks the first root; every message answers 1.
    int handleMessage(FMessage* message) override;

    // Appends a root not yet queued; the queue holds a reference, so a root
    // closed meanwhile is dropped unexamined.
    void requestCheck(MRoot* root);
    int getCount() const { return static_cast<int>(roots.size()); }
    void clear();

private:
    void walk(MEvent* event, MContext& context);
    static bool entersTrack(const MEvent* event);

    std::deque<FSharedHolder<MRoot>> roots;
    bool registered { false };
};
