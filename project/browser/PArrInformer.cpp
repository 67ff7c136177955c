#include "project/browser/PArrInformer.h"

#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "collect/UTranslationRecord.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"
#include "graphed/GFolderViewer.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformerView.h"
#include "graphed/GTreeViewer.h"
#include "gui/application/UController.h"
#include "gui/grid/UColumnList.h"
#include "gui/values/UStringListValue.h"
#include "gui/views/UView.h"
#include "project/browser/PArrBrowseLink.h"
#include "project/browser/PArrBrowserIcons.h"
#include "tempo/MTempoEvent.h"
#include "tempo/PTempoTrack.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTimeDomainValue.h"
#include "transport/TTimeSignature.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <iterator>

TARVEX_DEFINE_CLASS(PArrInformer, GTreeInformer, 0)

namespace {

UTranslationRecord tempoTrackTitle { "Tempo Track" };
UTranslationRecord signatureTrackTitle { "Signature Track" };
UTranslationRecord automationTitle { "Automation" };

const FInitializer browserStart(&PArrInformer::registerDefaults, PArrInformer::hookName);
const FTerminator browserEnd(&PArrBrowserIcons::release, PArrInformer::hookName);

}  // namespace

PArrInformer::PArrInformer(GTree* tree, MRoot* root) : GTreeInformer(tree, 0) {
    if (!root) return;
    root->retain();
    this->root.reset(root);
    root->addDependent(this);
    document = root->getDocument();
    if (document) document->addDependent(this);
    if (TransportDevice* device = TransportDevice::get())
        displayFormatValue = device->getParameter(TransportDevice::tagDisplayFormat);
    if (displayFormatValue) displayFormatValue->addDependent(this);
    tempoTrackNode.reset(PTempoTrack::createForRoot(root));
}

PArrInformer::~PArrInformer() {
    if (root) root->removeDependent(this);
    if (document) document->removeDependent(this);
    if (displayFormatValue) displayFormatValue->removeDependent(this);
    storeLayoutAndFilter();
    if (filterValue && filterValue->getClient() == this) filterValue->setClient(nullptr, 0);
    if (domainValue && domainValue->getClient() == this) domainValue->setClient(nullptr, 0);
}

void PArrInformer::setFilterValue(UStringListValue* value) {
    if (value) value->retain();
    filterValue.reset(value);
    if (!value) return;
    value->setEnabled(false);
    value->setClient(this, 0);
}

void PArrInformer::setInsertKindValue(UStringListValue* value) {
    insertKindValue = value;
    if (value) value->setEnabled(false);
}

void PArrInformer::setDomainValue(UValue* value) {
    domainValue = value;
    if (value) value->setClient(this, 0);
}

PArrBrowseLink* PArrInformer::linkOf(const GTreeEntry* entry) {
    return entry ? dynamic_cast<PArrBrowseLink*>(entry->getObject()) : nullptr;
}

bool PArrInformer::isTempoNode(const CmObject* object) const {
    const auto* link = dynamic_cast<const PArrBrowseLink*>(object);
    return link && tempoTrackNode && link->getObject() == tempoTrackNode.get();
}

bool PArrInformer::isSignatureTrack(const CmObject* object) const {
    const auto* link = dynamic_cast<const PArrBrowseLink*>(object);
    return link && link->getObject() && link->getObject()->isKindOf("TSignatureTrack");
}

// ---- Children ------------------------------------------------------------------------------

bool PArrInformer::listChildren(CmObject* object, CmLinkedList& children, bool& keepOrder) {
    auto* link = dynamic_cast<PArrBrowseLink*>(object);
    if (!link) return false;
    keepOrder = true;
    if (isTempoNode(link)) {
        listTempoEvents(children);
        return true;
    }
    if (isSignatureTrack(link)) {
        listSignatures(children);
        return true;
    }
    MEvent* event = link->getEvent();
    if (!event) return false;
    if (root && event == static_cast<MEvent*>(root.get())) {
        listRootChildren(link, children);
        return true;
    }
    MDataNode* node = event->getNode();
    if (!node) return false;
    keepOrder = link->hasKind(PArrBrowseLink::folderTrackKind);
    for (int index = 0; index < node->getEventCount(); ++index)
        if (MEvent* child = node->getEventAt(index)) children.add(new PArrBrowseLink(link, child));
    return true;
}

