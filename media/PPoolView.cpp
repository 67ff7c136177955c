#include "media/PPoolView.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "devices/PPreviewer.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "graphed/GEditor.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeIterator.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeView.h"
#include "graphed/GTreeViewer.h"
#include "gui/application/UController.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextSwitch.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextLayout.h"
#include "gui/geometry/UPoint.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UIntValue.h"
#include "media/PAudioCDImporter.h"
#include "media/PMediaDescriptor.h"
#include "media/PMediaInsertion.h"
#include "media/PPool.h"
#include "media/PPoolIcons.h"
#include "media/PPoolInfoView.h"
#include "media/PPoolInformer.h"
#include "media/PPoolWindow.h"
#include "program/PStdButton.h"
#include "storage/FNPath.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PPoolView, GView, 0)

namespace {

constexpr const char* columnItemTitles[] = { "Use Count", "Status",      "Info",  "Type",
                                             "Date",      "Origin Time", "Image", "Path" };
constexpr int switchWidth { 30 };
constexpr int importWidth { 50 };

}  // namespace

PPoolView::PPoolView(const URect& frame, PPool* pool) : GView(frame, nullptr), pool(pool) {
    if (pool->getTree()) pool->getTree()->addDependent(this);
    informer = new PPoolInformer(pool, this);
    informer->getStyle().setFolderIcons(PPoolIcons::get(PPoolIcons::folderClosed),
                                        PPoolIcons::get(PPoolIcons::folderOpen));
    buildToolStrip();
    URect treeFrame(0, stripHeight, getWidth(), getHeight());
    treeView = new GTreeView(treeFrame, informer, treeOptions, treeScrollFlags);
    treeView->setAutosizeFlags(0xF00);
    addSubview(treeView);
    if (GTreeViewer* viewer = getTreeViewer()) viewer->setFlag(GTreeViewerBase::rubberBandFlag, true);
    informer->release();
    checkShownColumns();
    sortTreeFromColumns();
}

PPoolView::~PPoolView() {
    if (pool && pool->getTree()) pool->getTree()->removeDependent(this);
    if (previewer && previewer->isPlaying() && previewer->getOwner() == this) previewer->stop();
    followPreviewer(nullptr);
    for (UValue* value : { playValue, loopValue })
        if (value) value->removeDependent(this);
}

GTreeViewer* PPoolView::getTreeViewer() const {
    return treeView ? treeView->getTreeViewer() : nullptr;
}

bool PPoolView::isLibrary() const {
    return !pool->getRoot() && pool->getPoolFilePath();
}

UMenu* PPoolView::buildColumnMenu() {
    auto* menu = new UMenu("View");
    for (int id = PPoolInformer::used; id < PPoolInformer::columnCount; ++id)
        menu->appendItem(columnItemTitles[id - 1], id, this);
    menu->appendItem(UMenuItem::separatorText, 0, nullptr);
    menu->appendItem("Show All", showAllTag, this);
    menu->appendItem("Hide All", hideAllTag, this);
    return menu;
}

void PPoolView::buildToolStrip() {
    auto* strip = new UView(URect(0, 0, getWidth(), stripHeight), nullptr);
    strip->setAutosizeFlags(0x500);
    addSubview(strip);
    buildPreviewButtons(strip);
    int x = 2 * PStdButton::getStandardWidth() + gapBeforeColumnMenu;
    columnItems = buildColumnMenu();
    columnMenu = new UOptionMenu(URect(x, 5, x + columnMenuWidth, 25), columnMenuFlags, columnItems, "View", 0, true);
    strip->addSubview(columnMenu);
    // The menu fits itself to its widest entry: the switches follow its real edge.
    x = std::max(x + columnMenuWidth, columnMenu->getFrame().right) + gapBeforeSwitches;
    x += buildSwitches(strip, x) + gapBeforeImport;
    GCommandManager* table = GCommandManager::getGlobal();
    if (GCommand* import = table ? table->findCommand("Media", "Import Medium") : nullptr)
        x += buildImportControl(strip, x, import) + gapBeforeImport;
    infoView = new PPoolInfoView(URect(x, 0, getWidth(), stripHeight), pool);
    infoView->setAutosizeFlags(0x500);
    strip->addSubview(infoView);
}

