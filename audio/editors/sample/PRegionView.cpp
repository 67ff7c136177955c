#include "audio/editors/sample/PRegionView.h"

#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioQuestion.h"
#include "audio/editors/sample/PRegionListDef.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "engine/MEditContext.h"
#include "engine/MInsertCommand.h"
#include "engine/MRemoveCommand.h"
#include "gui/application/UController.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixView.h"
#include "gui/values/UValue.h"
#include "gui/views/USeparator.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "timeedit/PTimeScale.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PRegionView, UView, 0)

namespace {

UTranslationRecord regionViewAdd { "Add" };
UTranslationRecord regionViewRemove { "Remove" };
UTranslationRecord regionViewSelect { "Select" };
UTranslationRecord regionViewPlay { "Play" };
UTranslationRecord regionViewDescription { "Description" };
UTranslationRecord regionViewStart { "Start Position" };
UTranslationRecord regionViewEnd { "End" };
UTranslationRecord regionViewName { PRegionView::regionNameFormat };
UTranslationRecord regionViewAddTitle { "Add Region" };
UTranslationRecord regionViewRemoveTitle { "Remove Region" };

constexpr int regionViewMarginMetric { 0 };
constexpr int regionViewRowMetric { 7 };
constexpr int regionViewButtonFont { 1 };
constexpr std::int32_t regionViewSectionVersion { 4 };

const FInitializer regionViewHook(&PRegionView::registerRegionViewDefaults, PRegionView::startUpHookName);

UColumnList* regionViewDefaultColumns() {
    auto* columns = new UColumnList(PRegionView::columnListFlags);
    columns->addColumn(15, "", 15, 0);
    columns->addColumn(100, getTranslatedString(&regionViewDescription), 20, 0);
    columns->addColumn(70, getTranslatedString(&regionViewStart), 20, 0);
    columns->addColumn(70, getTranslatedString(&regionViewEnd), 20, 0);
    return columns;
}

MRoot* regionViewRoot(PSampleViewer* viewer) {
    MEditContext* context = viewer ? viewer->getContext() : nullptr;
    if (context && context->getRoot()) return context->getRoot();
    PAudioClip* clip = viewer ? viewer->getClip() : nullptr;
    return clip ? clip->getRoot() : nullptr;
}

}  // namespace

FDefaults* PRegionView::sectionValues() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool ? pool->getSection(section, regionViewSectionVersion) : nullptr;
}

bool PRegionView::registerRegionViewDefaults() {
    FDefaults* values = sectionValues();
    if (!values || !values->isEmpty()) return true;
    values->setObject(columnsKey, regionViewDefaultColumns());
    return true;
}

PRegionView::PRegionView(const URect& frame, PSampleViewer* shown) : UView(frame, nullptr), viewer(shown) {
    const int width = getClientRect().getWidth();
    auto* separator = new USeparator(URect(0, 0, width, 2));
    separator->setAutosizeFlags(AutosizeKeepLeft | AutosizeFollowRight);
    addSubview(separator);
    addButtons();
    FDefaults* values = sectionValues();
    auto* stored = values ? dynamic_cast<UColumnList*>(values->getObject(columnsKey, "UColumnList")) : nullptr;
    UColumnList* columns = stored ? static_cast<UColumnList*>(stored->clone()) : regionViewDefaultColumns();
    listDef = new PRegionListDef(viewer);
    grid = new UMatrixView(URect(0, gridTop, width, getClientRect().getHeight()), gridFlags, listDef, columns);
    columns->release();
    if (UScheme* scheme = UScheme::getCurrent()) grid->setRowHeight(scheme->getMetric(regionViewRowMetric));
    grid->setRowCount(listDef->getRegionCount());
    grid->setAutosizeFlags(AutosizeMask);
    grid->addDependent(this);
    addSubview(grid);
}

PRegionView::~PRegionView() {
    for (FSharedHolder<UValue>& value : buttonValues)
        if (value) value->setClient(nullptr, 0);
    if (!grid) return;
    grid->removeDependent(this);
    if (listeningToScale && viewer && viewer->getTimeScale()) viewer->getTimeScale()->removeDependent(this);
    FDefaults* values = sectionValues();
    if (values && grid->getColumnList()) {
        values->setObject(columnsKey, grid->getColumnList()->clone());
    }
}

void PRegionView::addButtons() {
    UTranslationRecord* captions[] { &regionViewAdd, &regionViewRemove, &regionViewSelect, &regionViewPlay };
    UScheme* scheme = UScheme::getCurrent();
    const int m = scheme ? scheme->getMetric(regionViewMarginMetric) : 0;
    UDrawPort measure;
    if (scheme) measure.setFont(scheme->getFont(regionViewButtonFont));
    int x = m;
    for (int index = 0; index < 4; ++index) {
        const char* caption = getTranslatedString(captions[index]);
        buttonValues[index].reset(new UValue);
        buttonValues[index]->setClient(this, addTag + index);
        const int width = measure.getTextWidth(caption) + 2 * m;
        addSubview(
            new UTextButton(URect(x, buttonTop, x + width, buttonBottom), 0, buttonValues[index].get(), caption));
        x += width + m;
    }
}