void PArrInformer::listRootChildren(PArrBrowseLink* link, CmLinkedList& children) {
    if (MDataNode* node = root->getNode())
        for (int index = 0; index < node->getEventCount(); ++index)
            if (MEvent* track = node->getEventAt(index)) children.add(new PArrBrowseLink(link, track));
    if (tempoTrackNode) children.add(new PArrBrowseLink(tempoTrackNode.get()));
    if (TSignatureTrack* signatures = root->getSignatureTrack()) children.add(new PArrBrowseLink(signatures));
}

void PArrInformer::listTempoEvents(CmLinkedList& children) {
    if (!tempoTrackNode) return;
    tempoTrackNode->syncWithTempoTrack();
    auto* tempoLink = new PArrBrowseLink(tempoTrackNode.get());
    for (int index = 0; index < tempoTrackNode->getEventCount(); ++index)
        if (MEvent* tempo = tempoTrackNode->getEventAt(index)) children.add(new PArrBrowseLink(tempoLink, tempo));
    tempoLink->release();
}

void PArrInformer::listSignatures(CmLinkedList& children) {
    TSignatureTrack* signatures = root ? root->getSignatureTrack() : nullptr;
    if (!signatures) return;
    FSharedHolder<TSignatureAccessor> reader(new TSignatureAccessor(signatures, TSignatureAccessor::readMode));
    while (const TTimeSignature* signature = reader->next())
        children.add(new PArrBrowseLink(const_cast<TTimeSignature*>(signature)));
}

bool PArrInformer::mayHaveChildren(CmObject* object) {
    auto* link = dynamic_cast<PArrBrowseLink*>(object);
    if (!link) return false;
    if (isTempoNode(link) || isSignatureTrack(link)) return true;
    MEvent* event = link->getEvent();
    return event && event->getNode() && !link->hasKind(PArrBrowseLink::videoEventKind);
}

int PArrInformer::hasChildrenHint(CmObject* object, bool quick) {
    auto* link = dynamic_cast<PArrBrowseLink*>(object);
    if (!link) return -1;
    MEvent* event = link->getEvent();
    if (root && event == static_cast<MEvent*>(root.get())) return 1;
    if (!event) return quick ? 0 : 1;
    const bool track = link->hasKind(PArrBrowseLink::trackKind);
    const bool part = link->hasKind(PArrBrowseLink::partKind);
    if (!track && !part) return quick ? 0 : -1;
    if (part && quick) return 0;
    MDataNode* node = event->getNode();
    return node && node->getEventCount() > 0 ? 1 : 0;
}

// ---- Titles and icons ----------------------------------------------------------------------

bool PArrInformer::getTitle(CmObject* object, CmText& title) const {
    auto* link = dynamic_cast<PArrBrowseLink*>(object);
    if (!link) return GTreeInformer::getTitle(object, title);
    if (isTempoNode(link)) {
        title = getTranslatedString(&tempoTrackTitle);
        return true;
    }
    if (isSignatureTrack(link)) {
        title = getTranslatedString(&signatureTrackTitle);
        return true;
    }
    MEvent* event = link->getEvent();
    if (!event || link->hasKind(PArrBrowseLink::tempoEventKind)) return false;
    if (link->hasKind(PArrBrowseLink::automationTrackKind) && link->getOwningTrack() != event) {
        title = getTranslatedString(&automationTitle);
        return true;
    }
    const CmText* name = event->getName();
    title = name ? *name : CmText("");
    return true;
}

