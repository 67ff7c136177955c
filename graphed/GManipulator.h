#pragma once

// One mouse gesture in an editor view from the press to the release: the
// tracking loop with its own feedback, the hooks that follow its phases,
// and, when it finishes, the undoable action that describes the gesture.

#include "collect/FShared.h"
#include "graphed/GManipulationHook.h"
#include "gui/geometry/URect.h"

#include <memory>
#include <vector>

class GViewer;

class GManipulator : public FShared {
    TARVEX_CLASS(GManipulator)

    // Phases.
    static constexpr int phaseNone { 0 };
    static constexpr int phaseBegin { 1 };
    static constexpr int phaseMove { 2 };
    static constexpr int phaseEnd { 3 };

    GManipulator() = default;
    GManipulator(GViewer* view, const UPoint& start, CmObject* context);
    GManipulator(const GManipulator&) = delete;
    GManipulator& operator=(const GManipulator&) = delete;
    ~GManipulator() override;

    CmObject* clone() const override { return nullptr; }

    // Runs until the button is released; the base tracks nothing.
    virtual bool track() { return true; }
    // Builds and sends the gesture's action; whether the gesture was handled.
    virtual bool finish() { return false; }
    virtual GViewer* getView() const { return view; }
    virtual void setView(GViewer* newView) { view = newView; }

    // The manipulator owns the hook from then on.
    void addHook(GManipulationHook* hook);
    // Stores the phase, tells the view when asked, then every hook in order.
    void notifyPhase(const UPoint& point, int newPhase, bool tellView);
    // The text hooks only, with the phase switched for the call: false
    // removes their boxes before a scroll, true draws them again after it.
    void refreshFeedbackHooks(bool moving, const UPoint& point);

    int getPhase() const { return phase; }
    CmObject* getContext() const { return context; }
    const UPoint& getStart() const { return start; }
    int getHookCount() const { return static_cast<int>(hooks.size()); }

protected:
    // One round of a tracking loop: waits for input, lets the controller tick
    // and paint once; answers whether a button is still held.
    bool nextRound() const;
    bool isButtonHeld() const;
    // The mouse in the view's client coordinates, and the visible client area.
    UPoint mousePoint() const;
    URect visibleRect() const;
    static int pollModifiers();
    void setPhase(int newPhase) { phase = newPhase; }

    GViewer* view { nullptr };
    CmObject* context { nullptr };
    UPoint start;

private:
    std::vector<std::unique_ptr<GManipulationHook>> hooks;
    int phase { phaseNone };
};