// Expand All above Collapse All, each showing the upper half of its picture; answers their width.
int PPoolView::buildSwitches(UView* strip, int x) {
    const std::int32_t tags[] = { PPoolInformer::expandAllTag, PPoolInformer::collapseAllTag };
    const int pictures[] = { PPoolIcons::expandAll, PPoolIcons::collapseAll };
    const char* tips[] = { expandAllTip, collapseAllTip };
    UView** switches[] = { &expandSwitch, &collapseSwitch };
    int width = switchWidth;
    int top = 0;
    for (int index = 0; index < 2; ++index) {
        UBitmap* picture = PPoolIcons::get(pictures[index]);
        const int height = picture ? picture->getHeight() / 2 : stripHeight / 2;
        if (picture) width = picture->getWidth();
        auto* value = new UIntValue(0, 1);
        value->setClient(informer, tags[index]);
        value->addDependent(informer);
        auto* control = new UTextSwitch(URect(x, top, x + width, top + height), picture, "All", switchStyle, value);
        // The text stands right of the picture's box.
        if (picture) control->setTextOffset(UPoint(allTextLeft, 0));
        value->release();
        control->setTooltip(tips[index]);
        strip->addSubview(control);
        *switches[index] = control;
        top += height;
    }
    return width;
}

// The Import picture with the largest font size that fits the text, else a push button; answers its width.
int PPoolView::buildImportControl(UView* strip, int x, GCommand* import) {
    auto* value = new UIntValue(0, 1);
    value->addDependent(import);
    UBitmap* picture = PPoolIcons::get(PPoolIcons::importSwitch);
    UFont font;
    const bool fits = picture && importFont(picture->getWidth() - importTextMargin, font);
    UView* control = nullptr;
    int width = importWidth;
    if (fits) {
        width = picture->getWidth();
        const int top = importCentre - picture->getHeight() / 4;
        auto* button = new UTextSwitch(URect(x, top, x + width, top + picture->getHeight()), picture, importText,
                                       importSwitchStyle, value);
        button->setFont(font);
        control = button;
    } else {
        control = new UTextButton(URect(x, 5, x + importWidth, 25), 0, value, importText);
    }
    value->release();
    strip->addSubview(control);
    importControl = control;
    return width;
}

bool PPoolView::importFont(int room, UFont& font) {
    const UScheme* scheme = UScheme::getCurrent();
    if (!scheme) return false;
    font = scheme->getFont(importFontIndex);
    for (int size = font.getSize(); size >= smallestImportFont; --size) {
        font.setSize(size);
        UPoint extent;
        measureText(importText, font, 0, &extent);
        if (extent.x <= room) return true;
    }
    return false;
}

void PPoolView::checkShownColumns() {
    UColumnList* list = informer->getColumnList();
    for (int id = PPoolInformer::used; id < PPoolInformer::columnCount; ++id) {
        UColumn* column = list ? list->findColumn(id) : nullptr;
        if (UMenuItem* item = columnItems->findItemByTag(id)) item->setChecked(column && column->isVisible());
    }
}

// The tree sorts by the header's column: c + 1 ascending, ~c descending.
void PPoolView::sortTreeFromColumns() {
    UColumnList* list = informer->getColumnList();
    GTree* tree = pool->getTree();
    if (!list || !tree || !tree->getRoot() || list->getSortColumn() < 0) return;
    const int column = list->getSortColumn();
    const bool descending = list->getFlags() & UColumnList::sortDescending;
    tree->getRoot()->setSortState(static_cast<std::int16_t>(descending ? ~column : column + 1));
    tree->sortAll();
}

void PPoolView::update(CmObject* sender, FChangeMessage message) {
    if (pool && sender == pool->getTree()) {
        refreshPoolInfoViews(false);
        return;
    }
    if (previewNews(sender)) return;
    GView::update(sender, message);
}

void PPoolView::refreshPoolInfoViews(bool withViewer) {
    if (infoView) infoView->invalidate();
    if (withViewer && getTreeViewer()) getTreeViewer()->invalidate();
}

// ---- Selection -----------------------------------------------------------------------------

std::vector<CmObject*> PPoolView::selectedObjects() const {
    std::vector<CmObject*> objects;
    GTreeViewer* viewer = getTreeViewer();
    if (!viewer) return objects;
    for (auto walk = viewer->getTreeSelection()->createIterator(); !walk->isDone();) objects.push_back(walk->next());
    return objects;
}

