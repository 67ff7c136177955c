#include "media/PPoolInformer.h"

#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/CmTime.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "engine/MProject.h"
#include "engine/MProjectPool.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeIterator.h"
#include "graphed/GTreeViewer.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UPen.h"
#include "gui/geometry/UPoint.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/resources/UBitmap.h"
#include "gui/windows/UWindow.h"
#include "media/MOriginTimeCommand.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolDescriptionPopup.h"
#include "media/PPoolIcons.h"
#include "media/PPoolImageDrawer.h"
#include "media/PPoolRegions.h"
#include "media/PPoolView.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"
#include "transport/TGTransport.h"
#include "transport/TTimeControl.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <chrono>
#include <ctime>

TARVEX_DEFINE_CLASS(PPoolInformer, GTreeInformer, 0)

namespace {

struct ColumnShape {
    const char* title;
    int width;
    int minimumWidth;
    std::uint32_t exclusions;
};

constexpr ColumnShape columnShapes[PPoolInformer::columnCount] = {
    { "Media", 150, 50, 0 },      { "Used", 35, 10, 0 },   { "Status", 50, 50, 8 },
    { "Info", 250, 50, 0 },       { "Type", 35, 20, 0 },   { "Date", 70, 50, 0 },
    { "Origin Time", 80, 50, 0 }, { "Image", 150, 50, 8 }, { "Path", 350, 30, 0 },
};

constexpr int textMargin { 5 };
constexpr int usedIndent { 3 };
constexpr std::uint32_t copiedColumnBits[] = { UColumn::movable, UColumn::visible, UColumn::sortable,
                                               UColumn::hideable };

FDefaults* columnSection() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    return defaults ? defaults->getSection(PPoolInformer::sectionName, PPoolInformer::sectionVersion) : nullptr;
}

bool creationTime(PMediaDescriptor* medium, CmTime& created) {
    FFileSystem* files = FFileSystem::getCurrent();
    return medium->getFile(0) && files && files->getFileTimes(medium->getFile(0), nullptr, &created);
}

void copyColumns(const UColumnList& from, UColumnList& to) {
    to.removeAllColumns();
    for (int position = 0; position < from.getColumnCount(); ++position) {
        UColumn* source = from.getColumnAt(position);
        to.addColumn(source->getWidth(), source->getTitle().getChars(), source->getMinimumWidth(), 0);
        UColumn* copy = to.getColumnAt(position);
        copy->setId(source->getId());
        for (std::uint32_t bit : copiedColumnBits) copy->setFlag(bit, source->getFlags() & bit);
    }
    for (std::uint16_t bit :
         { UColumnList::columnsMovable, UColumnList::columnsResizable, UColumnList::titlesTranslated,
           UColumnList::columnsSortable, UColumnList::columnsHideable })
        to.setFlag(bit, from.getFlags() & bit);
    to.setSortColumn(from.getSortColumn());
    to.setFlag(UColumnList::sortDescending, from.getFlags() & UColumnList::sortDescending);
}

bool storeDefaultPoolColumns() {
    PPoolInformer::registerDefaults();
    return true;
}

// A fresh installation starts with every column of the pool window.
const FInitializer poolColumnsStart(&storeDefaultPoolColumns, "PPoolInformer Columns", PPoolIcons::hookName);

}  // namespace

PPoolInformer::PPoolInformer(PPool* pool, PPoolView* poolView) : GTreeInformer(pool->getTree(), 0), poolView(poolView) {
    pool->retain();
    this->pool.reset(pool);
    setFlags(getFlags() | informerFlags);
}

PPoolInformer::~PPoolInformer() {
    storeColumns();
}

bool PPoolInformer::isProjectPool() const {
    return pool && (pool->getRoot() || !pool->getPoolFilePath());
}

// ---- Columns -------------------------------------------------------------------------------

