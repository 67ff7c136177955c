#include "timeedit/PTrackList.h"

#include "collect/CmContainer.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "gui/grid/UScale.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UScrollValue.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "timeedit/PTrackListEntry.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PTrackList, MRootMember, 0)

PTrackList::PTrackList() : PTrackList(nullptr, nullptr) {
}

PTrackList::PTrackList(UWindow* owner, MRoot* source)
    : ownerWindow(owner),
      rowScale(new UScale),
      heightZoom(new UIntValue(minimumZoom, maximumZoom)),
      scrollPosition(new UScrollValue) {
    rowScale->setDefaultSize(defaultRowSize);
    heightZoom->setValue(initialZoom);
    heightZoom->addDependent(this);
    setSource(source);
}

PTrackList::PTrackList(const PTrackList& other)
    : MRootMember(other),
      ownerWindow(other.ownerWindow),
      rowScale(static_cast<UScale*>(other.rowScale->clone())),
      heightZoom(static_cast<UIntValue*>(other.heightZoom->clone())),
      scrollPosition(static_cast<UScrollValue*>(other.scrollPosition->clone())) {
    for (const FSharedHolder<PTrackListEntry>& entry : other.entries) {
        entry->retain();
        entries.emplace_back(entry.get());
    }
    heightZoom->addDependent(this);
    setSource(other.source);
}

PTrackList::~PTrackList() {
    dropSelectionNotices();
    setSource(nullptr);
    heightZoom->removeDependent(this);
    for (FSharedHolder<PTrackListEntry>& entry : entries)
        if (entry->getList() == this) entry->setList(nullptr);
    if (FDependencies* table = FDependencies::getGlobal()) table->removeDeferred(this);
}

void PTrackList::setSource(MRoot* root) {
    if (root == source) return;
    if (source) source->removeDependent(this);
    source = root;
    if (source) source->addDependent(this);
    MRootMember::attachRoot(root);
}

double PTrackList::getHeightFactor() const {
    return (zoomBase - heightZoom->getValue()) * static_cast<double>(zoomStep);
}

// Looking up -------------------------------------------------------------------

PTrackListEntry* PTrackList::entryAt(int index) const {
    return index >= 0 && index < countEntries() ? entries[static_cast<std::size_t>(index)].get() : nullptr;
}

int PTrackList::indexOfEntry(const PTrackListEntry* entry) const {
    for (int index = 0; index < countEntries(); ++index)
        if (entryAt(index) == entry) return index;
    return -1;
}

int PTrackList::indexOfTrack(const MEvent* track) const {
    for (int index = 0; index < countEntries(); ++index)
        if (entryAt(index)->getTrack() == track) return index;
    return -1;
}

PTrackListEntry* PTrackList::findEntry(const MEvent* track) const {
    return entryAt(indexOfTrack(track));
}

PTrackListEntry* PTrackList::findEntryOccurrence(const MEvent* track, int occurrence) const {
    for (const FSharedHolder<PTrackListEntry>& entry : entries)
        if (entry->getTrack() == track && occurrence-- == 0) return entry.get();
    return nullptr;
}

int PTrackList::countEntriesOfTrack(const MEvent* track) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [track](const auto& entry) { return entry->getTrack() == track; }));
}

void PTrackList::collectEntriesOfTrack(CmContainer* into, const MEvent* track) const {
    for (const FSharedHolder<PTrackListEntry>& entry : entries)
        if (entry->getTrack() == track) into->add(entry.get());
}

int PTrackList::indexOfEntryWithView(const UView* view) const {
    for (int index = 0; index < countEntries(); ++index)
        if (entryAt(index)->hasView(view)) return index;
    return -1;
}

// Adding and removing -----------------------------------------------------------

PTrackListEntry* PTrackList::newEntry(MTrackEvent* track) {
    return new PTrackListEntry(track, this);
}

bool PTrackList::insertTrack(int index, MTrackEvent* track) {
    FSharedHolder<PTrackListEntry> entry(newEntry(track));
    return insertEntry(index, entry.get());
}

bool PTrackList::insertTrackAfter(const MEvent* other, MTrackEvent* track) {
    const int index = indexOfTrack(other);
    return insertTrack(index < 0 ? -1 : index + 1, track);
}

bool PTrackList::insertTrackAfterView(const UView* view, MTrackEvent* track) {
    const int index = indexOfEntryWithView(view);
    return insertTrack(index < 0 ? -1 : index + 1, track);
}

bool PTrackList::insertTrackBefore(const MEvent* other, MTrackEvent* track) {
    return insertTrack(indexOfTrack(other), track);
}

bool PTrackList::insertEntry(int index, PTrackListEntry* entry) {
    if (!entry) return false;
    entry->retain();
    entry->setList(this);
    if (index < 0 || index >= countEntries())
        entries.emplace_back(entry);
    else
        entries.emplace(entries.begin() + index, entry);
    entriesChanged();
    return true;
}

bool PTrackList::removeEntry(PTrackListEntry* entry) {
    const int index = indexOfEntry(entry);
    if (index < 0) return false;
    FSharedHolder<PTrackListEntry> removed(std::move(entries[static_cast<std::size_t>(index)]));
    entries.erase(entries.begin() + index);
    entriesChanged();
    return true;
}

bool PTrackList::removeTrack(const MEvent* track) {
    std::vector<FSharedHolder<PTrackListEntry>> removed;
    for (auto it = entries.begin(); it != entries.end();) {
        if ((*it)->getTrack() == track) {
            removed.push_back(std::move(*it));
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    entriesChanged();
    return true;
}

void PTrackList::entriesChanged() {
    layoutRows(false);
    deferChanged(1);
}

// Rows -----------------------------------------------------------------------------

void PTrackList::layoutRows(bool now) {
    rowScale->setChangeNotify(false);
    rowScale->clearItemSizes();
    for (int index = 0; index < countEntries(); ++index) rowScale->setItemSize(index + 1, entryAt(index)->getHeight());
    rowScale->setChangeNotify(true);
    if (now)
        rowScale->changed(1);
    else
        rowScale->deferChanged(1);
}

// Selection ------------------------------------------------------------------------

int PTrackList::deselectAllExcept(const PTrackListEntry* keep) {
    for (int index = 0; index < countEntries(); ++index) {
        PTrackListEntry* entry = entryAt(index);
        if (entry != keep && entry->isSelected()) entry->setSelected(false);
    }
    return countEntries();
}

PTrackListEntry* PTrackList::firstSelectedEntry() const {
    for (const FSharedHolder<PTrackListEntry>& entry : entries)
        if (entry->isSelected()) return entry.get();
    return nullptr;
}

// A queued notice names the list: one that would outlive it goes with it.
void PTrackList::dropSelectionNotices() {
    UDesktop* desktop = UDesktop::get();
    FMessenger* messenger = FMessenger::getGlobal();
    if (!desktop || !messenger) return;
    FMessage filter(selectionChangedMessage);
    messenger->removePending(desktop, &filter);
}

void PTrackList::announceSelectionChange() {
    UDesktop* desktop = UDesktop::get();
    FMessenger* messenger = FMessenger::getGlobal();
    if (!desktop || !messenger) return;
    auto* message = new FMessage(selectionChangedMessage);
    messenger->removePending(desktop, message);
    message->addObjectAttribute("Model", source, false);
    message->addObjectAttribute("Initiator", this, false);
    messenger->post(desktop, message);
}