CmObject* PPoolView::getFirstSelected() const {
    std::vector<CmObject*> objects = selectedObjects();
    return objects.empty() ? nullptr : objects.front();
}

PMediaDescriptor* PPoolView::getFirstSelectedMedium() const {
    for (CmObject* object : selectedObjects()) {
        auto* medium = dynamic_cast<PMediaDescriptor*>(object);
        if (medium && !pool->isInTrash(medium)) return medium;
    }
    return nullptr;
}

GActionProcessorBase* PPoolView::getWindowActionProcessor() const {
    UWindow* window = getWindow();
    if (!window) return nullptr;
    if (auto* editor = dynamic_cast<GEditor*>(window)) return editor->getActionProcessor();
    return GActionProcessor::getApplicationProcessor();
}

GTreeEntry* PPoolView::createFolderTarget() const {
    GTreeViewer* viewer = getTreeViewer();
    GTree* tree = pool->getTree();
    if (!viewer || !tree || viewer->getTreeSelection()->isEmpty()) return nullptr;
    GTreeSelection* selection = viewer->getTreeSelection();
    GTreeEntry* folder = nullptr;
    for (GTreeIterator walk(tree, GTreeIterator::wholeTree); !walk.isDone();) {
        GTreeEntry* entry = walk.next();
        if (!entry->getObject()) folder = entry;
        if (selection->containsEntry(entry)) return folder;
    }
    return nullptr;
}

GTreeEntry* PPoolView::recordFolderCandidate() const {
    GTreeViewer* viewer = getTreeViewer();
    GTree* tree = pool->getTree();
    if (!viewer || !tree || isLibrary()) return nullptr;
    GTreeEntry* audio = pool->getAudioFolder();
    for (GTreeEntry* entry : viewer->getTreeSelection()->getEntries()) {
        if (entry->getObject() || entry == pool->getRecordFolder()) continue;
        const bool inAudio = audio && (entry == audio || audio->containsEntry(entry, true));
        const bool inRoot =
            entry->getParent() == tree->getRoot() && entry != pool->getVideoFolder() && entry != pool->getTrashFolder();
        if (inAudio || inRoot) return entry;
    }
    return nullptr;
}

// ---- Commands ------------------------------------------------------------------------------

int PPoolView::handleMessage(FMessage* message) {
    if (message->isId(menuItemMessage)) return columnMenuItem(message);
    const bool query = message->isId(GAction::canPerformMessage);
    if (!query && !message->isId(GAction::submitMessage)) return GView::handleMessage(message);
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (!action) return GView::handleMessage(message);
    const int answer = answerCommand(action, query);
    return answer != notMine ? answer : GView::handleMessage(message);
}

int PPoolView::answerCommand(GAction* action, bool query) {
    const char* name = action->getName().getChars();
    if (action->getCategory() == "File") return fileCommand(name, query);
    if (action->getCategory() == "Media") return mediaCommand(name, query);
    if (action->getCategory() == "Video") return videoCommand(name, query);
    if (action->getCategory() == "Audio") return audioFileCommand(name, query);
    if (action->getCategory() == "Process" || action->getCategory() == "Process Plugin" ||
        action->getCategory() == "Analyze")
        return processSelection(action, query);
    if (action->getCategory() == "Transport" && action->getName() == startStopPreviewCommand)
        return startStopPreview(query);
    return notMine;
}

int PPoolView::fileCommand(const char* name, bool query) {
    const CmText command(name);
    if (command == "Save Pool") {
        // A new library has no file yet: saving asks for one, and then it is a library.
        if (!isLibrary() && (pool->getRoot() || pool->getOwner())) return notMine;
        if (query) return enabled;
        const bool saved = pool->savePool();
        if (auto* window = dynamic_cast<PPoolWindow*>(getWindow())) window->updateTitle();
        return saved ? enabled : disabled;
    }
    if (command == "Import Audiofile") return importMedia(&PPool::importAudio, query);
    if (command == "Import Audio from Video") return importMedia(&PPool::importAudioFromVideo, query);
    if (command == "Import Videofile") return importMedia(&PPool::importVideo, query);
    if (command == "Import from Audio CD") {
        if (!PAudioCDImporter::isOffered(PAudioCDImporter::commandName)) return disabled;
        if (query) return enabled;
        return PAudioCDImporter::importInto(pool, nullptr) ? enabled : disabled;
    }
    if (command == "Import Pool") return query ? enabled : (pool->importPool() ? enabled : disabled);
    if (command == "Export Pool") return query ? enabled : (pool->exportPool() ? enabled : disabled);
    return notMine;
}