bool PArrInformer::getIcon(CmObject* object, bool open, UBitmap*& bitmap) {
    bitmap = nullptr;
    auto* link = dynamic_cast<PArrBrowseLink*>(object);
    MEvent* event = link ? link->getEvent() : nullptr;
    if (!event) return false;
    struct KindIcon {
        std::uint32_t kind;
        int id;
    };
    static constexpr KindIcon icons[] = {
        { PArrBrowseLink::midiPartKind, PArrBrowserIcons::midiPart },
        { PArrBrowseLink::audioPartKind, PArrBrowserIcons::audioPart },
        { PArrBrowseLink::audioEventKind, PArrBrowserIcons::audioEvent },
        { PArrBrowseLink::videoEventKind, PArrBrowserIcons::videoEvent },
        { PArrBrowseLink::noteKind, PArrBrowserIcons::midiNote },
    };
    if (link->hasKind(PArrBrowseLink::folderTrackKind)) {
        bitmap = PArrBrowserIcons::get(open ? PArrBrowserIcons::folderTrackOpen : PArrBrowserIcons::folderTrackClosed);
        return bitmap != nullptr;
    }
    for (const KindIcon& icon : icons)
        if (link->hasKind(icon.kind)) {
            bitmap = PArrBrowserIcons::get(icon.id);
            return bitmap != nullptr;
        }
    return event->getNode() && GTreeInformer::getIcon(event->getNode(), open, bitmap);
}

// ---- The filter ----------------------------------------------------------------------------

bool PArrInformer::isVisible(GTreeEntry* entry) {
    if (!filterValue || filterValue->getValue() <= 0 || filterKind == filterNothing) return true;
    PArrBrowseLink* link = linkOf(entry);
    PArrBrowseLink* parent = linkOf(entry ? entry->getParent() : nullptr);
    if (!link || !parent || !link->isEventLink() || !parent->isEventLink()) return true;
    const int index = filterValue->getValue();
    MEvent* event = link->getEvent();
    if (filterKind == filterMidiPart && parent->hasKind(PArrBrowseLink::midiPartKind))
        return isMidiEventShown(event, index);
    if (filterKind == filterAudioEvent && parent->hasKind(PArrBrowseLink::audioEventKind))
        return isAudioChildShown(event, index);
    if ((filterKind == filterFolderAutomation || filterKind == filterAutomation) &&
        parent->hasKind(PArrBrowseLink::automationTrackKind))
        return isParameterShown(entry, event, index);
    return true;
}

bool PArrInformer::isMidiEventShown(const MEvent* event, int index) const {
    static constexpr const char* classes[] = {
        nullptr,           "MMidiNote",      "MMidiController", "MMidiProgramChange", "MMidiPolyPressure",
        "MMidiAfterTouch", "MMidiPitchBend", "MMidiSysex"
    };
    if (index < 1 || index >= static_cast<int>(std::size(classes))) return true;
    return event->isKindOf(classes[index]);
}

bool PArrInformer::isAudioChildShown(const MEvent* event, int index) const {
    if (index == 1) return event->isKindOf("MMarkerEvent");
    if (index == 2) return event->isClass("MRegionMarker");
    return true;
}

// ---- News ----------------------------------------------------------------------------------

void PArrInformer::update(CmObject* sender, FChangeMessage message) {
    if (!sender) return;
    auto* value = dynamic_cast<UValue*>(sender);
    if (value && value == filterValue.get()) {
        for (int index = 0; index < getViewCount(); ++index)
            if (auto* folder = dynamic_cast<GFolderViewer*>(getView(index))) {
                folder->updateScrollRange();
                folder->invalidate();
                break;
            }
        return;
    }
    if (value && value == domainValue) {
        for (int index = 0; index < getViewCount(); ++index)
            if (auto* folder = dynamic_cast<GFolderViewer*>(getView(index))) folder->invalidate();
        return;
    }
    if (sender == document && sender != static_cast<CmObject*>(root.get())) {
        if (getTree() && getTree()->getRoot()) entryChanged(getTree()->getRoot(), true, false);
        return;
    }
    if (value && value == displayFormatValue) {
        if (auto* domain = dynamic_cast<TTimeDomainValue*>(domainValue))
            domain->userSetValue(displayFormatValue->getValue());
        return;
    }
    if (value && value->getValue() != 0 && (value->getTag() == expandAllTag || value->getTag() == collapseAllTag)) {
        expandAll(value->getTag() == expandAllTag);
        return;
    }
    if (value && value->getValue() != 0 && value->getTag() == addTag) {
        addUnderShownFolder();
        return;
    }
    if (sender != static_cast<CmObject*>(root.get())) {
        GTreeInformer::update(sender, message);
        return;
    }
    followRoot();
}

