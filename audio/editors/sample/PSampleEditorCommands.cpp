// The sample editor's own commands: zooms, the transport and preview
// commands, project commands for its owner window, the items of its display
// switches, the "Elements" part of the context menu and the menu bar.

#include "audio/MAudioEvent.h"
#include "audio/PAudioClip.h"
#include "audio/PClipPluginProcess.h"
#include "audio/editors/sample/PAudioScaleView.h"
#include "audio/editors/sample/PSampleEditor.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "engine/MEditContext.h"
#include "graphed/GAction.h"
#include "graphed/GApplication.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "graphed/GContextMenu.h"
#include "graphed/GEditor.h"
#include "graphed/GKeyCommand.h"
#include "gui/application/UController.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UValue.h"
#include "media/PMediaInsertion.h"
#include "program/PComponentRegistry.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

UTranslationRecord sampleMenuElements { "Elements" };
UTranslationRecord sampleMenuAudioEvent { "Audio Event" };
UTranslationRecord sampleMenuRegions { "Regions" };
UTranslationRecord sampleMenuInfoLine { "Info Line" };
UTranslationRecord sampleMenuLevelScale { "Level Scale" };
UTranslationRecord sampleMenuZeroAxis { "Zero Axis" };
UTranslationRecord sampleMenuHalfLevel { "Half Level Axis" };
UTranslationRecord sampleMenuEdit { "Edit" };
UTranslationRecord sampleMenuZoom { "Zoom" };
UTranslationRecord sampleMenuProcess { "Process" };
UTranslationRecord sampleMenuAnalyze { "Analyze" };

constexpr std::int32_t sampleMenuCommandMessage { 1002 };
constexpr std::int32_t sampleContextMenuMessage { 2005 };
constexpr const char* sampleMenuTag { "Tag" };
constexpr const char* sampleContextMenu { "ContextMenu" };
constexpr int sampleProcessCategory { 4 };
constexpr int sampleAnalysisCategory { 5 };
constexpr double sampleZoomMargin { 0.05 };

bool sampleCommandIs(const CmText& text, const char* chars) {
    return std::strcmp(text.getChars(), chars) == 0;
}

struct SampleMenuLine {
    const char* category;  // null: a separator
    const char* name;
    const char* title;  // null: the name
    bool eventOnly;
};

constexpr SampleMenuLine sampleEditMenu[] {
    { "Edit", "Undo", nullptr, false },
    { "Edit", "Redo", nullptr, false },
    { nullptr, nullptr, nullptr, false },
    { "Edit", "Cut", nullptr, false },
    { "Edit", "Copy", nullptr, false },
    { "Edit", "Paste", nullptr, false },
    { "Edit", "Delete", nullptr, false },
    { "Edit", "Insert Silence", nullptr, false },
    { nullptr, nullptr, nullptr, false },
    { "Edit", "Select All", nullptr, false },
    { "Edit", "Select None", nullptr, false },
    { "Edit", "Select in Loop", nullptr, false },
    { "Edit", "Select Event", nullptr, true },
    { "Edit", "Locators to Selection", nullptr, false },
    { "Edit", "Locate Selection", nullptr, false },
    { "Edit", "Loop Selection", nullptr, false },
};

constexpr SampleMenuLine sampleZoomMenu[] {
    { "Edit", "Zoom In", nullptr, false },      { "Edit", "Zoom Out", nullptr, false },
    { "Edit", "Zoom Full", nullptr, false },    { "Edit", "Zoom to Selection", nullptr, false },
    { "Edit", "Zoom to Event", nullptr, true },
};

constexpr SampleMenuLine sampleAudioMenu[] {
    { "Audio", "Open Process History", "Offline Process History", false },
    { "Audio", "Freeze Edits", nullptr, false },
    { "Audio", "Create Regions", "Create Region(s)", false },
    { "Audio", "Bounce", "Bounce Selection", false },
};

// An item that runs the command, showing the command's key as every menu of the program does.
void sampleAppendCommand(UMenu* menu, const char* category, const char* name, const char* title) {
    GCommandManager* table = GCommandManager::getGlobal();
    UMenuItem* item = menu->appendItem(title, 0, table ? table->findOrAddCommand(category, name, title) : nullptr);
    if (!item || !table) return;
    const std::vector<GKeyCommand*> keys = table->findKeysOfCommand(category, name);
    if (!keys.empty()) item->setKey(GKeyCommand::shownForm(keys.back()->getKey()));
}

const char* sampleTranslated(const char* key) {
    UTranslationRecord record;
    record.text = key;
    return getTranslatedString(&record);
}

}  // namespace

