// The audio part editor's menus: its own menu bar when every window carries
// its menus, the info line's item of the context menu, and "Find Selected in
// Pool", which opens the pool window with the clips of the selected events.

#include "audio/MAudioEvent.h"
#include "audio/PAudioClip.h"
#include "audio/PClipPluginProcess.h"
#include "audio/editors/part/PAudioPartEditor.h"
#include "audio/editors/part/PAudioPartViewer.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GAction.h"
#include "graphed/GApplication.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "graphed/GContextMenu.h"
#include "graphed/GSelection.h"
#include "graphed/TranslatedText.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "media/PPool.h"
#include "program/PComponentRegistry.h"
#include "timeedit/MEditorMenuLines.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace {

UTranslationRecord partEditorShowInfoText { "Show Info" };
UTranslationRecord partEditorHideInfoText { "Hide Info" };

// Fewer analyses than this stand directly in the Audio menu.
constexpr int partEditorAnalysesInline { 3 };

constexpr MEditorMenuLine partEditorFileLines[] { { "File", "Close", "Close" } };
constexpr MEditorMenuLine partEditorEditLines[] {
    { "Edit", "Undo", "Undo", editormenus::undoTag },
    { "Edit", "Redo", "Redo", editormenus::redoTag },
    {},
    { "Edit", "Cut" },
    { "Edit", "Copy" },
    { "Edit", "Paste" },
    { "Edit", "Delete" },
    { "Edit", "Split At Cursor", "Split at Cursor" },
    { "Edit", "Split Loop" },
    {},
    { "Edit", "Select All" },
    { "Edit", "Select None" },
    { "Edit", "Select in Loop" },
    { "Edit", "Locators to Selection" },
    { "Edit", "Locate Selection" },
    { "Edit", "Loop Selection" },
    {},
    { "Edit", "Duplicate" },
    { "Edit", "Repeat", "Repeat..." },
    {},
};
constexpr MEditorMenuLine partEditorZoomLines[] {
    { "Edit", "Zoom In" },
    { "Edit", "Zoom Out" },
    { "Edit", "Zoom Full" },
    { "Edit", "Zoom to Selection" },
};
constexpr MEditorMenuLine partEditorAudioLines[] {
    { "Audio", "Detect Silence" },
    { "Audio", "Event as Region" },
    { "Audio", "Events from Regions" },
    {},
    { "Audio", "Crossfade" },
    { "Audio", "Remove Fades" },
    {},
    { "Audio", "Open Process History", "Offline Process History" },
    { "Audio", "Freeze Edits" },
};

constexpr const char* partEditorAudioCategory { "Audio" };
constexpr const char* partEditorFindInPool { "Find Selected in Pool" };

}  // namespace

UMenuBar* PAudioPartEditor::createMenuBar() {
    UMenuBar* bar = editormenus::createFileAndEditBar(partEditorFileLines, partEditorEditLines, partEditorZoomLines);
    auto* audio = new UMenu(translated("Audio"));
    PComponentRegistry* registry = PComponentRegistry::get();
    auto* processes = new UMenu(translated("Process"));
    for (int index = 0; registry && index < registry->getCount(PComponentRegistry::audioProcesses); ++index)
        editormenus::appendCommand(processes, "Process",
                                   registry->getName(PComponentRegistry::audioProcesses, index).getChars(), nullptr, 0);
    audio->appendSubMenu(processes);
    if (auto* application = dynamic_cast<GApplication*>(UApplication::get()))
        if (UMenu* plugins = application->createProgramMenu(PClipPluginProcess::menuTitle))
            audio->appendSubMenu(plugins);
    const int analyses = registry ? registry->getCount(PComponentRegistry::audioAnalyses) : 0;
    UMenu* analyzeMenu = analyses < partEditorAnalysesInline ? audio : new UMenu(translated("Analyze"));
    for (int index = 0; index < analyses; ++index)
        editormenus::appendCommand(analyzeMenu, "Analyze",
                                   registry->getName(PComponentRegistry::audioAnalyses, index).getChars(), nullptr, 0);
    if (analyzeMenu != audio) audio->appendSubMenu(analyzeMenu);
    editormenus::appendLines(audio, partEditorAudioLines);
    bar->addMenu(audio);
    return bar;
}

int PAudioPartEditor::onContextMenu(FMessage* message) {
    const int answer = MTimeEditor::handleMessage(message);
    auto* menu = dynamic_cast<GContextMenu*>(message->getObjectAttribute(contextMenuAttribute));
    if (answer == -1 || !menu) return answer;
    menu->addItem(UMenuItem::separatorText, 0, nullptr);
    if (isInfoShown())
        menu->addItem(getTranslatedString(&partEditorHideInfoText), hideInfoTag, this);
    else
        menu->addItem(getTranslatedString(&partEditorShowInfoText), showInfoTag, this);
    return answer;
}

std::vector<CmObject*> PAudioPartEditor::selectedClips() const {
    std::vector<CmObject*> clips;
    GSelection* selection = viewer ? viewer->getSelection() : nullptr;
    for (int index = 0; selection && index < selection->getCount(); ++index) {
        auto* event = dynamic_cast<MAudioEvent*>(selection->at(index));
        PAudioClip* clip = event ? event->getClip() : nullptr;
        if (clip && std::find(clips.begin(), clips.end(), clip) == clips.end()) clips.push_back(clip);
    }
    return clips;
}

// The pool window opens through the project's "Open Pool" and shows the clips selected.
int PAudioPartEditor::findSelectedInPool(bool perform) {
    GSelection* selection = viewer ? viewer->getSelection() : nullptr;
    const bool any = selection && selection->getKind() != GSelection::rangeKind && selection->getCount() > 0;
    if (!perform) return any ? 1 : -1;
    const std::vector<CmObject*> clips = selectedClips();
    if (clips.empty()) return -1;
    if (UWindow* owner = getOwnerWindow()) {
        FSharedHolder<GAction> open(new GAction("Project", "Open Pool"));
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, open.get(), false);
        owner->handleMessage(&message);
    }
    if (PPool* pool = PPool::findForRoot(getModelRoot())) pool->showInPoolWindow(clips);
    return 1;
}

bool PAudioPartEditor::isFindInPool(const GAction* action) {
    return action->getCategory() == partEditorAudioCategory && action->getName() == partEditorFindInPool;
}
