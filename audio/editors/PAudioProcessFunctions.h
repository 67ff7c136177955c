#pragma once

// The editors' offline processing: processes and analyses made by their
// registry names, plug-in processes and silence detection made by class name,
// applied to the clips of the target events of a request or to one range of a
// pool clip. Processes become undoable commands in the request's action; the
// questions about audio shared between events are asked here.

#include <cstdint>
#include <vector>

class CmObject;
class GAction;
class GActionProcessorBase;
class MAudioEvent;
class MContext;
class PAudioClip;

class PAudioProcessFunctions {
public:
    enum Kind : int { notHandled = 0, detection, process, pluginProcess, analysis };

    static constexpr const char* detectSilenceName { "Detect Silence" };
    static constexpr const char* processCategory { "Process" };
    static constexpr const char* pluginCategory { "Process Plugin" };
    static constexpr const char* analyzeCategory { "Analyze" };
    // The title of the sub-actions that carry the commands.
    static constexpr const char* subActionTitle { "..." };
    static constexpr const char* sharedInSelectionQuestion {
        "You have selected events for processing\nthat refer to the same audio material!"
    };
    static constexpr const char* usedElsewhereQuestion {
        "The project contains events\nthat use the same audio material as the selected!\nPress \"New version\" if "
        "processing should apply\nonly to selected events!"
    };
    static constexpr const char* skipDoublesButton { "Skip Doubles" };
    static constexpr const char* continueButton { "Continue" };
    static constexpr const char* newVersionButton { "New Version" };
    static constexpr const char* cancelButton { "Cancel" };
    static constexpr int done { 1 };
    static constexpr int nothing { 0 };
    static constexpr int refused { -1 };

    // One target event with the edit context of the lane or part that shows it.
    struct Target {
        MAudioEvent* event { nullptr };
        MContext* context { nullptr };
    };
    struct Request {
        GAction* action { nullptr };
        // Perform: the action is performed here; otherwise it is only filled for the caller.
        bool perform { false };
        // Query: only whether something would be done; nothing changes, no dialog opens.
        bool query { false };
        // In the editor's order; for detection top-level events only (wantsTopLevelOnly).
        std::vector<Target> targets;
        // A range selection, in global seconds.
        bool hasRange { false };
        double rangeStart { 0.0 };
        double rangeEnd { 0.0 };
        // Where a detection's result goes (the view that received the request).
        CmObject* view { nullptr };
        // The editor's history; without one the first clip's root's.
        GActionProcessorBase* processor { nullptr };
    };

    // In this order: the name "Detect Silence", then the categories.
    static Kind kindOf(const GAction* action);
    static bool wantsTopLevelOnly(Kind kind) { return kind == detection; }
    // 1 done, 0 nothing done or not handled, -1 refused, failed or cancelled.
    static int processEvents(const Request& request);
    // The same for frames start..start+length of one clip: the command goes into
    // the action (titled as the action) for the caller to perform.
    static int processClip(PAudioClip* clip, GAction* action, std::int64_t start, std::int64_t length, bool query,
                           bool withoutDialog);

    // Names of foreign plug-ins are never available here; every other name passes.
    static bool isPluginAvailable(const char* name);
    // Available, its audio writable, and not being edited.
    static bool isProcessable(PAudioClip* clip);
};
