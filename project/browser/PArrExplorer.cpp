#include "project/browser/PArrExplorer.h"

#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GExplorerView.h"
#include "graphed/GFolderView.h"
#include "graphed/GFolderViewer.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeView.h"
#include "graphed/GTreeViewer.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextSwitch.h"
#include "gui/geometry/URect.h"
#include "gui/grid/UColumnList.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UValue.h"
#include "gui/views/UView.h"
#include "gui/windows/UDesktop.h"
#include "project/browser/PArrBrowseLink.h"
#include "project/browser/PArrBrowserIcons.h"
#include "project/browser/PArrExplorerWindowFactory.h"
#include "project/browser/PArrInformer.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeDomainValue.h"
#include "transport/TransportDevice.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PArrExplorer, GEditor, 0)

namespace {

UTranslationRecord browserTitle { PArrExplorer::titleFormat };
UTranslationRecord syncTitle { "Sync Selection" };
UTranslationRecord domainTitle { "Domain" };
UTranslationRecord filterTitle { "Filter" };
UTranslationRecord allText { "All" };
UTranslationRecord addText { "Add" };

const URect initialFrame { 100, 100, 1000, 600 };
constexpr std::uint32_t windowStyle { 0x38FF };
constexpr int stripHeight { 26 };
constexpr int switchWidth { 50 };
constexpr int domainWidth { 175 };
constexpr int insertWidth { 110 };
constexpr int filterWidth { 175 };
constexpr int syncWidth { 130 };
constexpr int gap { 4 };
constexpr int widestFittedColumn { 320 };
constexpr std::uint16_t switchStyle { 515 };
constexpr std::uint16_t menuFlags { 110 };
constexpr const char* projectCategory { "Project" };
constexpr const char* addTrackCategory { "AddTrack" };

FDefaults* explorerSection() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool ? pool->getSection(PArrInformer::sectionName, PArrInformer::sectionKey) : nullptr;
}

}  // namespace

PArrExplorer::PArrExplorer(MRoot* root, const TTimeDomain* display) : GEditor(initialFrame, windowStyle) {
    PArrExplorerWindowFactory::ensureRegistered();
    if (!root) return;
    setHelpTopic(helpTopic);
    root->retain();
    this->root.reset(root);
    document = root->getDocument();
    if (document) document->addDependent(this);
    updateTitle();
    FSharedHolder<GTree> tree(
        new GTree(nullptr, new PArrBrowseLink(nullptr, root), GTree::releaseObjectsFlag | GTree::sortedFlag));
    FSharedHolder<PArrInformer> model(new PArrInformer(tree.get(), root));
    informer = model.get();
    URect client = getClientRect();
    client.offset(-client.left, -client.top);
    const URect strip(client.left, client.top, client.right, client.top + stripHeight);
    explorer = new GExplorerView(URect(client.left, strip.bottom, client.right, client.bottom), informer,
                                 treeColumnTitle, treeWidth);
    explorer->setAutosizeFlags(UView::AutosizeMask);
    addSubview(explorer);
    if (GTreeViewer* treeViewer = getTreeViewer()) {
        addView(treeViewer);
        treeViewer->addDependent(this);
    }
    if (GFolderViewer* folderViewer = getFolderViewer()) addView(folderViewer);
    if (FDefaults* section = explorerSection()) {
        std::int32_t stored = 1;
        if (section->readInt(PArrInformer::syncSelectionKey, stored)) syncSelection = stored != 0;
    }
    buildToolStrip(strip, display);
    setSizeLimits(URect(minimumWidth, 0, 0x7FFF, 0x7FFF));
    if (syncSelection) {
        expandTracks();
        followEditors();
    }
}

PArrExplorer::~PArrExplorer() {
    listenToSelections(false);
    if (GTreeViewer* treeViewer = getTreeViewer()) treeViewer->removeDependent(this);
    if (document) document->removeDependent(this);
    if (syncValue) syncValue->setClient(nullptr, 0);
    if (FDefaults* section = root ? explorerSection() : nullptr)
        section->setInt(PArrInformer::syncSelectionKey, syncSelection ? 1 : 0);
}

GTreeViewer* PArrExplorer::getTreeViewer() const {
    return explorer && explorer->getTreeView() ? explorer->getTreeView()->getTreeViewer() : nullptr;
}

GFolderViewer* PArrExplorer::getFolderViewer() const {
    return explorer && explorer->getFolderView() ? explorer->getFolderView()->getFolderViewer() : nullptr;
}

GActionProcessorBase* PArrExplorer::getActionProcessor() const {
    if (root && root->getHistory()) return root->getHistory();
    return GEditor::getActionProcessor();
}