UColumnList* PPoolInformer::makeDefaultColumns() {
    auto* list = new UColumnList(defaultListFlags);
    for (const ColumnShape& shape : columnShapes)
        list->addColumn(shape.width, shape.title, shape.minimumWidth, shape.exclusions);
    return list;
}

void PPoolInformer::registerDefaults() {
    FDefaults* section = columnSection();
    if (!section || section->getObject(columnsKey, "UColumnList")) return;
    section->setObject(columnsKey, makeDefaultColumns());
}

bool PPoolInformer::getColumns(GTreeEntry* entry, UColumnList& list, bool) {
    if (entry) return false;
    list.removeAllColumns();
    list.retain();
    columnList.reset(&list);
    FDefaults* section = columnSection();
    CmObject* stored = section ? section->getObject(columnsKey, "UColumnList") : nullptr;
    // Without a stored layout the window would have no columns to show or tick.
    FSharedHolder<UColumnList> defaults(stored ? nullptr : makeDefaultColumns());
    copyColumns(stored ? *static_cast<UColumnList*>(stored) : *defaults, list);
    return true;
}

void PPoolInformer::storeColumns() const {
    FDefaults* section = columnSection();
    if (!section || !columnList || columnList->getColumnCount() == 0) return;
    auto* copy = new UColumnList(columnList->getFlags());
    copyColumns(*columnList, *copy);
    section->setObject(columnsKey, copy);
}

bool PPoolInformer::setColumnVisible(int id, bool visible) {
    if (id < used || id >= columnCount || !columnList) return false;
    columnList->setColumnVisible(id, visible);
    return true;
}

void PPoolInformer::setAllColumnsVisible(bool all) {
    if (!columnList) return;
    for (int id = used; id < columnCount; ++id) columnList->setColumnVisible(id, all);
    columnList->setColumnVisible(media, true);
}

// ---- Cells ---------------------------------------------------------------------------------

PMediaDescriptor* PPoolInformer::mediumOf(GTreeEntry* entry) const {
    return entry ? dynamic_cast<PMediaDescriptor*>(entry->getObject()) : nullptr;
}

bool PPoolInformer::getPathText(PMediaDescriptor* medium, CmText& text) {
    if (!medium) return false;
    if (medium->getMediaStatus() != PMediaDescriptor::available && !medium->fileExists(0)) {
        text = missingPathText;
        return true;
    }
    auto* file = dynamic_cast<FNPath*>(medium->getFile(0));
    if (!file) return false;
    CmText full;
    file->getFullPath(full);
    CmText volume;
    FFileSystem* files = FFileSystem::getCurrent();
    if (files && files->getVolumeName(file, volume) && !volume.isEmpty()) {
        text = "[";
        text.appendCopy(volume);
        text.append("] ");
        text.appendCopy(full);
    } else {
        text = full;
    }
    return true;
}

bool PPoolInformer::getCellText(GTreeEntry* entry, int columnId, CmText& text) {
    text = "";
    if (entry && !entry->getObject()) {
        const bool record = columnId == status && isProjectPool() && entry == pool->getRecordFolder();
        if (record) text = recordFolderText;
        return record;
    }
    PMediaDescriptor* medium = mediumOf(entry);
    if (!medium && PPoolRegions::isRegion(entry ? entry->getObject() : nullptr)) {
        if (columnId == originTime) return getOriginTimeText(entry->getObject(), text);
        return getRegionCellText(entry->getObject(), columnId, text);
    }
    if (!medium) return false;
    switch (columnId) {
    case used:
        if (medium->getUseCount() <= 0) return false;
        text = std::to_string(medium->getUseCount()).c_str();
        return true;
    case status:
        if (medium->getMediaStatus() == PMediaDescriptor::available) return false;
        text = medium->canRebuild() ? rebuildableText : unavailableText;
        return true;
    case info: return medium->getInfoText(text);
    case type: return medium->getFormatText(text);
    case date: {
        CmTime created;
        if (!creationTime(medium, created)) return false;
        const auto seconds = static_cast<std::time_t>(created.getSeconds() - CmTime::unixEpochSeconds);
        std::tm local {};
        localtime_r(&seconds, &local);
        char buffer[64];
        std::strftime(buffer, sizeof buffer, "%x   %H:%M", &local);
        text = buffer;
        return true;
    }
    case originTime: return getOriginTimeText(medium, text);
    case path: return getPathText(medium, text);
    default: return false;
    }
}

