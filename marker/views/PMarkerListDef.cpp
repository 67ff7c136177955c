#include "marker/views/PMarkerListDef.h"

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MListNode.h"
#include "engine/MRenameCommand.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/URect.h"
#include "gui/grid/UMatrixView.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "marker/MMarkerEvent.h"
#include "marker/MMarkerIdCommand.h"
#include "marker/MMarkerTrackEvent.h"
#include "marker/PMarkerDevice.h"
#include "timeedit/PTimeScale.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"
#include "transport/TransportDevice.h"

#include <cstdio>

UBitmap* PMarkerListDef::indicator { nullptr };

namespace {

UTranslationRecord listLeftText { "Left" };
UTranslationRecord listRightText { "Right" };
UTranslationRecord listSetIdText { PMarkerListDef::setIdTitle };
UTranslationRecord listRenameText { PMarkerListDef::renameTitle };
const TTimeDomain listSecondsDomain;

}  // namespace

PMarkerListDef::PMarkerListDef(PMarkerDevice* device, PTimeScale* timeScale) : device(device), timeScale(timeScale) {
}

MMarkerEvent* PMarkerListDef::markerAt(int row) const {
    MMarkerTrackEvent* track = device ? device->getTrack() : nullptr;
    auto* list = track ? static_cast<MListNode*>(track->getNode()) : nullptr;
    if (!list || row < 0 || row >= list->getEventCount()) return nullptr;
    return dynamic_cast<MMarkerEvent*>(list->getEventAt(row));
}

const TTimeDomain& PMarkerListDef::trackDomain() const {
    MMarkerTrackEvent* track = device ? device->getTrack() : nullptr;
    return track ? track->getTimeDomain() : listSecondsDomain;
}

void PMarkerListDef::idText(const MMarkerEvent* marker, char* out, int size) {
    const std::int32_t id = marker->getId();
    if (id == PMarkerDevice::leftLocatorId || id == PMarkerDevice::rightLocatorId) {
        const char* word = getTranslatedString(id == PMarkerDevice::leftLocatorId ? &listLeftText : &listRightText);
        std::snprintf(out, static_cast<std::size_t>(size), "%c", word[0]);
        return;
    }
    std::snprintf(out, static_cast<std::size_t>(size), "%ld", static_cast<long>(id));
}

void PMarkerListDef::positionText(const MMarkerEvent* marker, char* out, int size) const {
    const TTime start(trackDomain(), marker->getStart());
    TTimeValue shown(timeScale ? TTime(timeScale->getDisplayDomain(), start) : start, true);
    CmText text;
    shown.toString(text);
    std::snprintf(out, static_cast<std::size_t>(size), "%s", text.getChars());
}

// ---- Drawing ------------------------------------------------------------------------------

bool PMarkerListDef::drawCell(UDrawPort* port, const URect& cell, int columnId, int row) {
    const MMarkerEvent* marker = markerAt(row);
    if (!marker) return false;
    URect box = cell;
    box.left += textInset;
    char text[64] {};
    switch (columnId) {
    case indicatorColumn:
        if (row == currentRow && indicator) {
            const int y = (cell.bottom - cell.top) / 2 + cell.top - indicator->getHeight() / 2;
            port->drawBitmapAt(indicator, UPoint(cell.left + indicatorInset, y), bitmapMode);
        }
        return true;
    case idColumn: idText(marker, text, sizeof text); break;
    case positionColumn: positionText(marker, text, sizeof text); break;
    case descriptionColumn:
        if (marker->getName()->isEmpty()) return true;
        port->drawTextInRect(marker->getName()->getChars(), box, textAlignment, 0);
        return true;
    default: return true;
    }
    port->drawTextInRect(text, box, textAlignment, 0);
    return true;
}

const char* PMarkerListDef::getRowText(int row) {
    const MMarkerEvent* marker = markerAt(row);
    return marker ? marker->getName()->getChars() : nullptr;
}

// ---- Clicks and edits -------------------------------------------------------------------