void PArrExplorer::buildToolStrip(const URect& strip, const TTimeDomain* display) {
    auto* bar = new UView(strip, nullptr);
    bar->setAutosizeFlags(UView::AutosizeKeepLeft | UView::AutosizeKeepTop | UView::AutosizeFollowRight);
    int x = gap;
    auto place = [&](int width) {
        const URect frame(x, 1, x + width, stripHeight - 1);
        x += width + gap;
        return frame;
    };
    auto makeSwitch = [&](std::int32_t tag, int bitmap, UTranslationRecord* text, std::uint16_t style) {
        FSharedHolder<UValue> value(new UValue);
        value->setClient(informer, tag);
        bar->addSubview(new UTextSwitch(place(switchWidth), PArrBrowserIcons::get(bitmap), getTranslatedString(text),
                                        style, value.get()));
        switches.push_back(std::move(value));
    };
    makeSwitch(PArrInformer::expandAllTag, PArrBrowserIcons::expandAll, &allText, switchStyle);
    makeSwitch(PArrInformer::collapseAllTag, PArrBrowserIcons::collapseAll, &allText, switchStyle);
    domainValue.reset(display ? new TTimeDomainValue(*display) : new TTimeDomainValue(TTimeDomain::seconds, 1.0));
    bar->addSubview(
        new UOptionMenu(place(domainWidth), menuFlags, domainValue.get(), getTranslatedString(&domainTitle), -1));
    informer->setDomainValue(domainValue.get());
    insertValue.reset(new UStringListValue);
    informer->setInsertKindValue(insertValue.get());
    bar->addSubview(new UOptionMenu(place(insertWidth), menuFlags, insertValue.get(), nullptr, -1));
    makeSwitch(PArrInformer::addTag, 0, &addText, 0);
    filterValue.reset(new UStringListValue);
    informer->setFilterValue(filterValue.get());
    bar->addSubview(
        new UOptionMenu(place(filterWidth), menuFlags, filterValue.get(), getTranslatedString(&filterTitle), -1));
    syncValue.reset(new UValue);
    syncValue->setValue(syncSelection ? 1 : 0);
    syncValue->setClient(this, syncTag);
    bar->addSubview(new UCheckBox(place(syncWidth), syncValue.get(), getTranslatedString(&syncTitle)));
    addSubview(bar);
}

void PArrExplorer::updateTitle() {
    if (!root) return;
    const CmText* name = root->getName();
    char title[512];
    std::snprintf(title, sizeof title, getTranslatedString(&browserTitle), name ? name->getChars() : "");
    setTitle(title);
}

// ---- Messages ------------------------------------------------------------------------------

int PArrExplorer::handleMessage(FMessage* message) {
    if (!message) return 0;
    if (message->isNamed(openWindowMessage)) {
        auto* model = dynamic_cast<MRoot*>(message->getObjectAttribute(UDesktop::modelAttribute));
        if (root || !model) return 0;
        TTimeDomain display;
        if (TransportDevice* device = TransportDevice::get())
            if (auto* format = dynamic_cast<TTimeDomainValue*>(device->getParameter(TransportDevice::tagDisplayFormat)))
                display = format->getDomain();
        auto* window = new PArrExplorer(model, &display);
        message->addObjectAttribute(windowAttribute, window, false);
        return 1;
    }
    if (message->isNamed("Selection Changed")) {
        if (message->getObjectAttribute("Model") != static_cast<CmObject*>(root.get())) return 0;
        if (syncSelection && !isActive()) followEditors();
        return 1;
    }
    if (message->isNamed(UDesktop::modelCompareMessage))
        return root && message->getObjectAttribute("Model") == static_cast<CmObject*>(root.get()) ? 1 : 0;
    if (message->getId() == GAction::submitMessage || message->getId() == GAction::canPerformMessage) {
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        UWindow* owner = getOwnerWindow();
        if (action && owner && (action->getCategory() == projectCategory || action->getCategory() == addTrackCategory))
            return owner->handleMessage(message);
    }
    return GEditor::handleMessage(message);
}

void PArrExplorer::update(CmObject* sender, FChangeMessage message) {
    if (!sender) return;
    if (sender == document) {
        updateTitle();
        return;
    }
    if (sender == syncValue.get()) {
        setSyncSelection(syncValue->getValue() != 0);
        return;
    }
    if (sender == getTreeViewer()) {
        folderShown();
        return;
    }
    if (auto* selection = dynamic_cast<GSelection*>(sender)) {
        if (!syncSelection || !getTreeViewer() || !getFolderViewer()) return;
        const bool fromTree = selection == getTreeViewer()->getSelection() && getTreeViewer()->hasFocus();
        const bool fromFolder = selection == getFolderViewer()->getSelection() && getFolderViewer()->hasFocus();
        if (fromTree || fromFolder) selectInEditors(selection);
        return;
    }
    GEditor::update(sender, message);
}

void PArrExplorer::setSyncSelection(bool on) {
    if (syncValue && syncValue->getValue() != (on ? 1 : 0)) syncValue->setValue(on ? 1 : 0);
    syncSelection = on;
    if (on && getTreeViewer()) selectInEditors(getTreeViewer()->getSelection());
    listenToSelections(on);
}

