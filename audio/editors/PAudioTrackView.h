#pragma once

// The lane of one audio track in the project window's track list: draws
// the track's audio events with their waveforms and its audio parts with the
// waveforms of the events inside, makes an empty audio part on a double-click
// between the locators, replaces the clip of an event a clip is dropped on
// ("Replace Audio"), and redraws when the track switches between mono and
// stereo. The scrub tool scrubs the track under the mouse and the speaker tool
// plays it from the press while the button is held, through the studio's clip
// player; sizing or slipping an event with the scrub tool lets the clip at the
// dragged edge be heard. The select tool drags the fade, volume and crossfade
// handles of audio events. Registers the audio lane and header with the
// component registry.

#include "timeedit/PTrackView.h"

#include <cstdint>
#include <memory>

class CmArray;
class GSelectTool;
class GAction;
class GSelection;
class MAudioEvent;
class MAudioPartEvent;
class MAudioTrackEvent;
class MAudioTrackFolder;
class MContext;
class PAEventDrawer;
class PAEventHitTester;
class PAudioClip;
class PPeakColumnCache;
class PPreviewer;
class PTimeEditor;
class UCursor;
class UValue;

class PAudioTrackView : public PTrackView {
    TARVEX_CLASS(PAudioTrackView)

    // Display options the track view list sets around its own drawing.
    static constexpr std::uint16_t offsetLabelOption { 0x10 };
    static constexpr std::uint16_t dragFeedbackOption { 0x20 };
    static constexpr std::uint16_t crossfadeLinesOption { 0x40 };
    // Inner events of a part are kept sorted in an array of this size and growth.
    static constexpr std::int32_t partEventCapacity { 30 };
    static constexpr int minimumGeometryWidth { 6 };
    static constexpr int minimumSpanWidth { 2 };
    static constexpr int minimumMarksWidth { 4 };
    static constexpr int waveformMargin { 2 };
    static constexpr int minimumLabelWidth { 20 };
    static constexpr int statusMarksColor { 3 };
    // An event carrying this flag shows its label however narrow.
    static constexpr std::uint16_t alwaysLabelledFlag { 0x4 };
    // Lane flag: the pointer rests on a size handle while the scrub tool is current.
    static constexpr std::uint32_t scrubSizeHoverFlag { 0x10 };

    static constexpr const char* createPartDescription { "Create Audio Part" };
    static constexpr const char* replaceAudioDescription { "Replace Audio" };
    static constexpr const char* replaceAllQuestion {
        "Do you want to modify all events that refer to the same audio material?"
    };
    static constexpr const char* allButton { "All" };
    static constexpr const char* onlyThisButton { "Only this" };
    static constexpr const char* cancelButton { "Cancel" };
    static constexpr const char* audioCategory { "Audio" };
    static constexpr const char* startUpHookName { "PAudioTrackView" };

    // No track (the class registry's factory).
    PAudioTrackView();
    PAudioTrackView(MAudioTrackEvent* track, MEditContext* context);
    ~PAudioTrackView() override;

    void update(CmObject* sender, FChangeMessage message) override;
    // The "Audio", "Process", "Process Plugin", "Audiofile" and "Analyze" commands, the event
    // context menu and its items go to the audio functions (PAudioTrackViewCommands.cpp).
    int handleMessage(FMessage* message) override;
    bool mouseDown(const UPoint& point) override;
    bool mouseMoved(const UPoint& point) override;
    bool mouseExited(const UPoint& point) override;
    // The scrub and speaker tools play here, inside the press (PAudioTrackViewPreview.cpp).
    GManipulator* createManipulatorFor(GTool* tool, const UPoint& point) override;
    bool drawEvent(MEvent* event, UDrawPort& port, const URect& box, const URect& updateRect,
                   const URect& visible) override;
    // The boxes of the events drawEvent fills: every pixel of them is the event's.
    void collectCoveredRects(const URect& updateRect, std::vector<URect>& out) override;
    bool dropOntoEvent(MEvent* event, CmObject* object) override;
    // The hit tester finishes the drags of the handles it started (PAudioTrackViewManipulators.cpp).
    bool finishManipulation(GManipulator* manipulator) override;

    MAudioTrackEvent* getAudioTrack() const;
    // The vertical zoom of waveforms: the list's track zoom, else 1.0.
    double getWaveformZoom() const;

    // The handle the last press hit, shared by all audio lanes.
    static PAEventHitTester& getHitTester();

    // The lane (kind 201) and header (kind 202) of "MAudioTrackFolder".
    static void registerViews();
    static CmObject* makeLane(CmObject* model, CmObject* argument);
    static CmObject* makeControls(CmObject* model, CmObject* argument);

private:
    // Handles of audio events and the fade editors (PAudioTrackViewManipulators.cpp).
    GManipulator* handleManipulator(const UPoint& point);
    bool selectHover(GSelectTool* tool, const UPoint& point);
    int hoverKindAt(const UPoint& point);
    bool openFadeEditorAt(MAudioEvent* event, const UPoint& point, bool query);
    // Commands (PAudioTrackViewCommands.cpp); a request of no audio category is left to the base.
    static constexpr int notRouted { -0x7fffffff - 1 };
    int routeAction(GAction* action, bool query);
    int crossfadeOverLanes(GAction* action, bool query);

    UValue* stereoValue() const;
    bool createPartAt(const UPoint& point);
    bool replaceClip(MAudioEvent* event, PAudioClip* clip);
    bool isTrackLocked() const;
    void drawAudioEvent(MAudioEvent* event, UDrawPort& port, const URect& box, const URect& clip, bool selected);
    void drawPartEvents(MEvent* part, UDrawPort& port, const URect& box, const URect& clip, const URect& wave);
    // isAudio: the event is an audio event (drawEvent knows it already); isPart: a part of them.
    void drawMarks(MEvent* event, PAEventDrawer& drawer, UDrawPort& port, const URect& box, const URect& widened,
                   bool selected, bool isAudio, bool isPart);
    bool showsFadeLines(const PAEventDrawer& drawer, bool isAudio) const;
    int selectionEdgesFor(const PAEventDrawer& drawer, bool isAudio) const;
    bool isEventSelected(MEvent* event) const;

    // Scrub and speaker tools (PAudioTrackViewPreview.cpp).
    GManipulator* scrubManipulator(GTool* tool, const UPoint& point);
    GManipulator* sizeWithPreview(const UPoint& point, int modifiers);
    GManipulator* slipWithPreview(const UPoint& point);
    void followSlipInTransportDisplay(GManipulator* made);
    bool scrub(const UPoint& point);
    bool playFrom(const UPoint& point);
    // The level the track lies on; one made for the root is kept by the holder.
    const MContext* trackLevel(FSharedHolder<MContext>& made) const;
    bool collectTrackSegments(const MContext* level, double shift, CmArray& segments) const;
    MEvent* eventAt(double globalSeconds);
    void selectOnly(GSelection* selection, MEvent* event);
    bool isOverSizeHandle(const UPoint& point);
    void showCursor(UCursor* cursor);
    PTimeEditor* timeEditor() const;
    static PPreviewer* clipPlayer();
    static double playerRate();

    // The waveform columns the lane drew, for its next repaint.
    std::unique_ptr<PPeakColumnCache> peakColumns;
};
