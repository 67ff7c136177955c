// The column layouts, insert menus and filters of the folders the browser
// shows, and how they are kept in the defaults section.

#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "automation/MParamEvent.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"
#include "graphed/GTreeEntry.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/values/UStringListValue.h"
#include "program/PComponentRegistry.h"
#include "project/browser/PArrBrowseLink.h"
#include "project/browser/PArrBrowserIcons.h"
#include "project/browser/PArrInformer.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

#include <iterator>
#include <vector>

namespace {

constexpr std::uint32_t noSort { UColumnList::columnsSortable };
constexpr int notSortable { -1 };

struct ColumnShape {
    const char* title;
    int width;
    int minimumWidth;
    std::uint32_t exclusions { 0 };
};

struct LayoutShape {
    const char* key;
    int sortColumn;
    std::vector<ColumnShape> columns;
};

const LayoutShape layouts[PArrInformer::viewKindCount] = {
    { "View Undefined", notSortable, {} },
    { "View Default",
      1,
      { { "Name", 100, 50 },
        { "Start Position", 90, 50 },
        { "End", 90, 50 },
        { "Length", 60, 50 },
        { "Offset", 60, 50, noSort },
        { "Mute", 60, 30, noSort } } },
    { "View Marker Track", 1, { { "Name", 100, 50 }, { "Start Position", 90, 50 }, { "ID", 50, 20 } } },
    { "View Audio Track",
      2,
      { { "Name", 100, 50 },
        { "File", 100, 50 },
        { "Start Position", 90, 50 },
        { "End", 90, 50 },
        { "Snap Position", 90, 50 },
        { "Length", 60, 50 },
        { "Offset", 90, 50, noSort },
        { "Volume", 60, 50, noSort },
        { "Fade In", 60, 50, noSort },
        { "Fade Out", 60, 50, noSort },
        { "Mute", 50, 30, noSort },
        { "Image", 100, 50, noSort } } },
    { "View Video Track",
      1,
      { { "Name", 100, 50 },
        { "Start Position", 90, 50 },
        { "End", 90, 50 },
        { "Length", 60, 50 },
        { "Offset", 60, 50, noSort } } },
    { "View Midi Part",
      1,
      { { "Type", 100, 50 },
        { "Start Position", 90, 50 },
        { "End", 90, 50 },
        { "Length", 60, 50 },
        { "Data 1", 50, 50 },
        { "Data 2", 50, 50 },
        { "Channel", 50, 50 } } },
    { "View Tempo Track", notSortable, { { "Position", 90, 50 }, { "Tempo", 50, 50 }, { "Type", 50, 50 } } },
    { "View Signature Track", notSortable, { { "Position", 90, 50 }, { "Signature", 50, 50 } } },
    { "View Automation Track", 0, { { "Type", 100, 80 }, { "Position", 90, 50 }, { "Value", 80, 50, noSort } } },
    { "View Any Event", notSortable, { { "Name", 200, 50 } } },
    { "View Audio Event",
      1,
      { { "Name", 100, 50 }, { "Start Position", 90, 50 }, { "End", 90, 50 }, { "Image", 90, 50, noSort } } },
    { "View Midi Track",
      1,
      { { "Name", 100, 50 },
        { "Start Position", 90, 50 },
        { "End", 90, 50 },
        { "Length", 60, 50 },
        { "Offset", 60, 50, noSort },
        { "Mute", 60, 30, noSort } } },
};

constexpr const char* midiPartItems[] = { "Note", "Controller", "Program Change", "Aftertouch", "Pitchbend", nullptr };
constexpr const char* partItems[] = { "Part", nullptr };
constexpr const char* markerItems[] = { "Marker", nullptr };
constexpr const char* tempoItems[] = { "Tempo", nullptr };
constexpr const char* signatureItems[] = { "Signature", nullptr };
constexpr const char* regionItems[] = { "Region", nullptr };
constexpr const char* midiFilterItems[] = { " --- ",      "Note",      "Controller", "Program Change", "Poly Pressure",
                                            "Aftertouch", "Pitchbend", "SysEx",      nullptr };
constexpr const char* audioFilterItems[] = { " --- ", "Marker", "Regions", nullptr };
constexpr const char* anyItem { " --- " };

bool isLayoutSortable(int viewKind) {
    return layouts[viewKind].sortColumn != notSortable;
}

FDefaults* browserSection() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool ? pool->getSection(PArrInformer::sectionName, PArrInformer::sectionKey) : nullptr;
}