// ---- Actions -------------------------------------------------------------------------------

int PSampleEditor::editorCommand(GAction* action, bool query) {
    const CmText& category = action->getCategory();
    const CmText& name = action->getName();
    if (sampleCommandIs(category, "Edit")) {
        if (sampleCommandIs(name, "Zoom Full")) return zoomFull(query);
        if (sampleCommandIs(name, "Zoom to Selection")) return zoomToSelection(query);
        if (sampleCommandIs(name, "Zoom to Event")) return zoomToEvent(query);
        return 0;
    }
    if (sampleCommandIs(category, "Transport")) return transportCommand(name.getChars(), query);
    if (sampleCommandIs(category, "Media")) return mediaCommand(name.getChars(), query);
    if (sampleCommandIs(category, "Project")) {
        UWindow* owner = getOwnerWindow();
        if (!owner) return 0;
        FMessage forwarded(query ? GAction::canPerformMessage : GAction::submitMessage);
        forwarded.addObjectAttribute(GAction::actionAttribute, action, false);
        return owner->handleMessage(&forwarded);
    }
    return 0;
}

// Only a clip's editor puts its clip into the project; an event's clip is there already.
int PSampleEditor::mediaCommand(const char* name, bool query) {
    if (!isClipMode()) return 0;
    const bool insertion = std::strcmp(name, PMediaInsertion::atCursorCommand) == 0 ||
                           std::strcmp(name, PMediaInsertion::atOriginCommand) == 0 ||
                           std::strcmp(name, PMediaInsertion::atTimecodeCommand) == 0;
    if (!insertion) return 0;
    return PMediaInsertion::insertMediaIntoProject(getPool(), name, { clip.get() }, query);
}

int PSampleEditor::zoomFull(bool query) {
    MEditContext* context = getModel();
    if (!context || !viewer) return -1;
    if (query) return 1;
    TTime end(context->getOrigin());
    end.add(TTime(viewer->getSampleDomain(), static_cast<double>(clip->getFrameCount())));
    setVisibleRange(context->getOrigin(), end, true);
    return 1;
}

int PSampleEditor::zoomToSelection(bool query) {
    std::int64_t start = 0;
    std::int64_t count = 0;
    MEditContext* context = getModel();
    if (!viewer || !context || !viewer->getRange(start, count) || count < minimumZoomFrames) return -1;
    if (query) return 1;
    const double margin = static_cast<double>(count) * sampleZoomMargin;
    const TTimeDomain& frames = viewer->getSampleDomain();
    TTime from(context->getOrigin());
    from.add(TTime(frames, std::max(0.0, static_cast<double>(start) - margin)));
    TTime to(context->getOrigin());
    to.add(TTime(frames, static_cast<double>(start + count) + margin));
    setVisibleRange(from, to, true);
    return 1;
}

int PSampleEditor::zoomToEvent(bool query) {
    MEditContext* context = getModel();
    if (!event || !context || !viewer) return -1;
    if (query) return 1;
    const TTimeDomain& frames = viewer->getSampleDomain();
    TTime from(context->getOrigin());
    from.add(TTime(frames, event->getOffset()));
    TTime to(context->getOrigin());
    to.add(TTime(frames, event->getOffset() + event->getLength()));
    setVisibleRange(from, to, true);
    return 1;
}

// ---- Menu items and the context menu -------------------------------------------------------

int PSampleEditor::onMenuItem(std::int32_t tag) {
    auto toggle = [](UValue* value) {
        if (value) value->userSetValue(value->getValue() ? value->getMin() : value->getMax());
    };
    switch (tag) {
    case audioEventItem: toggle(showAudioEventValue.get()); return 1;
    case levelScaleItem: levelScaleShown->setValue(isLevelScaleShown() ? 0 : 1); return 1;
    case zeroAxisItem:
    case halfLevelAxisItem:
        if (viewer) {
            const std::uint32_t bit =
                tag == zeroAxisItem ? PSampleViewer::zeroAxisFlag : PSampleViewer::halfLevelAxisFlag;
            viewer->setViewFlag(bit, !(viewer->getViewFlags() & bit));
            viewer->invalidate();
        }
        return 1;
    case showInfoTag: toggle(showInfoValue.get()); return 1;
    case showRegionsTag: toggle(showRegionsValue.get()); return 1;
    default: return 0;
    }
}

