#include "audio/editors/sample/PRegionListDef.h"

#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audio/PRegionClip.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "collect/CmText.h"
#include "collect/UTranslationRecord.h"
#include "engine/MAccessor.h"
#include "engine/MEditContext.h"
#include "engine/MRenameCommand.h"
#include "engine/MSizeCommand.h"
#include "gui/application/UController.h"
#include "gui/controls/UTextEdit.h"
#include "gui/dragdrop/UDragPack.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixView.h"
#include "gui/values/UStringValue.h"
#include "timeedit/PTimeScale.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

UTranslationRecord regionListRenameTitle { "Rename Region" };
UTranslationRecord regionListStartTitle { "Set Region Start" };
UTranslationRecord regionListEndTitle { "Set Region End" };
constexpr std::uint16_t regionListDisplayOption { 1 };

bool isRegionMarker(const CmObject* object) {
    return object && std::string_view(object->getClassName()) == PRegionListDef::regionClass;
}

MRoot* regionListRoot(PSampleViewer* viewer, PAudioClip* clip) {
    MEditContext* context = viewer ? viewer->getContext() : nullptr;
    if (context && context->getRoot()) return context->getRoot();
    return clip ? clip->getRoot() : nullptr;
}

}  // namespace

PRegionListDef::PRegionListDef(PSampleViewer* shown) : viewer(shown) {
    bindClip();
}

PRegionListDef::~PRegionListDef() {
    drawing.reset();
    if (clip) clip->removeDependent(this);
}

void PRegionListDef::bindClip() {
    PAudioClip* now = viewer ? viewer->getClip() : nullptr;
    if (now == clip.get()) return;
    if (UMatrixView* grid = getView()) grid->deselectAll();
    if (clip) clip->removeDependent(this);
    if (now) now->retain();
    clip.reset(now);
    if (now) now->addDependent(this);
}

std::vector<MRegionMarker*> PRegionListDef::regionsOf(PAudioClip* clip) {
    std::vector<MRegionMarker*> found;
    const FSharedHolder<MAccessor> accessor(clip ? clip->createAccessor(MAccessor::readMode) : nullptr);
    if (!accessor) return found;
    for (accessor->first(); !accessor->isDone();) {
        MEvent* event = accessor->next();
        if (isRegionMarker(event)) found.push_back(static_cast<MRegionMarker*>(event));
    }
    return found;
}

int PRegionListDef::getRegionCount() const {
    return static_cast<int>(regionsOf(clip.get()).size());
}

MRegionMarker* PRegionListDef::regionAt(int index) const {
    const std::vector<MRegionMarker*> regions = regionsOf(clip.get());
    return index >= 0 && index < static_cast<int>(regions.size()) ? regions[index] : nullptr;
}

int PRegionListDef::rowOf(const MRegionMarker* region) const {
    const std::vector<MRegionMarker*> regions = regionsOf(clip.get());
    const auto found = std::find(regions.begin(), regions.end(), region);
    return found == regions.end() ? -1 : static_cast<int>(found - regions.begin());
}

// ---- Rows ----------------------------------------------------------------------------------

void PRegionListDef::beginDraw() {
    drawing.reset(clip ? clip->createAccessor(MAccessor::readMode) : nullptr);
    if (!drawing) return;
    drawing->first();
    while (!drawing->isDone() && !isRegionMarker(drawing->current())) drawing->next();
}

void PRegionListDef::nextRow() {
    if (!drawing || drawing->isDone()) return;
    drawing->next();
    while (!drawing->isDone() && !isRegionMarker(drawing->current())) drawing->next();
}

void PRegionListDef::endDraw() {
    drawing.reset();
}

MRegionMarker* PRegionListDef::regionForRow(int row) const {
    if (drawing && !drawing->isDone() && isRegionMarker(drawing->current()))
        return static_cast<MRegionMarker*>(drawing->current());
    return regionAt(row);
}

std::string PRegionListDef::timeText(double frames) const {
    PTimeScale* scale = viewer ? viewer->getTimeScale() : nullptr;
    if (!scale) return {};
    TTimeValue value(viewer->getSampleDomain(), false);
    value.setMaxValue(frames + 1.0);
    value.setTime(TTime(viewer->getSampleDomain(), frames));
    value.setDomain(scale->getDisplayDomain());
    CmText text;
    value.toString(text);
    return text.getChars();
}

bool PRegionListDef::drawCell(UDrawPort* port, const URect& cell, int columnId, int row) {
    MRegionMarker* region = clip && viewer ? regionForRow(row) : nullptr;
    if (!region) return false;
    URect place = cell;
    place.left += textInset;
    std::string text;
    if (columnId == nameColumn) text = region->getName()->getChars();
    if (columnId == startColumn) text = timeText(region->getStart());
    if (columnId == endColumn) text = timeText(region->getStart() + region->getLength());
    if (!text.empty()) port->drawTextInRect(text.c_str(), place, textAlignment, 0);
    return true;
}

