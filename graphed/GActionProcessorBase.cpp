#include "graphed/GActionProcessorBase.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GAction.h"
#include "graphed/GProcessorWindow.h"
#include "gui/application/UApplication.h"
#include "gui/application/UController.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/windows/UDesktop.h"

#include <cstring>

TARVEX_DEFINE_CLASS(GActionProcessorBase, FShared, 0)

UTranslationRecord GActionProcessorBase::undoText { "Undo" };
UTranslationRecord GActionProcessorBase::redoText { "Redo" };

namespace {

int maximumUndo = GActionProcessorBase::unlimitedUndo;

// The item's text starts with the word: it is the item the word names.
bool startsWith(const UMenuItem* item, const char* word) {
    return std::strncmp(item->getText().getChars(), word, std::strlen(word)) == 0;
}

void rewriteItem(UMenuItem* item, const char* word, const GAction* action) {
    if (action) {
        item->setText((CmText(word) + " " + action->getTitle()).getChars());
    } else {
        item->setText(word);
    }
    item->setEnabled(action != nullptr);
}

}  // namespace

GActionProcessorBase::~GActionProcessorBase() {
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
    if (FDependencies* dependencies = FDependencies::getGlobal()) dependencies->removeDependent(this, nullptr);
}

int GActionProcessorBase::handleMessage(FMessage* message) {
    if (message->isNamed(updateMenusMessage)) updateMenus();
    return 0;
}

int GActionProcessorBase::getMaximumUndo() {
    return maximumUndo;
}

void GActionProcessorBase::setMaximumUndo(int depth) {
    maximumUndo = depth;
}

bool GActionProcessorBase::perform(GAction* action) {
    if (!action) return false;
    action->perform();
    return record(action);
}

void GActionProcessorBase::setUpdateMenus(bool on, bool postNow) {
    if (on == isUpdatingMenus()) return;
    setUpdateMenusFlag(on);
    if (!on) return;
    if (postNow) postUpdateMenus(this);
    announce(droppedChange);
}

void GActionProcessorBase::postUpdateMenus(GActionProcessorBase* processor) {
    FMessenger* messenger = FMessenger::getGlobal();
    if (processor && messenger) messenger->post(processor, new FMessage(updateMenusMessage));
}

void GActionProcessorBase::postIfUpdating() {
    if (isUpdatingMenus()) postUpdateMenus(this);
}

bool GActionProcessorBase::belongsToOtherEditor(const CmObject* window) const {
    const auto* editor = dynamic_cast<const GProcessorWindow*>(window);
    return editor && editor->getActionProcessor() != this;
}

// With one shared menu bar, an active editor of another history keeps it;
// with a bar per window, every window but such editors follows.
void GActionProcessorBase::updateMenus() {
    const UController* controller = UController::get();
    if (!UApplication::get() || !controller) return;
    if (!controller->isNoMdi()) {
        if (belongsToOtherEditor(controller->getActiveDocumentWindow())) return;
        setUndoRedoItems(controller->getMenuBar());
        return;
    }
    const UDesktop* desktop = controller->getDesktop();
    if (!desktop) return;
    for (UWindow* window : desktop->getAllWindows())
        if (!belongsToOtherEditor(window)) setUndoRedoItems(window->getMenuBar());
}

void GActionProcessorBase::setUndoRedoItems(UMenuBar* bar) const {
    if (!bar) return;
    const char* undoWord = getTranslatedString(&undoText);
    const char* redoWord = getTranslatedString(&redoText);
    bool undoDone = false;
    bool redoDone = false;
    for (int index = 0; index < bar->getMenuCount() && !(undoDone && redoDone); ++index) {
        const UMenu* menu = bar->getMenuAt(index);
        if (!menu) continue;
        UMenuItem* undoItem = undoDone ? nullptr : menu->findItemByTag(undoItemTag);
        if (undoItem && startsWith(undoItem, undoWord)) {
            rewriteItem(undoItem, undoWord, peekUndo());
            undoDone = true;
        }
        UMenuItem* redoItem = redoDone ? nullptr : menu->findItemByTag(redoItemTag);
        if (redoItem && startsWith(redoItem, redoWord)) {
            rewriteItem(redoItem, redoWord, peekRedo());
            redoDone = true;
        }
    }
}
