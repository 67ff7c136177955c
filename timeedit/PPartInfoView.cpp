#include "timeedit/PPartInfoView.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEditLockCommand.h"
#include "engine/MLengthCommand.h"
#include "engine/MMoveInsideCommand.h"
#include "engine/MMuteCommand.h"
#include "engine/MOffsetCommand.h"
#include "engine/MPartEvent.h"
#include "engine/MRenameCommand.h"
#include "engine/MSizeEndCommand.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UOptionToggle.h"
#include "gui/controls/UTextEdit.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UStringValue.h"
#include "program/PComponentRegistry.h"
#include "program/PViewClass.h"
#include "timeedit/MLockValue.h"
#include "timeedit/MRelativeTimeValue.h"
#include "timeedit/MTimeView.h"
#include "transport/TTime.h"
#include "transport/TTimeControl.h"
#include "transport/TTimeValue.h"

TARVEX_DEFINE_CLASS(PPartInfoView, PEventInfoView, 0)

namespace {

UTranslationRecord nameLabel { "Name" };
UTranslationRecord startLabel { "Start Position" };
UTranslationRecord endLabel { "End" };
UTranslationRecord lengthLabel { "Length" };
UTranslationRecord offsetLabel { "Offset" };
UTranslationRecord muteLabel { "Mute" };
UTranslationRecord lockLabel { "Lock" };
UTranslationRecord mutedText { "Muted" };
UTranslationRecord renameText { PPartInfoView::renameTitle };
UTranslationRecord moveText { PPartInfoView::moveTitle };
UTranslationRecord sizeText { PPartInfoView::sizeTitle };
UTranslationRecord offsetText { PPartInfoView::offsetTitle };
UTranslationRecord lockText { PPartInfoView::lockTitle };
UTranslationRecord unlockText { PPartInfoView::unlockTitle };

// "Muted" is translated once, when the first line is built.
const char* const* muteTexts() {
    static const char* const texts[] { "-", getTranslatedString(&mutedText), nullptr };
    return texts;
}

bool registerPartInfo() {
    PPartInfoView::registerView();
    return true;
}

const FInitializer partInfoHook(&registerPartInfo, PPartInfoView::startUpHookName);

}  // namespace

PPartInfoView::PPartInfoView(MPartEvent* shown, MTimeView* view) : PEventInfoView(view), part(shown) {
    if (part) part->retain();
    MEditContext* context = getEventContext();
    nameValue = new UStringValue("");
    startValue = new TTimeValue(TTimeDomain::secondsDomain, true);
    endValue = new TTimeValue(TTimeDomain::secondsDomain, true);
    lengthValue = new MRelativeTimeValue(part, context, MRelativeTimeValue::forwardFromStart);
    offsetValue = new MRelativeTimeValue(part, context, MRelativeTimeValue::backwardFromStart);
    muteValue = new UStringListValue(muteTexts());
    lockValue = new MLockValue(true);
    refresh();
    addFields();
}

PPartInfoView::~PPartInfoView() {
    for (UValue* value :
         { static_cast<UValue*>(nameValue), static_cast<UValue*>(startValue), static_cast<UValue*>(endValue),
           static_cast<UValue*>(lengthValue), static_cast<UValue*>(offsetValue), static_cast<UValue*>(muteValue),
           static_cast<UValue*>(lockValue) }) {
        if (!value) continue;
        if (value->getClient() == this) value->setClient(nullptr, 0);
        value->release();
    }
    if (part) part->release();
}

CmObject* PPartInfoView::makeInfo(CmObject* model, CmObject* argument) {
    auto* shown = dynamic_cast<MPartEvent*>(model);
    auto* view = dynamic_cast<MTimeView*>(argument);
    return shown && view ? new PPartInfoView(shown, view) : nullptr;
}

void PPartInfoView::registerView() {
    if (PComponentRegistry* registry = PComponentRegistry::get())
        registry->registerView("MPartEvent", PViewClass::infoView, registeredName, &makeInfo);
}