bool PPoolInformer::getOriginTimeText(CmObject* object, CmText& text) {
    const double origin = getOriginTimeOf(object);
    if (origin < 0) return false;
    TTimeValue value(TTime(TTimeDomain::secondsDomain, origin), false);
    value.toString(text);
    return true;
}

bool PPoolInformer::drawCell(GTreeEntry* entry, UDrawPort& port, const URect& rect, int columnId) {
    if (columnId <= media || columnId >= columnCount) return false;
    if (columnId == image && mediumOf(entry)) {
        drawImageCell(mediumOf(entry), port, rect);
        return true;
    }
    if (columnId == image && entry && PPoolRegions::isRegion(entry->getObject())) {
        drawRegionImageCell(entry->getObject(), port, rect);
        return true;
    }
    CmText text;
    const bool hasText = getCellText(entry, columnId, text);
    port.setFont(getStyle().textStyleFont());
    if (columnId == status && mediumOf(entry)) {
        int x = rect.left + statusIndent;
        if (hasText) {
            port.drawTextInRect(text.getChars(), URect(x, rect.top, rect.right, rect.bottom), 1, 0);
            x = rect.left + statusTextGap + port.getTextWidth(text.getChars());
        }
        drawStatusIcons(mediumOf(entry), port, rect, x);
        return true;
    }
    if (!hasText) return false;
    URect area = rect;
    if (columnId == used) {
        area.left += usedIndent;
        port.drawTextInRect(text.getChars(), area, 1, 0);
    } else {
        port.drawTextInRect(text.getChars(), area, 1, textMargin);
    }
    return true;
}

void PPoolInformer::drawImageCell(PMediaDescriptor* medium, UDrawPort& port, const URect& rect) {
    port.setPen(UPen(0));
    port.frameRect(rect);
    PPoolImageDrawer* drawer = PPoolImageDrawer::get();
    URect inner = rect;
    inner.inset(1);
    if (drawer && !inner.isEmpty()) drawer->drawImage(medium, port, inner);
}

bool PPoolInformer::clickCell(GTreeEntry* entry, const URect& rect, int columnId, GTreeViewerBase* viewer, int) {
    if (columnId > media && poolView && poolView->isPreviewing()) poolView->stopPreview();
    switch (columnId) {
    case media: return openEditorCell(entry, viewer);
    case status: return clickStatusCell(entry, viewer);
    case info: return showDescription(entry, rect, viewer);
    case originTime: return editOriginCell(entry, rect, viewer);
    case image: return clickImageCell(entry, rect, viewer);
    default: return false;
    }
}

bool PPoolInformer::clickStatusCell(GTreeEntry* entry, GTreeViewerBase* viewer) {
    if (!entry || entry->getObject() || !isProjectPool()) return false;
    GTreeEntry* audio = pool->getAudioFolder();
    if (entry == pool->getRecordFolder() || !audio || !(entry == audio || audio->containsEntry(entry, true)))
        return false;
    pool->setRecordFolder(entry);
    if (poolView) poolView->refreshPoolInfoViews(true);
    if (viewer) viewer->invalidate();
    return true;
}

bool PPoolInformer::showDescription(GTreeEntry* entry, const URect& rect, GTreeViewerBase* viewer) {
    PMediaDescriptor* medium = mediumOf(entry);
    CmText text;
    UWindow* window = viewer ? viewer->getWindow() : nullptr;
    if (!medium || !window || !medium->getDescriptionText(text)) return false;
    UPoint corner(rect.left, rect.top);
    viewer->localToScreen(corner);
    auto* popup = new PPoolDescriptionPopup(text.getChars(), corner);
    window->addOwnedWindow(popup);
    popup->show();
    return true;
}

