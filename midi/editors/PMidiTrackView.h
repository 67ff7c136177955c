#pragma once

// The lane of a MIDI track in the project's time editors: its parts as boxes
// with miniatures of their notes, an empty part made by a double click between
// the locators or drawn (a click: one bar), and the MIDI setup told whether the
// lane's time axis is musical.

#include "program/PViewClass.h"
#include "timeedit/PTrackView.h"

class CmArray;
class GAction;
class MMacroCommand;
class MMidiPartEvent;
class MRoot;
class PTrackViewList;

class PMidiTrackView : public PTrackView {
    TARVEX_CLASS(PMidiTrackView)

    static constexpr const char* startUpHookName { "PMidiTrackView" };
    static constexpr const char* modelClassName { "MMidiTrackEvent" };
    static constexpr std::int32_t laneViewKind { PViewClass::trackLane };
    static constexpr std::int32_t controlsViewKind { PViewClass::trackControls };
    static constexpr const char* laneViewName { "Midi Track View" };
    static constexpr const char* controlsViewName { "Midi Track Controls" };
    static constexpr const char* createPartTitle { "Create MIDI Part" };
    // The lane flags the MIDI lane adds to the base's.
    static constexpr std::uint32_t midiLaneFlags { sortedDrawingFlag | slipEditingFlag };
    // Part flags: the name is drawn however narrow the box; no selection edges.
    static constexpr std::uint16_t alwaysNamedFlag { 0x4 };
    static constexpr std::uint16_t noEdgesFlag { 0x40 };
    static constexpr int defaultBoxColorIndex { 7 };
    static constexpr int mutedNotesColorIndex { 7 };
    static constexpr int narrowNameWidth { 20 };
    static constexpr int pitchCount { 128 };
    static constexpr int middlePitch { 64 };
    static constexpr std::uint8_t noteStatusType { 0x90 };
    // A note that starts this close to the part's start still belongs to it.
    static constexpr double startTolerance { 0.00001 };

    PMidiTrackView();
    PMidiTrackView(MTrackEvent* track, MEditContext* context);

    // Registers the lane and the track controls for MIDI track events.
    static bool startUp();

    void update(CmObject* sender, FChangeMessage message) override;
    bool mouseDown(const UPoint& point) override;
    bool setTimeScale(PTimeScale* scale) override;
    bool drawEvent(MEvent* event, UDrawPort& port, const URect& box, const URect& updateRect,
                   const URect& visible) override;

    // The lowest and highest pitch drawn in the part miniatures.
    void getPitchSpan(int& lowest, int& highest) const;
    // The miniature's y of a pitch in a box, or -1 when it is not drawn there.
    int pitchToY(int pitch, const URect& box) const;
    // Makes an empty part between the locators for a double click at the
    // point; false when the click does not make one.
    bool createPartAt(const UPoint& point);

    // The MIDI menu: the MIDI setup's commands, then the part functions.
    int handleMessage(FMessage* message) override;
    // Runs a part function on the selected parts of every track of the editor
    // as one step stored in the action: 1 done, 0 nothing to do, -1 refused or
    // cancelled. A query answers whether this lane's track has a part with events.
    int doMidiFunction(GAction& action, bool query);
    // "Dissolve Part": the selected parts that mix channels (or pitches) become one
    // part per channel (or pitch) on new tracks, the sources muted, as one step.
    // 1 possible or done, -1 not possible, refused or cancelled.
    int dissolvePart(GAction* action, bool isQuery);
    // Asks how to split; answers the choice, or -1 when cancelled. Tests put their own in.
    using DissolveQuestion = int (*)(bool channelsPossible, bool pitchesPossible);
    static void setDissolveQuestion(DissolveQuestion question);

protected:
    // A click with the draw tool makes a part one bar long: the bar of the signature at its start.
    bool clickedEventEnd(double start, double& end) override;

private:
    struct PartRun;
    bool canRunMidiFunction() const;
    void findQuantizeToReplace(PartRun& run, MRoot* root);
    void buildPartCommands(PartRun& run);
    void refreshMusicalTimeBase();
    bool locatorsAllowPart(double time) const;
    void drawNotes(MEvent* part, UDrawPort& port, const URect& box, const URect& visible);
};