bool PMarkerListDef::cellClicked(UDrawPort*, const URect& cell, int columnId, int row, bool byKeyboard) {
    MMarkerEvent* marker = markerAt(row);
    if (!marker) return false;
    // An open edit commits to the row it belongs to before another row is clicked.
    if (getView() && getView()->getEditControl()) getView()->setEditControl(nullptr);
    clickedRow = row;
    URect box = cell;
    box.left += textInset;
    switch (columnId) {
    case indicatorColumn:
        if (byKeyboard) return false;
        locateTo(marker);
        return true;
    case idColumn:
    case descriptionColumn:
        // Locators keep their numbers and names.
        if (!marker->canRemove()) return !byKeyboard;
        openEdit(columnId, marker, box);
        return true;
    case positionColumn: openEdit(columnId, marker, box); return true;
    default: return true;
    }
}

void PMarkerListDef::locateTo(const MMarkerEvent* marker) {
    TransportDevice* transport = TransportDevice::get();
    if (!transport) return;
    const TTime start(trackDomain(), marker->getStart());
    if (start.getValueIn(listSecondsDomain) != transport->getPosition().getValueIn(listSecondsDomain))
        transport->setPosition(start);
}

void PMarkerListDef::openEdit(int columnId, const MMarkerEvent* marker, const URect& cell) {
    UMatrixView* view = getView();
    if (!view) return;
    UTextEdit* edit = nullptr;
    if (columnId == idColumn) {
        FSharedHolder<UIntValue> value(new UIntValue(minimumId, maximumId));
        value->setValue(marker->getId());
        edit = new UTextEdit(cell, 0, value.get(), nullptr);
        edit->setClient(this, idTag);
    } else if (columnId == positionColumn) {
        FSharedHolder<TTimeValue> value(new TTimeValue(TTime(trackDomain(), marker->getStart()), true));
        if (timeScale) value->setDomain(timeScale->getDisplayDomain());
        edit = new UTextEdit(cell, 0, value.get(), nullptr);
        edit->setClient(this, positionTag);
    } else {
        edit = new UTextEdit(cell, 0, marker->getName()->getChars(), nullptr);
        edit->setClient(this, descriptionTag);
    }
    if (const UScheme* scheme = view->getScheme()) {
        edit->setFont(scheme->getFont(editorFontIndex));
        edit->setBackground(scheme->getBrush(editorBackgroundIndex));
    }
    edit->setDisplayOption(UTextDisplay::alignLeft);
    view->setEditControl(edit);
}

void PMarkerListDef::dropEdit() {
    UMatrixView* view = getView();
    if (!view || !view->getEditControl()) return;
    dropping = true;
    view->setEditControl(nullptr);
    dropping = false;
}

void PMarkerListDef::update(CmObject* sender, FChangeMessage) {
    if (dropping || !sender || !sender->isKindOf("UValue") || !device) return;
    MMarkerEvent* marker = markerAt(clickedRow);
    if (!marker) return;
    committing = true;
    commit(marker, sender, static_cast<UValue*>(sender)->getTag());
    committing = false;
}

void PMarkerListDef::commit(MMarkerEvent* marker, CmObject* value, std::int32_t tag) {
    MMarkerTrackEvent* track = device->getTrack();
    if (tag == idTag) {
        FSharedHolder<MMarkerIdCommand> command(
            new MMarkerIdCommand(marker, device, static_cast<UValue*>(value)->getValue()));
        command->perform(getTranslatedString(&listSetIdText), track->getRoot());
    } else if (tag == positionTag && value->isKindOf("TTimeValue")) {
        const TTime& time = static_cast<TTimeValue*>(value)->getTime();
        if (time.getValueIn(trackDomain()) != marker->getStart()) device->moveMarker(marker, time);
    } else if (tag == descriptionTag && value->isKindOf("UStringValue")) {
        const CmText& text = static_cast<UStringValue*>(value)->getText();
        if (text == *marker->getName()) return;
        FSharedHolder<MRenameCommand> command(new MRenameCommand(marker, text.getChars(), track->getNode()));
        command->perform(getTranslatedString(&listRenameText), track->getRoot());
    }
}