// The viewer runs the editor as its cell edit; the typed time comes back through setCellValue.
bool PPoolInformer::editOriginCell(GTreeEntry* entry, const URect& rect, GTreeViewerBase* viewer) {
    PMediaDescriptor* medium = mediumOf(entry);
    if (!medium || !viewer) return false;
    FSharedHolder<TTimeValue> value(
        new TTimeValue(TTime(TTimeDomain::secondsDomain, std::max(0.0, medium->getOriginTime())), false));
    URect area = rect;
    area.left += originEditIndent;
    // The viewer takes over the control as its subview.
    auto* control = new TTimeControl(area, originEditFlags, value.get(), nullptr, 0);
    control->setDisplayOption(UTextDisplay::alignLeft);
    control->setBackground(getStyle().getBrush());
    if (getStyle().hasFont()) control->setFont(getStyle().textStyleFont());
    viewer->beginEdit(control, rect, originEditMode);
    return true;
}

// A failed build is tried again and nothing else; otherwise a clip plays from the clicked
// position, a region its range of its clip.
bool PPoolInformer::clickImageCell(GTreeEntry* entry, const URect& rect, GTreeViewerBase* viewer) {
    PMediaDescriptor* medium = mediumOf(entry);
    PPoolImageDrawer* drawer = PPoolImageDrawer::get();
    if (medium && drawer && drawer->retryFailedImage(medium)) return true;
    CmObject* object = entry ? entry->getObject() : nullptr;
    PPoolRegions* regions = PPoolRegions::get();
    std::int64_t start = 0;
    std::int64_t length = 0;
    if (!poolView) return false;
    if (regions && PPoolRegions::isRegion(object) && regions->getRange(object, start, length))
        return poolView->startPreview(regions->getClipOf(object), start, length);
    if (!medium || !medium->isKindOf(audioClipClass)) return false;
    UPoint point(rect.left, rect.top);
    if (viewer) viewer->getMousePosition(point);
    return poolView->startPreview(medium, previewStartFrame(rect, point.x, medium->getFrameCount()), 0);
}

std::int64_t PPoolInformer::previewStartFrame(const URect& rect, int x, std::int64_t frames) {
    const int width = rect.right - rect.left;
    if (x - rect.left <= previewClickMargin || width <= 0) return 0;
    return static_cast<std::int64_t>(static_cast<double>(x - rect.left) / width * static_cast<double>(frames));
}

bool PPoolInformer::renameObject(GTreeEntry* entry, const char* text) {
    if (entry && PPoolRegions::isRegion(entry->getObject())) return renameRegion(entry->getObject(), text);
    PMediaDescriptor* medium = mediumOf(entry);
    return medium && pool->renameMediaFile(medium, text, true);
}

bool PPoolInformer::setCellValue(GTreeEntry* entry, int columnId, UValue* value, const URect&) {
    return cellEdited(entry, columnId, value);
}

bool PPoolInformer::cellEdited(GTreeEntry* entry, int columnId, UValue* value) {
    PMediaDescriptor* medium = mediumOf(entry);
    auto* timeValue = dynamic_cast<TTimeValue*>(value);
    if (columnId != originTime || !medium || !timeValue) return false;
    const double seconds = timeValue->getTime().getValueIn(TTimeDomain::secondsDomain);
    if (seconds == medium->getOriginTime()) return true;
    FSharedHolder<MOriginTimeCommand> command(new MOriginTimeCommand(medium, seconds));
    command->perform(setOriginTitle, pool->getRoot());
    return true;
}

bool PPoolInformer::getFolderIcon(GTreeEntry* entry, bool open, UBitmap*& bitmap) {
    UBitmap* icon = nullptr;
    if (entry && entry == pool->getTrashFolder())
        icon = PPoolIcons::get(PPoolIcons::trashFolder);
    else if (entry && isProjectPool() && entry == pool->getRecordFolder())
        icon = PPoolIcons::get(open ? PPoolIcons::recordFolderOpen : PPoolIcons::recordFolderClosed);
    if (!icon) return false;
    bitmap = icon;
    return true;
}