void PPartInfoView::addFields() {
    URect frame;
    const auto field = [&](UTranslationRecord& label, UControl* control, std::int32_t tag) {
        addLabel(getTranslatedString(&label));
        addField(control, tag, false);
        frame = control->getFrame();
    };
    field(nameLabel, new UTextEdit(nextFieldFrame(frame), fieldStyle, nameValue, nullptr), nameTag);
    field(startLabel, new TTimeControl(nextFieldFrame(frame), fieldStyle, startValue), startTag);
    field(endLabel, new TTimeControl(nextFieldFrame(frame), fieldStyle, endValue), endTag);
    field(lengthLabel, new UTextEdit(nextFieldFrame(frame), fieldStyle, lengthValue, nullptr), lengthTag);
    field(offsetLabel, new UTextEdit(nextFieldFrame(frame), fieldStyle, offsetValue, nullptr), offsetTag);
    field(muteLabel, new UOptionToggle(nextFieldFrame(frame), fieldStyle, muteValue, nullptr, 0), 0);
    field(lockLabel, new UOptionMenu(nextFieldFrame(frame), lockMenuStyle, lockValue, nullptr, 0), 0);
    enableFields();
}

// ---- Showing the part ----------------------------------------------------------------------

void PPartInfoView::refresh() {
    MEditContext* context = getEventContext();
    if (!part || !context) return;
    showing = true;
    const CmText* name = part->getName();
    nameValue->setText(name ? name->getChars() : "");
    startValue->setTime(TTime(TTimeDomain::secondsDomain, context->getStart(part)));
    endValue->setTime(TTime(TTimeDomain::secondsDomain, context->getEnd(part)));
    lengthValue->setOffset(part->getLength());
    offsetValue->setOffset(part->getOffset());
    muteValue->setValue(part->isMuted() ? 1 : 0);
    lockValue->setFromEventFlags(part);
    showing = false;
    enableFields();
}

void PPartInfoView::enableFields() {
    const bool trackLocked = isTrackLocked();
    const auto unlocked = [&](std::uint16_t flag) { return !trackLocked && part && !(part->getFlags() & flag); };
    const bool movable = unlocked(MEvent::positionLockedFlag);
    const bool sizable = unlocked(MEvent::sizeLockedFlag);
    const bool other = unlocked(MEvent::lockedForOthersFlag);
    enableField(startValue, movable);
    enableField(offsetValue, movable);
    enableField(lengthValue, sizable);
    enableField(endValue, sizable);
    enableField(nameValue, other);
    enableField(muteValue, other);
    enableField(lockValue, true);
}

// ---- Edits -------------------------------------------------------------------------------

void PPartInfoView::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == getNode()) return refresh();
    if (!sender || showing || !part || !getEventContext()) return PEventInfoView::update(sender, message);
    const auto alive = keepAlive();
    if (sender == nameValue) return nameEdited();
    if (sender == startValue) return startEdited();
    if (sender == endValue) return endEdited();
    if (sender == lengthValue) return lengthEdited();
    if (sender == offsetValue) return offsetEdited();
    if (sender == muteValue) return muteEdited();
    if (sender == lockValue) return lockEdited();
    PEventInfoView::update(sender, message);
}

// A rename is no undo step: the command keeps itself out of the history.
void PPartInfoView::nameEdited() {
    const CmText* name = part->getName();
    if (name && nameValue->getText() == *name) return;
    performEdit(new MRenameCommand(part, nameValue->getText().getChars(), getNode()), renameText);
}

void PPartInfoView::startEdited() {
    const double local = getEventContext()->toLocal(startValue->getTime().getValueIn(TTimeDomain::secondsDomain));
    if (local == part->getStart()) return;
    performEdit(new MMoveInsideCommand(part, getNode(), local, part->getPriority()), moveText);
}

// An end at or before the start is ignored.
void PPartInfoView::endEdited() {
    MEditContext* context = getEventContext();
    const double end = context->subtractOrigin(endValue->getTime().getValueIn(context->getTimeDomain()));
    if (end <= part->getStart()) return refresh();
    performEdit(new MSizeEndCommand(part, context, end), sizeText);
}

void PPartInfoView::lengthEdited() {
    if (lengthValue->getOffset() == part->getLength()) return;
    performEdit(new MLengthCommand(part, getNode(), lengthValue->getOffset()), sizeText);
}

void PPartInfoView::offsetEdited() {
    if (offsetValue->getOffset() == part->getOffset()) return;
    performEdit(new MOffsetCommand(part, getEventContext(), offsetValue->getOffset()), offsetText);
}

void PPartInfoView::muteEdited() {
    executeEdit(new MMuteCommand(part, getNode(), muteValue->getValue() == 1));
}

void PPartInfoView::lockEdited() {
    const auto mask = static_cast<std::uint16_t>(lockValue->getValue());
    if (mask == MEditLockCommand::lockMaskOf(part)) return;
    performEdit(new MEditLockCommand(part, getNode(), mask), mask ? lockText : unlockText);
}
