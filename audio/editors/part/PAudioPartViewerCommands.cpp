// The audio part viewer's commands: the "Audio" functions, processing,
// plug-ins, audio file export and analyses of the selected events go to the
// audio event functions with this viewer as their view; their context menu
// items and menu choices too.

#include "audio/editors/PAudioFunctions.h"
#include "audio/editors/PCrossfadeAnalysis.h"
#include "audio/editors/part/PAudioPartEditor.h"
#include "audio/editors/part/PAudioPartViewer.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"

#include <cstring>

namespace {

constexpr const char* partViewerAudioCategory { "Audio" };
constexpr const char* partViewerProcessCategories[] { "Process", "Process Plugin", "Audiofile", "Analyze" };
// Functions of the detect silence dialog, reached through the functions' handlers.
constexpr const char* partViewerSilenceFunctions[] { "Strip Silence", "Regions from Detect Silence",
                                                     "Events+Regions from Detect Silence" };

bool partViewerNamed(const CmText& text, const char* chars) {
    return std::strcmp(text.getChars(), chars) == 0;
}

}  // namespace

// Commands are stored into the action; the editor's action processor performs it.
int PAudioPartViewer::routeAction(GAction* action, bool query) {
    const CmText& category = action->getCategory();
    bool ours = partViewerNamed(category, partViewerAudioCategory);
    for (const char* other : partViewerProcessCategories) ours = ours || partViewerNamed(category, other);
    if (!ours) return 0;
    PAudioFunctions functions(this, nullptr);
    if (partViewerNamed(category, partViewerAudioCategory) &&
        partViewerNamed(action->getName(), PAudioFunctions::crossfadeName)) {
        PCrossfadeAnalysis analysis;
        const bool found = analysis.analyzeTrack(this, query);
        if (query) return found ? 1 : -1;
        return analysis.createCrossfades(action, false, true) ? 1 : -1;
    }
    if (partViewerNamed(category, partViewerAudioCategory))
        for (const char* function : partViewerSilenceFunctions)
            if (partViewerNamed(action->getName(), function)) {
                const int answer = functions.runExtraHandler(function, action, false, query);
                return answer != 0 ? answer : -1;
            }
    return functions.doAction(action, false, query);
}

int PAudioPartViewer::handleMessage(FMessage* message) {
    const std::int32_t id = message->getId();
    if (id == GAction::canPerformMessage || id == GAction::submitMessage) {
        if (auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute)))
            if (const int answer = routeAction(action, id == GAction::canPerformMessage); answer != 0) return answer;
    } else if (id == PAudioFunctions::menuItemMessage) {
        if (PAudioFunctions(this, nullptr).handleMenuItem(message)) return 1;
    } else if (id == PAudioFunctions::contextMenuMessage) {
        PAudioFunctions(this, nullptr).handleContextMenu(message);
    }
    return MEventViewer::handleMessage(message);
}