void copyLayout(const UColumnList& from, UColumnList& to) {
    to.removeAllColumns();
    for (std::uint16_t bit :
         { UColumnList::columnsMovable, UColumnList::columnsResizable, UColumnList::titlesTranslated,
           UColumnList::columnsSortable, UColumnList::columnsHideable, UColumnList::sortDescending })
        to.setFlag(bit, from.getFlags() & bit);
    for (int position = 0; position < from.getColumnCount(); ++position) {
        UColumn* source = from.getColumnAt(position);
        to.addColumn(source->getWidth(), source->getTitle().getChars(), source->getMinimumWidth(), 0);
        UColumn* copy = to.getColumnAt(position);
        copy->setId(source->getId());
        for (std::uint32_t bit : { UColumn::movable, UColumn::visible, UColumn::sortable, UColumn::hideable })
            copy->setFlag(bit, source->getFlags() & bit);
    }
    to.setSortColumn(from.getSortColumn());
}

}  // namespace

const char* PArrInformer::layoutKey(int kind) {
    return kind >= 0 && kind < viewKindCount ? layouts[kind].key : nullptr;
}

const char* PArrInformer::filterKeyOf(int kind) {
    if (kind == filterMidiPart) return midiFilterKey;
    if (kind == filterAudioEvent || kind == filterFolderAutomation) return audioEventFilterKey;
    return nullptr;
}

UColumnList* PArrInformer::makeLayout(int kind) {
    if (kind <= viewUndefined || kind >= viewKindCount) return nullptr;
    std::uint16_t flags = UColumnList::columnsResizable | UColumnList::titlesTranslated;
    if (isLayoutSortable(kind)) flags |= UColumnList::columnsSortable;
    auto* list = new UColumnList(flags);
    for (const ColumnShape& column : layouts[kind].columns)
        list->addColumn(column.width, column.title, column.minimumWidth, column.exclusions);
    list->setSortColumn(layouts[kind].sortColumn);
    return list;
}

// A section the user has already used is left as it is: the layouts keep
// the widths and sort order last chosen.
bool PArrInformer::registerDefaults() {
    PArrBrowserIcons::load();
    FDefaults* section = browserSection();
    if (!section || !section->isEmpty()) return true;
    section->setInt(midiFilterKey, 0);
    section->setInt(audioEventFilterKey, 0);
    section->setInt(syncSelectionKey, 1);
    for (int kind = viewDefault; kind < viewKindCount; ++kind) section->setObject(layoutKey(kind), makeLayout(kind));
    return true;
}

bool PArrInformer::getColumns(GTreeEntry* entry, UColumnList& list, bool forFolderViewer) {
    if (entry || !forFolderViewer) return false;
    list.removeAllColumns();
    return true;
}

// ---- Kinds of a folder ---------------------------------------------------------------------

