#include "project/PTrackControlList.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "graphed/GActionProcessorBase.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "graphed/GContextMenu.h"
#include "graphed/TranslatedText.h"
#include "gui/grid/UScale.h"
#include "gui/menus/UContextMenu.h"
#include "program/PComponentRegistry.h"
#include "storage/UTranslator.h"
#include "timeedit/PTrackControls.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"

#include <algorithm>
#include <string>

TARVEX_DEFINE_CLASS(PTrackControlList, URowColumn, 0)

namespace {

UTranslationRecord addTrackFormat { "Add %s Track" };
UTranslationRecord addMultipleText { "Add Multiple Tracks..." };
UTranslationRecord removeSelectedText { "Remove Selected Tracks" };

}  // namespace

PTrackControlList::PTrackControlList() = default;

PTrackControlList::PTrackControlList(const URect& frame, PTrackList* list) : URowColumn(frame, nullptr, 0) {
    if (list) {
        list->retain();
        trackList.reset(list);
        list->addDependent(this);
    }
    rebuildRows();
    setFlag(WantFocus, true);
}

// A copy shows nothing until it is given a list: the rows belong to the original.
PTrackControlList::PTrackControlList(const PTrackControlList& other) : URowColumn(other.getFrame(), nullptr, 0) {
    setLayoutFlags(other.getLayoutFlags());
}

PTrackControlList::~PTrackControlList() {
    if (trackList) trackList->removeDependent(this);
    if (laneScale) laneScale->removeDependent(this);
    for (PTrackListEntry* entry : shown)
        if (PTrackControls* panel = panelOf(entry)) entry->removeView(panel);
}

void PTrackControlList::setLaneScale(UScale* scale) {
    if (scale == laneScale.get()) return;
    if (laneScale) laneScale->removeDependent(this);
    if (scale) {
        scale->retain();
        scale->addDependent(this);
    }
    laneScale.reset(scale);
    layoutRows();
}

PTrackControls* PTrackControlList::panelOf(const PTrackListEntry* entry) const {
    if (!entry) return nullptr;
    for (int index = 0; index < entry->countViews(); ++index) {
        UView* view = entry->viewAt(index);
        if (view->getSuperview() == this && view->isKindOf("PTrackControls")) return static_cast<PTrackControls*>(view);
    }
    return nullptr;
}

void PTrackControlList::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == trackList.get()) return rebuildRows();
    if (sender && sender == laneScale.get()) return layoutRows();
    URowColumn::update(sender, message);
}

// ---- Rows ------------------------------------------------------------------------------------

void PTrackControlList::rebuildRows() {
    PTrackList* list = trackList.get();
    for (PTrackListEntry* entry : std::vector<PTrackListEntry*>(shown)) {
        if (list && list->indexOfEntry(entry) >= 0) continue;
        shown.erase(std::find(shown.begin(), shown.end(), entry));
        if (PTrackControls* panel = panelOf(entry)) {
            entry->removeView(panel);
            UView::removeSubview(panel);
            panel->release();
        }
    }
    PComponentRegistry* registry = PComponentRegistry::get();
    for (int index = 0; list && index < list->countEntries(); ++index) {
        PTrackListEntry* entry = list->entryAt(index);
        if (std::find(shown.begin(), shown.end(), entry) != shown.end()) continue;
        shown.insert(shown.begin() + std::min<std::size_t>(static_cast<std::size_t>(index), shown.size()), entry);
        CmObject* made = registry ? registry->createView(entry->getTrack(), entry, controlsViewKind, 0) : nullptr;
        auto* panel = dynamic_cast<PTrackControls*>(made);
        if (!panel) {
            if (made) made->release();
            continue;
        }
        panel->setTrackListEntry(entry);
        entry->addView(panel);
        panel->setFrame(URect(0, 0, getWidth(), entry->getHeight()), false);
        UView::addSubview(panel);
    }
    // Rows and shown entries follow the track list's order.
    if (list)
        std::stable_sort(shown.begin(), shown.end(), [list](const PTrackListEntry* a, const PTrackListEntry* b) {
            return list->indexOfEntry(a) < list->indexOfEntry(b);
        });
    layoutRows();
}

void PTrackControlList::layoutRows() {
    int top = 0;
    int bottom = 0;
    int tick = 0;
    for (PTrackListEntry* entry : shown) {
        ++tick;
        PTrackControls* panel = panelOf(entry);
        if (!panel) continue;
        int end = 0;
        if (laneScale) {
            laneScale->getItemEnd(tick, end);
            bottom = laneScale->toPixels(end);
        } else {
            bottom = top + entry->getHeight();
        }
        if (bottom <= top) bottom = top + panel->getHeight();
        const URect& frame = panel->getFrame();
        if (frame.top != top || frame.bottom != bottom || frame.getWidth() != getWidth())
            panel->setFrame(URect(0, top, getWidth(), bottom), true);
        top = bottom;
    }
    URect fitted = getFrame();
    fitted.bottom = fitted.top + bottom;
    if (UView* super = getSuperview())
        super->setSubviewFrame(this, fitted, true);
    else
        setFrame(fitted, true);
}

// ---- Context menu ----------------------------------------------------------------------------

int PTrackControlList::handleMessage(FMessage* message) {
    if (message->isId(contextMenuMessage)) return fillContextMenu(message);
    return URowColumn::handleMessage(message);
}

int PTrackControlList::fillContextMenu(FMessage* message) {
    auto* menu = dynamic_cast<GContextMenu*>(message->getObjectAttribute(UContextMenu::contextMenuAttribute));
    if (!menu) return URowColumn::handleMessage(message);
    if (const PComponentRegistry* registry = PComponentRegistry::get()) {
        const char* format = getTranslatedString(&addTrackFormat);
        for (int index = 0; index < registry->getCount(PComponentRegistry::trackTypes); ++index) {
            const char* name = registry->getName(PComponentRegistry::trackTypes, index).getChars();
            std::string title(format);
            const auto at = title.find("%s");
            if (at != std::string::npos) title.replace(at, 2, translated(name));
            menu->addCommandItem(addTrackCategory, name, title.c_str(), 0);
        }
    }
    menu->addItem(UContextMenu::separatorText, 0, nullptr);
    menu->addCommandItem(addTrackCategory, multipleCommand, getTranslatedString(&addMultipleText), 0);
    GCommandManager* commands = GCommandManager::getGlobal();
    GCommand* remove = commands ? commands->findCommand(projectCategory, removeTrackCommand) : nullptr;
    if (remove && remove->canExecute())
        menu->addCommandItem(projectCategory, removeTrackCommand, getTranslatedString(&removeSelectedText), 0);
    return 1;
}
