#pragma once

// The mute gesture: mutes (or, starting on a muted event, unmutes) the
// pressed event and every event the mouse sweeps over, and selects them.

#include "graphed/GManipulator.h"

#include <vector>

class GSelection;
class MEvent;

class PMuteManipulator : public GManipulator {
    TARVEX_CLASS(PMuteManipulator)

    static constexpr const char* muteAction { "Mute Objects" };
    static constexpr const char* unmuteAction { "Unmute Objects" };
    static constexpr const char* editCategory { "Edit" };
    static constexpr const char* objectAttribute { "Object" };

    PMuteManipulator() = default;
    // The owner is the view's selection.
    PMuteManipulator(GViewer* view, const UPoint& start, CmObject* event);

    bool track() override;
    bool isMuting() const { return mute != 0; }

private:
    void startSelection(GSelection* selection);
    void sendAction(CmObject* object);
    void sweep(const UPoint& from, const UPoint& to, std::vector<CmObject*>& previous);

    int mute { 1 };
    CmObject* event { nullptr };  // not retained: the view's model holds it
};