int PArrInformer::viewKindOf(const PArrBrowseLink* link) const {
    using L = PArrBrowseLink;
    if (!link || (root && link->getEvent() == static_cast<MEvent*>(root.get()))) return viewAnyEvent;
    if (isTempoNode(link)) return viewTempoTrack;
    if (isSignatureTrack(link)) return viewSignatureTrack;
    if (!link->isEventLink()) return viewAnyEvent;
    if (link->hasKind(L::trackKind)) {
        if (link->hasKind(L::markerTrackKind)) return viewMarkerTrack;
        if (link->hasKind(L::audioTrackKind)) return viewAudioTrack;
        if (link->hasKind(L::videoTrackKind)) return viewVideoTrack;
        if (link->hasKind(L::automationTrackKind)) return viewAutomationTrack;
        if (link->hasKind(L::folderTrackKind)) return viewAnyEvent;
        if (link->hasKind(L::midiTrackKind)) return viewMidiTrack;
        return viewDefault;
    }
    if (link->hasKind(L::midiPartKind)) return viewMidiPart;
    if (link->hasKind(L::audioPartKind)) return viewAudioTrack;
    if (link->hasKind(L::audioEventKind)) return viewAudioEvent;
    return viewDefault;
}

int PArrInformer::insertKindOf(const PArrBrowseLink* link) const {
    using L = PArrBrowseLink;
    if (!link || (root && link->getEvent() == static_cast<MEvent*>(root.get()))) return insertTrack;
    if (isTempoNode(link)) return insertTempo;
    if (isSignatureTrack(link)) return insertSignature;
    if (link->hasKind(L::markerTrackKind)) return insertMarker;
    if (link->hasKind(L::audioTrackKind)) return insertAudioTrackPart;
    if (link->hasKind(L::midiTrackKind)) return insertMidiTrackPart;
    if (link->hasKind(L::midiPartKind)) return insertMidiEvent;
    if (link->hasKind(L::audioEventKind)) return insertRegion;
    return insertNothing;
}

int PArrInformer::filterKindOf(const PArrBrowseLink* link) const {
    using L = PArrBrowseLink;
    if (!link || !link->isEventLink()) return filterNothing;
    if (link->hasKind(L::automationTrackKind)) {
        MEvent* owner = link->getOwningTrack();
        if (owner == link->getEvent()) owner = nullptr;
        // The owner is the track the automation belongs to, when it is another.
        const bool ofFolder = owner && owner->isKindOf("MAudioTrackFolder");
        return ofFolder ? filterFolderAutomation : filterAutomation;
    }
    if (link->hasKind(L::midiPartKind)) return filterMidiPart;
    if (link->hasKind(L::audioEventKind)) return filterAudioEvent;
    return filterNothing;
}

// ---- Switching ----------------------------------------------------------------------------

bool PArrInformer::folderSelected(GTreeEntry* entry, UColumnList& list, bool apply) {
    if (!apply) return false;
    const PArrBrowseLink* link = linkOf(entry);
    const int newView = viewKindOf(link);
    const int newInsert = insertKindOf(link);
    const int newFilter = filterKindOf(link);
    if (newView == viewKind && newInsert == insertKind && newFilter == filterKind) return false;
    FDefaults* section = browserSection();
    if (!section) return false;
    shownAutomationTrack = link && link->hasKind(PArrBrowseLink::automationTrackKind) ? link->getEvent() : nullptr;
    bool replaced = false;
    if (newView != viewKind && newView != viewUndefined) {
        switchLayout(section, newView, list);
        replaced = true;
    }
    if (newInsert != insertKind) refillInsertMenu(newInsert);
    if (newFilter != filterKind && filterValue) refillFilterMenu(section, newFilter);
    filterKind = newFilter;
    return replaced;
}

void PArrInformer::switchLayout(FDefaults* section, int newKind, UColumnList& list) {
    if (columns && viewKind != viewUndefined) section->setObject(layoutKey(viewKind), columns->clone());
    columns.reset();
    auto* stored = static_cast<UColumnList*>(section->getObject(layoutKey(newKind), "UColumnList"));
    FSharedHolder<UColumnList> fallback(stored ? nullptr : makeLayout(newKind));
    copyLayout(stored ? *stored : *fallback, list);
    list.retain();
    columns.reset(&list);
    viewKind = newKind;
    list.announceChange(UColumnList::sortColumnChanged);
}

