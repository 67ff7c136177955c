// The commands of the audio lane: every request of the audio functions'
// categories goes to a PAudioFunctions made for it, "Crossfade" to a
// crossfade analysis over all audio lanes of the list. The functions store
// their commands into the action (perform clear), so that the editor's action
// processor performs it.

#include "audio/MAudioTrackEvent.h"
#include "audio/editors/PAudioFunctions.h"
#include "audio/editors/PAudioTrackView.h"
#include "audio/editors/PCrossfadeAnalysis.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "timeedit/PTrackListTVFinder.h"
#include "timeedit/PTrackViewList.h"

#include <cstring>

namespace {

constexpr const char* processCommandCategories[] = { "Process", "Process Plugin", "Audiofile", "Analyze" };
// Functions of the lane itself, not of the whole list.
constexpr const char* laneOnlyFunctions[] = { "Strip Silence", "Regions from Detect Silence",
                                              "Events+Regions from Detect Silence", "Events to Part" };
constexpr const char* dissolvePartCommand { "Dissolve Part" };

bool textEquals(const CmText& text, const char* chars) {
    return std::strcmp(text.getChars(), chars) == 0;
}

}  // namespace

int PAudioTrackView::handleMessage(FMessage* message) {
    const std::int32_t id = message->getId();
    if (id == GAction::canPerformMessage || id == GAction::submitMessage) {
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (action) {
            const int answer = routeAction(action, id == GAction::canPerformMessage);
            if (answer != notRouted) return answer;
        }
    } else if (id == PAudioFunctions::contextMenuMessage) {
        PAudioFunctions(this, nullptr).handleContextMenu(message);
    } else if (id == PAudioFunctions::menuItemMessage) {
        if (PAudioFunctions(this, nullptr).handleMenuItem(message)) return 1;
    }
    return PTrackView::handleMessage(message);
}

int PAudioTrackView::routeAction(GAction* action, bool query) {
    const CmText& category = action->getCategory();
    const CmText& name = action->getName();
    PTrackViewList* list = getList();
    if (textEquals(category, audioCategory)) {
        if (textEquals(name, PAudioFunctions::crossfadeName)) return crossfadeOverLanes(action, query);
        for (const char* function : laneOnlyFunctions)
            if (textEquals(name, function))
                return PAudioFunctions(this, nullptr).runExtraHandler(function, action, false, query);
        if (!list) return textEquals(name, dissolvePartCommand) ? -1 : 0;
        PTrackListTVFinder finder(list);
        PAudioFunctions functions(list, &finder);
        if (textEquals(name, dissolvePartCommand))
            return functions.runExtraHandler(dissolvePartCommand, action, false, query);
        return functions.doAction(action, false, query);
    }
    for (const char* other : processCommandCategories)
        if (textEquals(category, other)) {
            if (!list) return 0;
            PTrackListTVFinder finder(list);
            return PAudioFunctions(list, &finder).doAction(action, false, query);
        }
    return notRouted;
}

int PAudioTrackView::crossfadeOverLanes(GAction* action, bool query) {
    if (isTrackLocked()) return 0;
    PTrackViewList* list = getList();
    if (!list) return -1;
    PCrossfadeAnalysis analysis;
    for (int index = 0; index < list->countLanes(); ++index) {
        PTrackView* lane = list->laneAt(index);
        if (!lane || !dynamic_cast<MAudioTrackEvent*>(lane->getTrack())) continue;
        if (analysis.analyzeTrack(lane, query) && query) return 1;
    }
    if (query) return -1;
    return analysis.createCrossfades(action, false, true) ? 1 : -1;
}
