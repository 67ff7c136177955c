#include "marker/views/PMarkerInfoView.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MMoveInsideCommand.h"
#include "engine/MRenameCommand.h"
#include "engine/MRoot.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UTextEdit.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "gui/views/ULabel.h"
#include "marker/MMarkerEvent.h"
#include "marker/MMarkerIdCommand.h"
#include "marker/MMarkerTrackEvent.h"
#include "marker/PMarkerDevice.h"
#include "transport/TTime.h"
#include "transport/TTimeControl.h"
#include "transport/TTimeValue.h"

TARVEX_DEFINE_CLASS(PMarkerInfoView, PEventInfoView, 0)

namespace {

UTranslationRecord infoStartTitle { "Start Position" };
UTranslationRecord infoNameTitle { "Name" };
UTranslationRecord infoIdTitle { "ID" };
UTranslationRecord infoRenameText { PMarkerInfoView::renameTitle };
UTranslationRecord infoSetIdText { PMarkerInfoView::setIdTitle };
UTranslationRecord infoMoveText { PMarkerInfoView::moveTitle };
constexpr int infoFieldFlags { 1 };

}  // namespace

PMarkerInfoView::PMarkerInfoView(const URect& frame, MMarkerEvent* marker) : PEventInfoView(frame, marker) {
    positionValue = new TTimeValue(TTimeDomain(), true);
    idValue = new UIntValue(minimumId, maximumId);
    nameValue = new UStringValue("");
    eventChanged();
    int x = 0;
    addLabel(x, getTranslatedString(&infoStartTitle));
    addSubview(new TTimeControl(URect(x, 0, x + fieldWidth, lineHeight), timeControlStyle, positionValue));
    x += fieldWidth;
    const bool editable = marker && marker->canRemove();
    const auto field = [&](UValue* value, std::int32_t tag, const char* title) {
        addLabel(x, title);
        const URect frame(x, 0, x + fieldWidth, lineHeight);
        UTextDisplay* control = editable ? new UTextEdit(frame, infoFieldFlags, value, nullptr)
                                         : new UTextDisplay(frame, infoFieldFlags, value, nullptr);
        addSubview(control);
        value->setClient(this, tag);
        x += fieldWidth;
    };
    field(nameValue, nameTag, getTranslatedString(&infoNameTitle));
    field(idValue, idTag, getTranslatedString(&infoIdTitle));
    positionValue->setClient(this, positionTag);
}

PMarkerInfoView::~PMarkerInfoView() {
    for (UValue* owned :
         { static_cast<UValue*>(positionValue), static_cast<UValue*>(idValue), static_cast<UValue*>(nameValue) }) {
        if (!owned) continue;
        owned->setClient(nullptr, 0);
        owned->release();
    }
}

CmObject* PMarkerInfoView::makeInfo(CmObject* model, CmObject*) {
    auto* marker = dynamic_cast<MMarkerEvent*>(model);
    return marker ? new PMarkerInfoView(URect(0, 0, 600, lineHeight), marker) : nullptr;
}

void PMarkerInfoView::addLabel(int& x, const char* title) {
    addSubview(new ULabel(URect(x, 2, x + labelWidth, lineHeight - 2), title, 0, 0));
    x += labelWidth;
}

MMarkerEvent* PMarkerInfoView::getMarker() const {
    return static_cast<MMarkerEvent*>(getEvent());
}

MMarkerTrackEvent* PMarkerInfoView::getMarkerTrack() const {
    const MMarkerEvent* marker = getMarker();
    MListNode* list = marker ? marker->getParent() : nullptr;
    return list ? dynamic_cast<MMarkerTrackEvent*>(list->getFirstReferrer()) : nullptr;
}

void PMarkerInfoView::eventChanged() {
    MMarkerEvent* marker = getMarker();
    if (!marker || !positionValue) return;
    MMarkerTrackEvent* track = getMarkerTrack();
    MRoot* root = track ? track->getRoot() : nullptr;
    showing = true;
    if (root) {
        const MContext rootLevel(root);
        const MContext level(&rootLevel, track);
        positionValue->setTime(TTime(TTimeDomain(), level.getStart(marker)));
    } else {
        positionValue->setTime(TTime(TTimeDomain(), TTime(marker->getTimeDomain(), marker->getStart())));
    }
    nameValue->setText(marker->getName()->getChars());
    idValue->setValue(marker->getId());
    showing = false;
}

void PMarkerInfoView::update(CmObject* sender, FChangeMessage message) {
    if (sender && (sender == nameValue || sender == positionValue || sender == idValue)) {
        if (showing || !getMarkerTrack() || !getMarkerTrack()->getRoot()) return;
        if (sender == nameValue) nameChanged();
        if (sender == positionValue) positionChanged();
        if (sender == idValue) idChanged();
        return;
    }
    PEventInfoView::update(sender, message);
}

void PMarkerInfoView::nameChanged() {
    MMarkerEvent* marker = getMarker();
    if (nameValue->getText() == *marker->getName()) return;
    MMarkerTrackEvent* track = getMarkerTrack();
    FSharedHolder<MRenameCommand> rename(new MRenameCommand(marker, nameValue->getText().getChars(), track->getNode()));
    rename->perform(getTranslatedString(&infoRenameText), track->getRoot());
}

void PMarkerInfoView::positionChanged() {
    MMarkerEvent* marker = getMarker();
    MMarkerTrackEvent* track = getMarkerTrack();
    const MContext rootLevel(track->getRoot());
    const MContext level(&rootLevel, track);
    const double start = level.toLocal(positionValue->getTime().getValueIn(TTimeDomain()));
    if (start == marker->getStart()) return;
    FSharedHolder<MMoveInsideCommand> move(
        new MMoveInsideCommand(marker, track->getNode(), start, marker->getPriority()));
    move->perform(getTranslatedString(&infoMoveText), track->getRoot());
}

void PMarkerInfoView::idChanged() {
    MMarkerEvent* marker = getMarker();
    MMarkerTrackEvent* track = getMarkerTrack();
    FSharedHolder<MMarkerIdCommand> command(
        new MMarkerIdCommand(marker, track->getMarkerDevice(), idValue->getValue()));
    command->perform(getTranslatedString(&infoSetIdText), track->getRoot());
    // A refused number leaves no undo step: the line shows the marker's own again.
    if (!command->hasFlag(MCommand::keepForUndoFlag)) eventChanged();
}
