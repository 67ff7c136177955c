#include "media/PPoolWindow.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "graphed/GTreeViewer.h"
#include "gui/application/UController.h"
#include "gui/geometry/UPoint.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "media/PPool.h"
#include "media/PPoolContextMenu.h"
#include "media/PPoolInteraction.h"
#include "media/PPoolView.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FNPath.h"

#include <cstring>

TARVEX_DEFINE_CLASS(PPoolWindow, GEditor, 0)

namespace {

constexpr GCommandManager::Entry poolCommands[] = {
    { "Media", "Import Medium", 0, 0, 0 },
    { "Media", "New Version", 0, 0, 0 },
    { "Media", "Converter", 0, 0, 0 },
    { "Media", "Conform Files", 0, 0, 0 },
    { "Media", "Check Files", 0, 0, 0 },
    { "Media", "Remove Missing Files", 0, 0, 0 },
    { "Media", "Create Folder", 0, 0, 0 },
    { "Media", "Empty Trash", 0, 0, 0 },
    { "Media", "Remove Unused Media", 0, 0, 0 },
    { "Media", "Prepare Archive", 0, 0, 0 },
    { "Media", "Insert into Project at Origin", 0, 0, 0 },
    { "Media", "Insert into Project at Cursor", 0, 0, 0 },
    { "Media", "Insert into Project at Timecode Position", 0, 0, 0 },
    { "Media", "Find In Project", 0, 0, 0 },
    { "Media", "Find", 0, 0, 0 },
    { "Media", "Set Record Folder", 0, 0, 0 },
    { "Media", "Reconstruct", 0, 0, 0 },
};

enum Shown { always, projectOnly, libraryOnly };

struct KindLine {
    PPoolWindow::MenuLine line;
    Shown shown;
};

const KindLine menuTable[] = {
    { { "File", "Import Medium...", "Media", "Import Medium" }, always },
    { { "File", "Import Pool...", "File", "Import Pool" }, always },
    { { "File", "Export Pool...", "File", "Export Pool" }, projectOnly },
    { { "File", "Save Pool...", "File", "Save Pool" }, libraryOnly },
    { { "File", "-", nullptr, nullptr }, always },
    { { "File", "Find Missing Files...", "Media", "Check Files" }, always },
    { { "File", "Remove Missing Files", "Media", "Remove Missing Files" }, always },
    { { "File", "Reconstruct", "Media", "Reconstruct" }, always },
    { { "File", "Convert Files...", "Media", "Converter" }, always },
    { { "File", "Conform Files...", "Media", "Conform Files" }, always },
    { { "File", "Extract Audio from Videofile", "Video", "Extract Audio" }, always },
    { { "File", "-", nullptr, nullptr }, always },
    { { "File", "Create Folder", "Media", "Create Folder" }, always },
    { { "File", "Empty Trash", "Media", "Empty Trash" }, always },
    { { "File", "Remove Unused Media", "Media", "Remove Unused Media" }, always },
    { { "File", "Prepare Archive...", "Media", "Prepare Archive" }, always },
    { { "File", "Set Pool Record Folder", "Media", "Set Record Folder" }, projectOnly },
    { { "File", "-", nullptr, nullptr }, always },
    { { "File", "Close", "File", "Close" }, always },
    { { "Edit", "Undo", "Edit", "Undo" }, always },
    { { "Edit", "Redo", "Edit", "Redo" }, always },
    { { "Edit", "-", nullptr, nullptr }, always },
    { { "Edit", "Delete", "Edit", "Delete" }, always },
    { { "Edit", "-", nullptr, nullptr }, always },
    { { "Edit", "Freeze Edits...", "Audio", "Freeze Edits" }, always },
    { { "Edit", "Update Origin", "Media", "Update Origin" }, always },
    { { "Edit", "New Version", "Media", "New Version" }, always },
    { { "Insert into Project", "At Timecode Position...", "Media", "Insert into Project at Timecode Position" },
      projectOnly },
    { { "Insert into Project", "At Cursor", "Media", "Insert into Project at Cursor" }, projectOnly },
    { { "Insert into Project", "At Origin", "Media", "Insert into Project at Origin" }, projectOnly },
    { { "Edit", "Select in Project", "Media", "Find In Project" }, projectOnly },
    { { "Edit", "Find in Pool...", "Media", "Find" }, always },
};

}  // namespace

PPoolWindow::PPoolWindow(PPool* pool)
    : GEditor(URect(defaultLeft, defaultTop, defaultLeft + defaultWidth, defaultTop + defaultHeight), editorStyle),
      pool(pool) {
    if (MRoot* root = pool ? pool->getRoot() : nullptr; root && root->getDocument()) {
        root->getDocument()->retain();
        followedDocument.reset(root->getDocument());
        followedDocument->addDependent(this);
    }
    if (isStandalone()) {
        pool->retain();
        standalonePool.reset(pool);
    }
    updateTitle();
    processor.reset(pool ? pool->createActionProcessor() : new GActionProcessor);
    URect area = getClientRect();
    area.offset(-area.left, -area.top);
    poolView = new PPoolView(area, pool);
    poolView->setAutosizeFlags(0xF00);
    addSubview(poolView);
    // The tree's edits (moves, folders, the trash) go into this window's history.
    if (GViewer* viewer = poolView->getTreeViewer()) viewer->setEditor(this);
    // Inside the application's frame the application's menu bar serves; right clicks bring the pool's menu.
    UController* controller = UController::get();
    if (!controller || controller->isNoMdi()) buildMenuBar();
}