void PArrInformer::expandAll(bool expand) {
    if (auto* treeViewer = dynamic_cast<GTreeViewer*>(getView(0))) treeViewer->expandAll(expand);
}

void PArrInformer::addUnderShownFolder() {
    auto* folderViewer = dynamic_cast<GFolderViewer*>(getView(1));
    if (!folderViewer) return;
    GTreeEntry* folder = folderViewer->getShownFolder();
    if (!folder) folder = folderViewer->getFocus();
    if (folder && folder->getObject()) newEntryObject(folder);
}

namespace {

enum class Outcome { nothing, refreshed, finalRefresh };

}  // namespace

// Only folders whose child count changed are reloaded; the deepest changed
// folder that was not reloaded gets one final reload, so that an edit inside
// a part shows without rebuilding the whole tree.
void PArrInformer::followRoot() {
    if (ignoreNextRootChange) {
        ignoreNextRootChange = false;
        return;
    }
    GTree* tree = getTree();
    if (!tree || !tree->getRoot()) return;
    Outcome outcome = Outcome::nothing;
    GTreeEntry* chosen = nullptr;
    int chosenDepth = -1;
    auto visit = [&](auto&& self, GTreeEntry* entry, int depth) -> void {
        PArrBrowseLink* link = linkOf(entry);
        bool reloaded = false;
        if (link && isTempoNode(link) && tempoTrackNode->isModified()) {
            refreshUnderBusyCursor(entry, false);
            reloaded = true;
            outcome = std::max(outcome, Outcome::refreshed);
        } else if (link && isSignatureTrack(link) && static_cast<TSignatureTrack*>(link->getObject())->isModified()) {
            refreshUnderBusyCursor(entry, false);
            reloaded = true;
            outcome = std::max(outcome, Outcome::refreshed);
        } else if (MEvent* event = link ? link->getEvent() : nullptr;
                   event && entry->hasFlag(GTreeEntry::filledFlag) && event->getNode() &&
                   (event->getNode()->isModified() || event->getNode()->hasChanges())) {
            MDataNode* node = event->getNode();
            const int count = node->getEventCount() + (event == static_cast<MEvent*>(root.get()) ? 2 : 0);
            if (count != entry->countChildren(false)) {
                refreshUnderBusyCursor(entry, false);
                reloaded = true;
                outcome = std::max(outcome, Outcome::refreshed);
            }
            if (!event->isDisabled() && chosenDepth < depth) {
                chosen = entry;
                chosenDepth = depth;
                const bool contents = node->getChangeFlags() & MDataNode::contentsChanged;
                outcome = std::max(outcome, contents && !reloaded ? Outcome::finalRefresh : Outcome::refreshed);
            }
        }
        if (reloaded) return;
        for (GTreeEntry* child = entry->getFirstChild(); child; child = child->getNextSibling())
            self(self, child, depth + 1);
    };
    visit(visit, tree->getRoot(), 0);
    if (outcome == Outcome::finalRefresh && chosen)
        refreshUnderBusyCursor(chosen, true);
    else if (outcome == Outcome::refreshed)
        repaintViews();
}

void PArrInformer::refreshUnderBusyCursor(GTreeEntry* entry, bool repaint) {
    ++rebuildCount;
    UController* controller = entry->countChildren(false) > busyRefreshCount ? UController::get() : nullptr;
    if (controller) controller->showBusyCursor(true);
    entryChanged(entry, repaint, true);
    if (controller) controller->showBusyCursor(false);
}

void PArrInformer::repaintViews() {
    for (int index = 0; index < getViewCount(); ++index)
        if (auto* view = dynamic_cast<UView*>(getView(index))) view->invalidate();
}