// ---- Editing -------------------------------------------------------------------------------

bool PRegionListDef::cellClicked(UDrawPort*, const URect& cell, int columnId, int row, bool byKeyboard) {
    MRegionMarker* region = clip && viewer ? regionAt(row) : nullptr;
    UMatrixView* grid = getView();
    if (!region || !grid) return false;
    clickedRow = row;
    switch (columnId) {
    case handleColumn:
        if (byKeyboard) return false;
        dragRegion(region);
        return true;
    case nameColumn: {
        FSharedHolder<UStringValue> name(new UStringValue(region->getName()->getChars()));
        auto* editor = new UTextEdit(cell, 0, name.get(), nullptr);
        editor->setDisplayOption(regionListDisplayOption);
        name->setClient(this, nameTag);
        grid->setEditControl(editor);
        return true;
    }
    case startColumn: openTimeEditor(cell, region->getStart(), startTag); return true;
    case endColumn: openTimeEditor(cell, region->getStart() + region->getLength(), endTag); return true;
    default: return !byKeyboard;
    }
}

void PRegionListDef::openTimeEditor(const URect& cell, double frames, std::int32_t tag) {
    PTimeScale* scale = viewer->getTimeScale();
    FSharedHolder<TTimeValue> time(new TTimeValue(viewer->getSampleDomain(), false));
    time->setMaxValue(std::max(frames, static_cast<double>(clip->getFrameCount())) + 1.0);
    time->setTime(TTime(viewer->getSampleDomain(), frames));
    if (scale) time->setDomain(scale->getDisplayDomain());
    auto* editor = new UTextEdit(cell, 0, time.get(), nullptr);
    editor->setDisplayOption(regionListDisplayOption);
    time->setClient(this, tag);
    getView()->setEditControl(editor);
}

void PRegionListDef::dragRegion(MRegionMarker* region) {
    UController* controller = UController::get();
    if (!controller) return;
    controller->processPendingMessages();
    if (!controller->waitForDragStart()) return;
    auto* dragged = new PRegionClip(clip.get(), region, 0, 0);
    FSharedHolder<UDragPack> pack(new UDragPack(dragged, getView()->getCellArea(), 0));
    dragged->release();
    pack->doDragDrop();
}

void PRegionListDef::update(CmObject* sender, FChangeMessage message) {
    UMatrixView* grid = getView();
    if (!grid || !grid->isInWindow() || !sender) return;
    if (sender == clip.get()) {
        if (clip->getChangeFlags() & PAudioClip::eventsChanged) onClipChanged();
        return;
    }
    if (sender->isKindOf("UValue") && message != UValue::valueDestroyed) onTyped(static_cast<UValue*>(sender));
}

// Clip changes name no element: the viewer's selected region stands for the changed one,
// and a removed selection falls back to the first row.
void PRegionListDef::onClipChanged() {
    UMatrixView* grid = getView();
    const int count = getRegionCount();
    if (grid->getRowCount() != count) grid->setRowCount(count);
    MRegionMarker* selected = viewer ? viewer->getSelectedRegion() : nullptr;
    const int row = selected ? rowOf(selected) : -1;
    if (row >= 0) {
        if (grid->isRowSelected(row)) {
            grid->redrawRow(row);
        } else {
            grid->deselectAll();
            grid->selectRow(row);
        }
    } else if (count > 0) {
        grid->deselectAll();
        grid->selectRow(0);
    }
    grid->invalidate();
    grid->changed(1);
}

void PRegionListDef::onTyped(UValue* value) {
    MRegionMarker* region = regionAt(clickedRow);
    if (!region || !viewer) return;
    MRoot* root = regionListRoot(viewer, clip.get());
    const double start = region->getStart();
    const double end = start + region->getLength();
    if (value->getTag() == nameTag && value->isKindOf("UStringValue")) {
        CmText text;
        value->toString(text);
        FSharedHolder<MRenameCommand> rename(new MRenameCommand(region, text.getChars(), clip.get()));
        rename->perform(getTranslatedString(&regionListRenameTitle), root);
        return;
    }
    if (!value->isKindOf("TTimeValue")) return;
    double t = static_cast<TTimeValue*>(value)->getTime().getValueIn(viewer->getSampleDomain());
    if (value->getTag() == startTag) {
        if (t == start) return;
        t = std::min(t, end);
        FSharedHolder<MSizeCommand> size(new MSizeCommand(region, clip.get(), t, end - t, region->getOffset()));
        size->perform(getTranslatedString(&regionListStartTitle), root);
    } else if (value->getTag() == endTag) {
        t = std::min(std::max(t, start), static_cast<double>(clip->getFrameCount()));
        if (t == end) return;
        FSharedHolder<MSizeCommand> size(new MSizeCommand(region, clip.get(), start, t - start, region->getOffset()));
        size->perform(getTranslatedString(&regionListEndTitle), root);
    }
}
