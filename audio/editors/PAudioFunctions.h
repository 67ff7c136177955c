#pragma once

// The "Audio" functions of a time editor, built on the stack around the view
// that received one request: it finds the selected audio events the request
// works on, dispatches the request by name, and answers whether a menu entry
// is enabled. It carries fades and crossfades, "To Origin", "Sync Point To
// Cursor" and the event context menu's "To Front" and "Set To Region"
// submenus; the processing, bounce, freeze, region and history functions are
// reached through handlers registered by name (setExtraHandler), answering 0
// while none is registered.
//
// Every function takes (action, perform, query): with query it only answers
// whether it would do something; with perform it performs its commands as one
// undo step with the action; otherwise it stores them into the action for the
// caller's action processor. A batch that stays empty is neither performed
// nor stored.

#include "audio/editors/PEventTarget.h"

#include <cstdint>
#include <functional>
#include <vector>

class FMessage;
class GAction;
class MAudioEvent;
class MCommandBatch;
class MContext;
class MEditContext;
class MEvent;
class MMacroCommand;
class MTimeView;
class MTimeViewFinder;
class UPoint;
class UWindow;

class PAudioFunctions {
public:
    // Command names of the dispatch table.
    static constexpr const char* audioCategory { "Audio" };
    static constexpr const char* openProcessHistoryName { "Open Process History" };
    static constexpr const char* openFadeEditorsName { "Open Fade Editors" };
    static constexpr const char* toOriginName { "To Origin" };
    static constexpr const char* applyFadeCurveName { "Apply Fade Curve" };
    static constexpr const char* applyCrossfadeCurvesName { "Apply Crossfade Curves" };
    static constexpr const char* applyCrossfadeLengthName { "Apply Crossfade Length" };
    static constexpr const char* bounceName { "Bounce" };
    static constexpr const char* syncPointToCursorName { "Sync Point To Cursor" };
    static constexpr const char* adjustFadesToRangeName { "Adjust Fades to Range" };
    static constexpr const char* freezeEditsName { "Freeze Edits" };
    static constexpr const char* eventAsRegionName { "Event as Region" };
    static constexpr const char* eventsFromRegionsName { "Events from Regions" };
    static constexpr const char* removeFadesName { "Remove Fades" };
    static constexpr const char* crossfadeName { "Crossfade" };
    // The key of the handler that takes every request no row of the table matches.
    static constexpr const char* offlineProcessEntry { "Offline Process" };

    // Action attributes.
    static constexpr const char* eventAttribute { "Event" };
    static constexpr const char* curveAttribute { "Curve" };
    static constexpr const char* fadeOutAttribute { "Fade Out" };
    static constexpr const char* leftCurveAttribute { "Left Curve" };
    static constexpr const char* rightCurveAttribute { "Right Curve" };
    static constexpr const char* lengthAttribute { "Length" };
    // Context menu (2005) and menu item (1002) messages.
    static constexpr std::int32_t contextMenuMessage { 2005 };
    static constexpr std::int32_t menuItemMessage { 1002 };
    static constexpr const char* whereAttribute { "Where" };
    static constexpr const char* contextMenuAttribute { "ContextMenu" };
    static constexpr const char* tagAttribute { "Tag" };
    static constexpr const char* menuItemAttribute { "MenuItem" };
    // Menu tags: one item per clip region, then the events to bring to the front.
    static constexpr std::int32_t firstRegionTag { 20000 };
    static constexpr std::int32_t maximumRegionItems { 200 };
    static constexpr std::int32_t firstToFrontTag { 20200 };
    static constexpr int toFrontInset { 2 };

    // Titles and texts.
    static constexpr const char* toFrontTitle { "To Front" };
    static constexpr const char* setToRegionTitle { "Set To Region" };
    static constexpr const char* regionNumberText { "Region %d" };
    static constexpr const char* selectRegionTitle { "Select Region" };
    static constexpr const char* moveToOriginTitle { "Move Events to Origin" };
    static constexpr const char* syncPointTitle { "Set Sync Point To Cursor" };
    static constexpr const char* adjustFadesTitle { "Adjust Fades to Range" };
    static constexpr const char* removeFadesTitle { "Remove Fades" };
    static constexpr const char* noFadesText { "Please select audio events with fade times > 0!" };
    static constexpr const char* fadeEditorClass { "PFadeEditor" };
    static constexpr const char* crossFadeEditorClass { "PCrossFadeEditor" };
    // An origin before the project start is taken one day later.
    static constexpr double oneDay { 86400.0 };
    // Fade editor kinds.
    static constexpr int fadeInKind { 0 };
    static constexpr int fadeOutKind { 1 };