// After the availability text: edit history, then outside the project folder or else recorded.
void PPoolInformer::drawStatusIcons(PMediaDescriptor* medium, UDrawPort& port, const URect& rect, int x) {
    std::vector<UBitmap*> icons;
    if (medium->hasEditHistory()) icons.push_back(PPoolIcons::get(PPoolIcons::editHistory));
    if (!medium->isInProjectFolder())
        icons.push_back(PPoolIcons::get(PPoolIcons::outsideProject));
    else if (medium->hasMediaFlag(PMediaDescriptor::recordedFlag))
        icons.push_back(PPoolIcons::get(PPoolIcons::recorded));
    for (UBitmap* icon : icons) {
        if (!icon) continue;
        port.drawBitmapAt(icon, UPoint(x, rect.top + (rect.bottom - rect.top - icon->getHeight()) / 2), 0);
        x += icon->getWidth() + statusIconGap;
    }
}

// ---- Sorting -------------------------------------------------------------------------------

int PPoolInformer::compareMedia(PMediaDescriptor* a, PMediaDescriptor* b, int column) {
    auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (column) {
    case used: return order(a->getUseCount(), b->getUseCount());
    case info: return order(a->getFrameCount(), b->getFrameCount());
    case type: {
        CmText x;
        CmText y;
        a->getFormatText(x);
        b->getFormatText(y);
        return x.compare(y);
    }
    case date: {
        CmTime x;
        CmTime y;
        creationTime(a, x);
        creationTime(b, y);
        return order(x.getSeconds(), y.getSeconds());
    }
    case originTime: return order(a->getOriginTime(), b->getOriginTime());
    case path: {
        CmText x;
        CmText y;
        getPathText(a, x);
        getPathText(b, y);
        return x.compare(y);
    }
    default: return 0;
    }
}

int PPoolInformer::compareEntries(GTreeEntry* a, GTreeEntry* b) {
    PMediaDescriptor* first = mediumOf(a);
    PMediaDescriptor* second = mediumOf(b);
    const GTreeEntry* parent = a ? a->getParent() : nullptr;
    const int column = parent ? parent->getSortColumn() : -1;
    if (first && second) {
        const int result = compareMedia(first, second, column);
        if (result != 0 || column == path) return result;
    }
    return GTreeInformer::compareEntries(a, b);
}

// ---- News ----------------------------------------------------------------------------------

void PPoolInformer::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value && (value->getTag() == expandAllTag || value->getTag() == collapseAllTag)) {
        if (value->getValue() != 0 && poolView && poolView->getTreeViewer())
            poolView->getTreeViewer()->expandAll(value->getTag() == expandAllTag);
        return;
    }
    if (updateWord & ignoreNewsBit) return;
    if (auto* medium = dynamic_cast<PMediaDescriptor*>(sender)) {
        if (!isProjectPool()) pool->getTree()->markChanged();
        if (medium->isRecording()) {
            redrawRecording(medium);
            return;
        }
        lastRecordingRedraw = 0;
        // The region children are made anew: a change may have added, moved or renamed regions.
        entryChanged(sender, true, mayHaveChildren(medium));
        return;
    }
    GTreeInformer::update(sender, message);
}

// A clip being recorded changes with every block written; its growing image is drawn again at
// most every recordingRedrawInterval, so recording does not spend its time painting the pool.
void PPoolInformer::redrawRecording(PMediaDescriptor* medium) {
    if (!columnList || columnList->getVisiblePosition(image) < 0) {
        entryChanged(medium, true, false);
        return;
    }
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    if (lastRecordingRedraw != 0 && now - lastRecordingRedraw < recordingRedrawInterval.count()) return;
    lastRecordingRedraw = now;
    entryChanged(medium, true, false);
}