int PPoolView::mediaCommand(const char* name, bool query) {
    const CmText command(name);
    if (command == "Conform Files" && isLibrary()) return disabled;
    if (command == "Import Medium") return importMedia(&PPool::importMedium, query);
    if (command == "Check Files") {
        if (pool->countMedia() == 0) return disabled;
        if (!query) pool->checkFiles(true, false);
        return enabled;
    }
    if (command == "Create Folder") {
        GTreeEntry* target = createFolderTarget();
        if (!target || target == pool->getTrashFolder()) return disabled;
        if (!query) getTreeViewer()->newFolder(target);
        return enabled;
    }
    if (command == "Set Record Folder") return setRecordFolder(query);
    if (command == "Reconstruct") return reconstruct(query);
    if (command == "Update Origin") return updateOrigin(query);
    if (command == PMediaInsertion::atCursorCommand || command == PMediaInsertion::atOriginCommand ||
        command == PMediaInsertion::atTimecodeCommand)
        return insertIntoProject(name, query);
    if (command == "New Version") return newVersion(query);
    if (command == "Empty Trash") return emptyTrash(query);
    if (command == "Remove Unused Media") return removeUnusedMedia(query);
    if (command == "Remove Missing Files") return removeMissingFiles(query);
    if (command == "Conform Files") return conformFiles(query);
    if (command == "Converter") return convertFiles(query);
    if (command == "Prepare Archive") return prepareArchive(query);
    if (command == "Find") return findMedia(query);
    if (command == "Find In Project") return selectInProject(query);
    return notMine;
}

// Done also when the user chose no file.
int PPoolView::importMedia(bool (PPool::*import)(std::vector<PMediaDescriptor*>*), bool query) {
    if (!query) (pool->*import)(nullptr);
    return enabled;
}

int PPoolView::videoCommand(const char* name, bool query) {
    if (!(CmText(name) == "Extract Audio")) return notMine;
    std::vector<FNPath*> videos;
    for (CmObject* object : selectedObjects()) {
        auto* clip = dynamic_cast<PMediaDescriptor*>(object);
        FPath* file = clip && clip->isKindOf(PMediaDescriptor::videoClipClass) ? clip->getFile(0) : nullptr;
        if (file && file->isKindOf("FNPath")) videos.push_back(static_cast<FNPath*>(file));
    }
    if (videos.empty()) return notMine;
    if (query) return enabled;
    std::vector<std::string> failures;
    pool->importAudioStreams(videos, nullptr, &failures);
    PPool::reportStreamFailures(failures);
    return enabled;
}

int PPoolView::setRecordFolder(bool query) {
    GTreeEntry* folder = recordFolderCandidate();
    if (!folder) return disabled;
    if (query) return enabled;
    pool->setRecordFolder(folder);
    refreshPoolInfoViews(true);
    return enabled;
}

int PPoolView::reconstruct(bool query) {
    bool any = false;
    for (CmObject* object : selectedObjects()) {
        auto* medium = dynamic_cast<PMediaDescriptor*>(object);
        if (!medium || medium->getMediaStatus() == PMediaDescriptor::available || !medium->canRebuild()) continue;
        any = true;
        if (query) break;
        medium->rebuild();
    }
    return any ? enabled : disabled;
}

int PPoolView::columnMenuItem(FMessage* message) {
    const std::int32_t tag = message->getIntAttribute(UController::tagAttribute);
    auto* item = dynamic_cast<UMenuItem*>(message->getObjectAttribute(UController::menuItemAttribute));
    if (tag >= PPoolInformer::used && tag < PPoolInformer::columnCount) {
        const bool show = !(item && item->isChecked());
        if (item) item->setChecked(show);
        informer->setColumnVisible(tag, show);
        return 1;
    }
    if (tag == showAllTag || tag == hideAllTag) {
        for (int id = PPoolInformer::used; id < PPoolInformer::columnCount; ++id) {
            if (UMenuItem* each = columnItems->findItemByTag(id)) each->setChecked(tag == showAllTag);
        }
        informer->setAllColumnsVisible(tag == showAllTag);
        return 1;
    }
    return GView::handleMessage(message);
}