// The right pane shows another folder: its layout, insert menu and filter follow.
void PArrExplorer::folderShown() {
    GTreeViewer* treeViewer = getTreeViewer();
    GFolderViewer* folderViewer = getFolderViewer();
    if (!treeViewer || !folderViewer || !folderViewer->getColumns()) return;
    const bool replaced = informer->folderSelected(treeViewer->getShownFolder(), *folderViewer->getColumns(), true);
    // Names and times in the folder's format show whole; a column narrowed below them by the
    // user is widened again when the folder is shown.
    const bool widened = folderViewer->widenColumnsToFit(widestFittedColumn);
    if (replaced || widened) folderViewer->updateScrollRange();
}

void PArrExplorer::listenToSelections(bool on) {
    if (on == listening) return;
    for (GTreeViewerBase* pane :
         { static_cast<GTreeViewerBase*>(getTreeViewer()), static_cast<GTreeViewerBase*>(getFolderViewer()) }) {
        if (!pane || !pane->getSelection()) continue;
        if (on)
            pane->getSelection()->addDependent(this);
        else
            pane->getSelection()->removeDependent(this);
    }
    listening = on;
}

// ---- Synchronisation -----------------------------------------------------------------------

void PArrExplorer::expandTracks() {
    GTree* tree = informer ? informer->getTree() : nullptr;
    if (!tree) return;
    auto visit = [tree](auto&& self, GTreeEntry* entry) -> void {
        tree->fillChildren(entry);
        for (GTreeEntry* child = entry->getFirstChild(); child; child = child->getNextSibling()) {
            PArrBrowseLink* link = PArrInformer::linkOf(child);
            if (!link || !link->hasKind(PArrBrowseLink::trackKind)) continue;
            tree->setExpanded(child, true);
            self(self, child);
        }
    };
    tree->setExpanded(tree->getRoot(), true);
    visit(visit, tree->getRoot());
}

void PArrExplorer::followEditors() {
    GTree* tree = informer ? informer->getTree() : nullptr;
    GTreeViewer* treeViewer = getTreeViewer();
    GFolderViewer* folderViewer = getFolderViewer();
    if (!tree || !treeViewer || !folderViewer) return;
    const bool wasListening = listening;
    listenToSelections(false);
    std::vector<GTreeEntry*> kept;
    int keptDepth = -1;
    auto visit = [&](auto&& self, GTreeEntry* entry, int depth) -> void {
        // The contents of tracks are looked at even when nobody opened them yet.
        PArrBrowseLink* own = PArrInformer::linkOf(entry);
        if (depth == 0 || (own && own->hasKind(PArrBrowseLink::trackKind))) tree->fillChildren(entry);
        for (GTreeEntry* child = entry->getFirstChild(); child; child = child->getNextSibling()) {
            PArrBrowseLink* link = PArrInformer::linkOf(child);
            PArrBrowseLink* parent = PArrInformer::linkOf(entry);
            MEvent* event = link ? link->getEvent() : nullptr;
            const bool placed = depth + 1 == 1 || (parent && parent->hasKind(PArrBrowseLink::trackKind));
            if (event && placed && event->isSelected()) {
                if (depth + 1 > keptDepth) {
                    kept.assign(1, child);
                    keptDepth = depth + 1;
                } else if (depth + 1 == keptDepth && child->getParent() == kept.front()->getParent()) {
                    kept.push_back(child);
                }
            }
            self(self, child, depth + 1);
        }
    };
    visit(visit, tree->getRoot(), 0);
    if (!kept.empty()) {
        PArrBrowseLink* first = PArrInformer::linkOf(kept.front());
        if (first->hasKind(PArrBrowseLink::trackKind)) {
            treeViewer->selectAndReveal(treeViewer->rowOf(kept.front()));
        } else {
            treeViewer->selectAndReveal(treeViewer->rowOf(kept.front()->getParent()));
            treeViewer->showFolder(kept.front()->getParent());
            if (FDependencies* dependencies = FDependencies::getGlobal()) dependencies->flushDeferred(nullptr);
            folderViewer->selectEntries(kept);
        }
    }
    listenToSelections(wasListening || syncSelection);
}

void PArrExplorer::selectInEditors(GSelection* selection) {
    auto* entries = dynamic_cast<GTreeSelection*>(selection);
    if (!entries || !root) return;
    CmLinkedList events;
    for (GTreeEntry* entry : entries->getEntries())
        if (PArrBrowseLink* link = PArrInformer::linkOf(entry); link && link->getEvent()) events.add(link->getEvent());
    if (events.isEmpty()) return;
    UDesktop* desktop = UDesktop::get();
    UWindow* editor = desktop ? desktop->findWindow(timeEditorClass, root.get()) : nullptr;
    ++selectionsSent;
    if (!editor) return;
    FMessage message(selectObjectsMessage);
    message.addObjectAttribute("List", &events, false);
    editor->handleMessage(&message);
}