void PArrInformer::refillInsertMenu(int newKind) {
    insertKind = newKind;
    if (!insertKindValue) return;
    insertKindValue->setEnabled(false);
    insertKindValue->setNotifyEnabled(false);
    insertKindValue->removeAllItems();
    static const char* const* const itemsOfKind[] = { nullptr,        partItems,     markerItems,
                                                      partItems,      midiPartItems, tempoItems,
                                                      signatureItems, nullptr,       regionItems };
    if (newKind == insertTrack) {
        if (PComponentRegistry* registry = PComponentRegistry::get())
            for (int index = 0; index < registry->getCount(PComponentRegistry::trackTypes); ++index)
                insertKindValue->addItem(registry->getName(PComponentRegistry::trackTypes, index).getChars());
    } else if (newKind > insertNothing && newKind < static_cast<int>(std::size(itemsOfKind)) && itemsOfKind[newKind]) {
        insertKindValue->addItems(itemsOfKind[newKind]);
    }
    if (insertKindValue->getItemCount() > 0) insertKindValue->setValue(0);
    insertKindValue->setNotifyEnabled(true);
    insertKindValue->setEnabled(newKind != insertNothing);
}

void PArrInformer::refillFilterMenu(FDefaults* section, int newKind) {
    if (const char* oldKey = filterKeyOf(filterKind)) section->setInt(oldKey, filterValue->getValue());
    filterValue->setEnabled(false);
    filterValue->setNotifyEnabled(false);
    filterValue->removeAllItems();
    if (newKind == filterMidiPart) {
        filterValue->addItems(midiFilterItems);
    } else if (newKind == filterAudioEvent) {
        filterValue->addItems(audioFilterItems);
    } else if (newKind == filterFolderAutomation || newKind == filterAutomation) {
        filterValue->addItem(anyItem);
        // The folder is the selected automation track; its parameters follow in order.
        if (MEvent* track = shownAutomationTrack)
            if (MAutomationTrack* automation = static_cast<MAutomationTrackEvent*>(track)->getAutomationTrack())
                for (int index = 0; index < automation->getParameterCount(); ++index) {
                    CmText name;
                    automation->getParameterName(index, name);
                    filterValue->addItem(name.getChars());
                }
    }
    std::int32_t choice = 0;
    if (const char* newKey = filterKeyOf(newKind)) choice = section->getInt(newKey);
    if (choice < 0 || choice >= filterValue->getItemCount()) choice = 0;
    if (filterValue->getItemCount() > 0) filterValue->setValue(choice);
    filterValue->setNotifyEnabled(true);
    filterValue->setEnabled(newKind != filterNothing);
}

void PArrInformer::storeLayoutAndFilter() {
    FDefaults* section = browserSection();
    if (!section) return;
    if (columns && viewKind != viewUndefined) section->setObject(layoutKey(viewKind), columns->clone());
    if (const char* key = filterKeyOf(filterKind); key && filterValue) section->setInt(key, filterValue->getValue());
}

// ---- Automation ----------------------------------------------------------------------------

MEvent* PArrInformer::automationTrackAbove(GTreeEntry* entry) const {
    for (GTreeEntry* walk = entry ? entry->getParent() : nullptr; walk; walk = walk->getParent()) {
        PArrBrowseLink* link = linkOf(walk);
        if (link && link->hasKind(PArrBrowseLink::automationTrackKind)) return link->getEvent();
    }
    return nullptr;
}

bool PArrInformer::isParameterShown(GTreeEntry* entry, const MEvent* event, int index) const {
    auto* track = static_cast<MAutomationTrackEvent*>(automationTrackAbove(entry));
    MAutomationTrack* automation = track ? track->getAutomationTrack() : nullptr;
    std::int32_t tag = 0;
    if (!automation || !automation->getParameterTag(index - 1, tag)) return true;
    const auto* point = dynamic_cast<const MParamEvent*>(event);
    return point && point->getTag() == tag;
}
