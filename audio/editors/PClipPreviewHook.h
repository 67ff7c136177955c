#pragma once

// Lets the user hear the clip at the dragged edge of an audio event while the
// edge is sized or the content slipped with the scrub tool: the studio's clip
// player scrubs the whole clip and follows the clip frame under the edge.

#include "collect/FSharedHolder.h"
#include "graphed/GManipulationHook.h"

class MAudioEvent;
class PPreviewer;

class PClipPreviewHook : public GManipulationHook {
public:
    // The player is taken from the studio at once; none for a clip that is not available.
    PClipPreviewHook(MAudioEvent* event, bool atEnd);
    ~PClipPreviewHook() override;
    PClipPreviewHook(const PClipPreviewHook&) = delete;
    PClipPreviewHook& operator=(const PClipPreviewHook&) = delete;

    void onPhase(GManipulator* manipulator, const UPoint& point) override;

    // Null once the player refused to start, and when there was none.
    PPreviewer* getPlayer() const { return player.get(); }
    bool isAtEnd() const { return atEnd; }
    // The clip frame under the dragged edge as the manipulator holds it now, in the event's own units.
    double edgeFrame(GManipulator* manipulator) const;

private:
    void begin();

    FSharedHolder<MAudioEvent> event;
    FSharedHolder<PPreviewer> player;
    bool atEnd { false };
};