    // A function reached by name that this object does not carry itself:
    // (functions, action, perform, query) → the dispatcher's answer.
    using ExtraHandler = std::function<int(PAudioFunctions&, GAction*, bool, bool)>;

    // The view is not retained; the finder may be null.
    PAudioFunctions(MTimeView* view, MTimeViewFinder* finder);

    // Targets.
    // The finder's context of the event when it knows one, else the view's.
    MEditContext* contextFor(MEvent* event) const;
    // The selected audio events (and, unless top-level only, those inside
    // selected audio parts) that a function works on; with queryOnly it stops
    // at the first. True when there is one.
    bool collectTargets(PEventTargetList& list, bool queryOnly, bool topLevelOnly);

    // The command table: 1 done (or possible), -1 not; handlers answer their own.
    int doAction(GAction* action, bool perform, bool query);
    // The event context menu's submenus (2005) and their items (1002); true when handled.
    bool handleContextMenu(FMessage* message);
    bool handleMenuItem(FMessage* message);
    void setToRegion(MAudioEvent* event, int index);

    bool moveToOrigin(GAction* action, bool perform, bool query);
    bool syncPointToCursor(GAction* action, bool perform, bool query);

    // Fades (PAudioFunctionsFades.cpp).
    bool openFadeEditors(GAction* action, bool perform, bool query);
    // The new editor, or null when an open one was brought to the front or none could be made.
    UWindow* openFadeEditorFor(MAudioEvent* event, MContext* context, int kind, UWindow* owner,
                               const std::vector<UWindow*>& openEditors);
    bool openFadeEditorAt(MAudioEvent* event, const UPoint& point, bool query);
    bool applyFadeCurve(GAction* action, bool perform, bool query, bool crossfadeMode);
    bool adjustFadesToRange(GAction* action, bool perform, bool query);
    bool removeFades(GAction* action, bool perform, bool query);

    // Crossfades (PAudioFunctionsCrossfades.cpp); with an outer macro the commands join it.
    bool applyCrossfadeLength(GAction* action, bool perform, bool query, MMacroCommand* outer);

    MTimeView* getView() const { return view; }
    MTimeViewFinder* getFinder() const { return finder; }
    bool hasRangeSelection() const { return hasRange; }
    double getRangeStart() const { return rangeStart; }
    double getRangeEnd() const { return rangeEnd; }

    // The handler of a function carried elsewhere (null handler: none).
    static void setExtraHandler(const char* name, ExtraHandler handler);
    // The registered handler, empty without one.
    static ExtraHandler getExtraHandler(const char* name);
    // The registered handler's answer, 0 without one.
    int runExtraHandler(const char* name, GAction* action, bool perform, bool query);
    // The crossfade editor of the left event: an open one switched to it, else a new one owned by the window.
    static void openCrossFadeEditor(MAudioEvent* left, MContext* context, UWindow* owner);

private:
    bool collectFromPart(MEvent* partEvent, PEventTargetList& list, bool queryOnly);
    bool passesRange(MContext* context, MEvent* event) const;
    bool finishBatch(MCommandBatch& batch, GAction* action, bool perform, const char* title);
    UWindow* editorWindow() const;
    std::vector<MEvent*> eventsCovering(MEvent* clicked);
    void bringToFront(MEvent* event);
    int onRegionItem(FMessage* message, int index);
    // The kept targets of a curve or length request, the chain rule applied (PAudioFunctionsFades.cpp).
    PEventTargetList keptCrossfadeTargets(const PEventTargetList& targets) const;

    double rangeStart { 0.0 };
    double rangeEnd { 0.0 };
    bool hasRange { false };
    MTimeView* view { nullptr };  // not retained
    MTimeViewFinder* finder { nullptr };  // not retained
};