UValue* PRegionView::getButtonValue(std::int32_t tag) const {
    const std::int32_t index = tag - addTag;
    return index >= 0 && index < 4 ? buttonValues[index].get() : nullptr;
}

bool PRegionView::didAppear(UView* superview) {
    const bool result = UView::didAppear(superview);
    if (viewer && viewer->getTimeScale() && !listeningToScale) {
        viewer->getTimeScale()->addDependent(this);
        listeningToScale = true;
    }
    if (grid && listDef && grid->getRowCount() != listDef->getRegionCount())
        grid->setRowCount(listDef->getRegionCount());
    return result;
}

bool PRegionView::didDisappear(UView* superview) {
    if (listeningToScale && viewer && viewer->getTimeScale()) viewer->getTimeScale()->removeDependent(this);
    listeningToScale = false;
    return UView::didDisappear(superview);
}

void PRegionView::clipChanged() {
    listDef->bindClip();
    if (!isVisible()) return;
    grid->setRowCount(listDef->getRegionCount());
    grid->deselectAll();
    grid->invalidate();
}

void PRegionView::selectRegion(MRegionMarker* region) {
    const int row = listDef->rowOf(region);
    if (row < 0) return;
    grid->deselectAll();
    grid->selectRow(row);
    if (viewer)
        viewer->setRange(static_cast<std::int64_t>(region->getStart()), static_cast<std::int64_t>(region->getLength()),
                         true);
}

MRegionMarker* PRegionView::getSelectedRegion() const {
    for (int row = 0; grid && row < grid->getRowCount(); ++row)
        if (grid->isRowSelected(row)) return listDef->regionAt(row);
    return nullptr;
}

void PRegionView::update(CmObject* sender, FChangeMessage message) {
    if (!sender) return;
    if (sender == grid) {
        if (viewer) viewer->setSelectedRegion(getSelectedRegion(), true);
        return;
    }
    if (sender->isKindOf("PTimeScale")) {
        if (grid) grid->invalidate();
        return;
    }
    if (!sender->isKindOf("UValue") || message == UValue::valueDestroyed) return;
    auto* value = static_cast<UValue*>(sender);
    if (grid) grid->setEditControl(nullptr);
    if (value->getValue() != 0) pressed(value->getTag());
}

void PRegionView::pressed(std::int32_t tag) {
    MRegionMarker* region = getSelectedRegion();
    switch (tag) {
    case addTag: addRegionFromSelection(); break;
    case removeTag: removeSelectedRegion(); break;
    case selectTag:
        if (region && viewer)
            viewer->setRange(static_cast<std::int64_t>(region->getStart()),
                             static_cast<std::int64_t>(region->getLength()), true);
        break;
    case playTag:
        if (region && viewer) viewer->playRegion(region);
        break;
    default: break;
    }
}

void PRegionView::removeSelectedRegion() {
    MRegionMarker* region = getSelectedRegion();
    PAudioClip* clip = listDef->getClip();
    if (!region || !clip) return;
    if (viewer) viewer->setSelectedRegion(nullptr, false);
    FSharedHolder<MRemoveCommand> remove(new MRemoveCommand(region, clip));
    remove->perform(getTranslatedString(&regionViewRemoveTitle), regionViewRoot(viewer));
}

void PRegionView::addRegionFromSelection() {
    std::int64_t start = 0;
    std::int64_t length = 0;
    PAudioClip* clip = listDef->getClip();
    if (!viewer || !clip || !viewer->getRange(start, length) || length <= 0) {
        PAudioQuestion::alert(noSelectionText);
        return;
    }
    for (MRegionMarker* region : PRegionListDef::regionsOf(clip)) {
        if (region->getStart() != static_cast<double>(start) || region->getLength() != static_cast<double>(length))
            continue;
        const int answer = PAudioQuestion::ask(duplicateText, "OK", "Show");
        if (answer != 1) {
            grid->deselectAll();
            grid->selectRow(listDef->rowOf(region));
        }
        return;
    }
    // The list may not have heard of regions made elsewhere yet; its rows count them all.
    if (grid->getRowCount() != listDef->getRegionCount()) grid->setRowCount(listDef->getRegionCount());
    char name[64];
    std::snprintf(name, sizeof name, getTranslatedString(&regionViewName), grid->getRowCount() + 1);
    auto* region = new MRegionMarker("");
    region->setName(name);
    region->setStart(static_cast<double>(start));
    region->setLength(static_cast<double>(length));
    FSharedHolder<MInsertCommand> insert(new MInsertCommand(region, clip));
    insert->perform(getTranslatedString(&regionViewAddTitle), regionViewRoot(viewer));
    editNewRegionName(region);
}

void PRegionView::editNewRegionName(MRegionMarker* region) {
    if (UController* controller = UController::get()) controller->processPendingMessages();
    const int row = listDef->rowOf(region);
    if (row < 0 || !grid->getColumnList()) return;
    const int position = grid->getColumnList()->getVisiblePosition(PRegionListDef::nameColumn);
    grid->scrollCellIntoView(position, row);
    URect cell;
    if (!grid->getCellRect(position, row, cell)) return;
    grid->deselectAll();
    grid->selectRow(row);
    listDef->cellClicked(nullptr, cell, PRegionListDef::nameColumn, row, false);
}