void PSampleEditor::addElementsMenu(GContextMenu* menu) {
    if (!menu) return;
    auto* elements = new UMenu(getTranslatedString(&sampleMenuElements));
    auto add = [&](UTranslationRecord& text, std::int32_t tag, bool on) {
        if (UMenuItem* item = elements->appendItem(getTranslatedString(&text), tag, this)) item->setChecked(on);
    };
    if (event && viewer && viewer->getShowAudioEvent())
        add(sampleMenuAudioEvent, audioEventItem, showAudioEventValue->getValue() != 0);
    add(sampleMenuRegions, showRegionsTag, isRegionViewShown());
    add(sampleMenuInfoLine, showInfoTag, isInfoLineShown());
    add(sampleMenuLevelScale, levelScaleItem, isLevelScaleShown());
    add(sampleMenuZeroAxis, zeroAxisItem, viewer && (viewer->getViewFlags() & PSampleViewer::zeroAxisFlag));
    add(sampleMenuHalfLevel, halfLevelAxisItem, viewer && (viewer->getViewFlags() & PSampleViewer::halfLevelAxisFlag));
    menu->addItem(UMenuItem::separatorText, 0, nullptr);
    menu->addMenu(elements);
}

int PSampleEditor::routeMessage(FMessage* message) {
    const bool query = message->isId(GAction::canPerformMessage);
    if (query || message->isId(GAction::submitMessage)) {
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (!action) return notRouted;
        // The previews are the editor's: the time view would send them to the project's transport.
        if (sampleCommandIs(action->getCategory(), "Transport")) {
            const int answer = editorCommand(action, query);
            if (answer != 0) return answer;
        }
        if (viewer && !closing) {
            const int answer = viewer->handleMessage(message);
            if (answer != 0) return answer;
        }
        const int answer = editorCommand(action, query);
        return answer != 0 ? answer : notRouted;
    }
    if (message->isNamed(GEditor::navigationMessage)) return viewer ? viewer->handleMessage(message) : notRouted;
    if (message->isId(sampleMenuCommandMessage)) {
        const int answer = onMenuItem(message->getIntAttribute(sampleMenuTag));
        return answer != 0 ? answer : notRouted;
    }
    if (message->isId(sampleContextMenuMessage)) {
        const int answer = MTimeEditor::handleMessage(message);
        addElementsMenu(dynamic_cast<GContextMenu*>(message->getObjectAttribute(sampleContextMenu)));
        return answer;
    }
    return notRouted;
}

// ---- Menu bar ------------------------------------------------------------------------------

UMenuBar* PSampleEditor::createMenuBar() {
    auto* bar = new UMenuBar;
    auto addLines = [&](UMenu* menu, const SampleMenuLine* line, const SampleMenuLine* end) {
        for (; line != end; ++line) {
            if (line->eventOnly && !event) continue;
            if (!line->category) {
                menu->appendItem(UMenuItem::separatorText, 0, nullptr);
                continue;
            }
            sampleAppendCommand(menu, line->category, line->name,
                                sampleTranslated(line->title ? line->title : line->name));
        }
    };
    auto* edit = new UMenu(getTranslatedString(&sampleMenuEdit));
    addLines(edit, std::begin(sampleEditMenu), std::end(sampleEditMenu));
    edit->appendItem(UMenuItem::separatorText, 0, nullptr);
    auto* zoom = new UMenu(getTranslatedString(&sampleMenuZoom));
    addLines(zoom, std::begin(sampleZoomMenu), std::end(sampleZoomMenu));
    edit->appendSubMenu(zoom);
    edit->appendItem(UMenuItem::separatorText, 0, nullptr);
    addLines(edit, std::begin(sampleAudioMenu), std::end(sampleAudioMenu));
    bar->addMenu(edit);
    PComponentRegistry* registry = PComponentRegistry::get();
    auto addCategory = [&](UTranslationRecord& title, int category, const char* commandCategory) {
        auto* menu = new UMenu(getTranslatedString(&title));
        for (int index = 0; registry && index < registry->getCount(category); ++index) {
            const char* name = registry->getName(category, index).getChars();
            sampleAppendCommand(menu, commandCategory, name, sampleTranslated(name));
        }
        bar->addMenu(menu);
    };
    addCategory(sampleMenuProcess, sampleProcessCategory, "Process");
    if (auto* application = dynamic_cast<GApplication*>(UApplication::get()))
        if (UMenu* plugins = application->createProgramMenu(PClipPluginProcess::menuTitle)) bar->addMenu(plugins);
    addCategory(sampleMenuAnalyze, sampleAnalysisCategory, "Analyze");
    return bar;
}

void PSampleEditor::installMenuBar() {
    const UController* controller = UController::get();
    if (!controller || !controller->isNoMdi()) return;
    if (UMenuBar* bar = createMenuBar()) {
        setMenuBar(bar);
        bar->release();
    }
}