PPoolWindow::~PPoolWindow() {
    if (followedDocument) followedDocument->removeDependent(this);
    // The view watches the pool's tree to its end: it goes before the pool this window holds.
    if (standalonePool && poolView) {
        removeSubview(poolView);
        poolView->release();
        poolView = nullptr;
    }
}

void PPoolWindow::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == followedDocument.get()) return updateTitle();
    GEditor::update(sender, message);
}

void PPoolWindow::registerDefaults() {
    if (GCommandManager* table = GCommandManager::getGlobal())
        table->addCommands(poolCommands, static_cast<int>(std::size(poolCommands)));
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    FDefaults* section = defaults ? defaults->getSection(defaultsSection, 0) : nullptr;
    if (!section) return;
    if (!section->getObject("Size", "UPoint")) section->setObject("Size", new UPoint(defaultWidth, defaultHeight));
    if (!section->getObject("Location", "UPoint")) section->setObject("Location", new UPoint(defaultLeft, defaultTop));
}

bool PPoolWindow::isLibrary() const {
    return pool && !pool->getRoot() && pool->getPoolFilePath();
}

bool PPoolWindow::isStandalone() const {
    return pool && !pool->getRoot() && !pool->getOwner();
}

void PPoolWindow::titleFor(PPool* pool, CmText& title) {
    const bool library = !pool->getRoot() && pool->getPoolFilePath();
    title = library ? libraryTitle : poolTitle;
    CmText name;
    if (library)
        pool->getPoolFilePath()->getBaseName(name);
    else if (pool->getRoot() && pool->getRoot()->getName())
        name = *pool->getRoot()->getName();
    title.appendCopy(name.isEmpty() ? CmText(untitled) : name);
}

void PPoolWindow::updateTitle() {
    CmText title;
    titleFor(pool, title);
    setTitle(title.getChars());
    if (getMenuBar() && isLibrary() != barForLibrary) buildMenuBar();
}

std::vector<PPoolWindow::MenuLine> PPoolWindow::menuLines(bool library) {
    std::vector<MenuLine> lines;
    for (const KindLine& each : menuTable) {
        if ((each.shown == projectOnly && library) || (each.shown == libraryOnly && !library)) continue;
        lines.push_back(each.line);
    }
    return lines;
}

void PPoolWindow::buildMenuBar() {
    GCommandManager* table = GCommandManager::getGlobal();
    if (!table) return;
    auto* bar = new UMenuBar;
    UMenu* file = new UMenu("File");
    UMenu* edit = new UMenu("Edit");
    UMenu* insert = new UMenu("Insert into Project");
    barForLibrary = isLibrary();
    for (const MenuLine& line : menuLines(barForLibrary)) {
        UMenu* menu =
            std::strcmp(line.menu, "File") == 0 ? file : (std::strcmp(line.menu, "Edit") == 0 ? edit : insert);
        if (menu == insert && insert->getItemCount() == 0) edit->appendSubMenu(insert);
        if (!line.category)
            menu->appendItem(UMenuItem::separatorText, 0, nullptr);
        else
            menu->appendItem(line.title, 0, table->findOrAddCommand(line.category, line.name, line.title));
    }
    if (insert->getItemCount() == 0) insert->release();
    bar->addMenu(file);
    bar->addMenu(edit);
    setMenuBar(bar);
    bar->release();
}

bool PPoolWindow::canClose() {
    if (!GEditor::canClose()) return false;
    // A new library's media would be lost unasked: it is asked about as a saved one is.
    if (!isStandalone() || !pool->isModified()) return true;
    select();
    PPoolInteraction* interaction = PPoolInteraction::current();
    const int answer = interaction ? interaction->ask(saveQuestion, "Save", "Don't Save", "Cancel") : 2;
    if (answer == 1) return pool->savePool();
    return answer == 2;
}

void PPoolWindow::destroy() {
    if (MProject* list = MProject::get(); list && standalonePool) list->removeLibrary(standalonePool.get());
    GEditor::destroy();
}

int PPoolWindow::handleMessage(FMessage* message) {
    if (message->isNamed(compareMessage)) return message->getObjectAttribute(modelAttribute) == pool ? 1 : 0;
    if (poolView) {
        const int answer = poolView->handleMessage(message);
        if (answer != 0) return answer;
    }
    return GEditor::handleMessage(message);
}

bool PPoolWindow::mouseDown(const UPoint& point) {
    UController* controller = UController::get();
    if (!controller || controller->getClickButton() != UController::rightButton) return GEditor::mouseDown(point);
    if (controller->isNoMdi()) return UDocWindow::mouseDown(point);
    if (!isActive()) select();
    FSharedHolder<UMenu> menu(PPoolContextMenu::build(controller->getMenuBar(), this));
    if (menu->getItemCount() > 0) menu->trackPopup(controller->getMousePosition(), -1, nullptr, 0);
    return true;
}

GActionProcessorBase* PPoolWindow::getActionProcessor() const {
    if (processor) return processor.get();
    return GEditor::getActionProcessor();
}
