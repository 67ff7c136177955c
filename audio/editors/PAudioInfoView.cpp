#include "audio/editors/PAudioInfoView.h"

#include "audio/MAEDescriptionCommand.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioVolumeCommand.h"
#include "audio/MFadeLengthCommand.h"
#include "audio/PAudioClip.h"
#include "audio/PDbValue.h"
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
#include "engine/MRoot.h"
#include "engine/MSizeEndCommand.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UOptionToggle.h"
#include "gui/controls/UTextEdit.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UStringValue.h"
#include "media/PPool.h"
#include "program/PComponentRegistry.h"
#include "program/PViewClass.h"
#include "timeedit/MLockValue.h"
#include "timeedit/MRelativeTimeValue.h"
#include "timeedit/MTimeView.h"
#include "transport/TTime.h"
#include "transport/TTimeControl.h"
#include "transport/TTimeValue.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PAudioInfoView, PEventInfoView, 0)

namespace {

UTranslationRecord descriptionLabel { "Description" };
UTranslationRecord fileLabel { "File" };
UTranslationRecord startLabel { "Start Position" };
UTranslationRecord endLabel { "End" };
UTranslationRecord snapLabel { "Snap Position" };
UTranslationRecord lengthLabel { "Length" };
UTranslationRecord offsetLabel { "Offset" };
UTranslationRecord volumeLabel { "Volume" };
UTranslationRecord fadeInLabel { "Fade In" };
UTranslationRecord fadeOutLabel { "Fade Out" };
UTranslationRecord muteLabel { "Mute" };
UTranslationRecord lockLabel { "Lock" };
UTranslationRecord infoMutedText { "Muted" };
UTranslationRecord infoDescriptionText { PAudioInfoView::descriptionTitle };
UTranslationRecord infoMoveText { PAudioInfoView::moveTitle };
UTranslationRecord infoSizeText { PAudioInfoView::sizeTitle };
UTranslationRecord infoOffsetText { PAudioInfoView::offsetTitle };
UTranslationRecord infoVolumeText { PAudioInfoView::volumeTitle };
UTranslationRecord infoFadeInText { PAudioInfoView::fadeInTitle };
UTranslationRecord infoFadeOutText { PAudioInfoView::fadeOutTitle };
UTranslationRecord infoLockText { PAudioInfoView::lockTitle };
UTranslationRecord infoUnlockText { PAudioInfoView::unlockTitle };

const char* const* muteTexts() {
    static const char* const texts[] { "-", getTranslatedString(&infoMutedText), nullptr };
    return texts;
}

const char* textOf(const CmText* text) {
    return text && text->getChars() ? text->getChars() : "";
}

bool registerAudioInfo() {
    PAudioInfoView::registerView();
    return true;
}

const FInitializer audioInfoHook(&registerAudioInfo, PAudioInfoView::startUpHookName);

}  // namespace

PAudioInfoView::PAudioInfoView(MAudioEvent* event, MTimeView* view) : PEventInfoView(view), audioEvent(event) {
    if (audioEvent) audioEvent->retain();
    MEditContext* context = getEventContext();
    descriptionValue = new UStringValue("");
    fileValue = new UStringValue("");
    startValue = new TTimeValue(TTimeDomain::secondsDomain, false);
    endValue = new TTimeValue(TTimeDomain::secondsDomain, false);
    snapValue = new TTimeValue(TTimeDomain::secondsDomain, false);
    lengthValue = new MRelativeTimeValue(audioEvent, context, MRelativeTimeValue::forwardFromStart);
    offsetValue = new MRelativeTimeValue(audioEvent, context, MRelativeTimeValue::backwardFromStart);
    volumeValue = new PDbValue(minimumDb, maximumDb);
    fadeInValue = new MRelativeTimeValue(audioEvent, context, MRelativeTimeValue::forwardFromStart);
    fadeOutValue = new MRelativeTimeValue(audioEvent, context, MRelativeTimeValue::backwardFromEnd);
    muteValue = new UStringListValue(muteTexts());
    lockValue = new MLockValue(true);
    refresh();
    addFields();
}

PAudioInfoView::~PAudioInfoView() {
    for (UValue* value :
         { static_cast<UValue*>(descriptionValue), static_cast<UValue*>(fileValue), static_cast<UValue*>(startValue),
           static_cast<UValue*>(endValue), static_cast<UValue*>(snapValue), static_cast<UValue*>(lengthValue),
           static_cast<UValue*>(offsetValue), static_cast<UValue*>(volumeValue), static_cast<UValue*>(fadeInValue),
           static_cast<UValue*>(fadeOutValue), static_cast<UValue*>(muteValue), static_cast<UValue*>(lockValue) }) {
        if (!value) continue;
        if (value->getClient() == this) value->setClient(nullptr, 0);
        value->release();
    }
    if (audioEvent) audioEvent->release();
}

CmObject* PAudioInfoView::makeInfo(CmObject* model, CmObject* argument) {
    auto* event = dynamic_cast<MAudioEvent*>(model);
    auto* view = dynamic_cast<MTimeView*>(argument);
    return event && view ? new PAudioInfoView(event, view) : nullptr;
}

void PAudioInfoView::registerView() {
    if (PComponentRegistry* registry = PComponentRegistry::get())
        registry->registerView("MAudioEvent", PViewClass::infoView, registeredName, &makeInfo);
}

void PAudioInfoView::addFields() {
    URect frame;
    const auto field = [&](UTranslationRecord& label, UControl* control, std::int32_t tag, bool narrow) {
        addLabel(getTranslatedString(&label));
        addField(control, tag, narrow);
        frame = control->getFrame();
    };
    const auto text = [&](UValue* value) { return new UTextEdit(nextFieldFrame(frame), fieldStyle, value, nullptr); };
    const auto time = [&](UValue* value) { return new TTimeControl(nextFieldFrame(frame), fieldStyle, value); };
    field(descriptionLabel, text(descriptionValue), textTag, false);
    field(fileLabel, text(fileValue), textTag, false);
    field(startLabel, time(startValue), startTag, false);
    field(endLabel, time(endValue), endTag, false);
    field(snapLabel, time(snapValue), snapTag, false);
    field(lengthLabel, text(lengthValue), lengthTag, false);
    field(offsetLabel, text(offsetValue), offsetTag, false);
    auto* volume = new UValueBox(nextFieldFrame(frame), volumeBoxStyle, volumeValue, nullptr, 0);
    volume->setSecondText(unitText);
    field(volumeLabel, volume, volumeTag, true);
    field(fadeInLabel, text(fadeInValue), fadeInTag, false);
    field(fadeOutLabel, text(fadeOutValue), fadeOutTag, false);
    field(muteLabel, new UOptionToggle(nextFieldFrame(frame), fieldStyle, muteValue, nullptr, 0), 0, false);
    field(lockLabel, new UOptionMenu(nextFieldFrame(frame), lockMenuStyle, lockValue, nullptr, 0), 0, true);
    enableFields();
}

// ---- Showing the event ---------------------------------------------------------------------

double PAudioInfoView::globalSnap() const {
    return getEventContext()->eventToGlobal(audioEvent, audioEvent->getSecondaryOffset());
}

void PAudioInfoView::refresh() {
    MEditContext* context = getEventContext();
    if (!audioEvent || !context) return;
    showing = true;
    const char* clipName = textOf(audioEvent->getClipName());
    fileValue->setText(clipName);
    const CmText* description = audioEvent->getDescription();
    descriptionValue->setText(description ? textOf(description) : clipName);
    startValue->setTime(TTime(TTimeDomain::secondsDomain, context->getStart(audioEvent)));
    endValue->setTime(TTime(TTimeDomain::secondsDomain, context->getEnd(audioEvent)));
    snapValue->setTime(TTime(TTimeDomain::secondsDomain, globalSnap()));
    lengthValue->setOffset(audioEvent->getLength());
    offsetValue->setOffset(audioEvent->getOffset());
    fadeInValue->setOffset(audioEvent->getFadeInLength());
    fadeOutValue->setOffset(audioEvent->getFadeOutLength());
    // A drag of the box shows its own values until it ends.
    if (!volumeValue->isUserEditLocked()) volumeValue->setGain(audioEvent->getVolume());
    muteValue->setValue(audioEvent->isMuted() ? 1 : 0);
    lockValue->setFromEventFlags(audioEvent);
    showing = false;
    enableFields();
}

void PAudioInfoView::enableFields() {
    const bool trackLocked = isTrackLocked();
    const auto unlocked = [&](std::uint16_t flag) {
        return !trackLocked && audioEvent && !(audioEvent->getFlags() & flag);
    };
    const bool movable = unlocked(MEvent::positionLockedFlag);
    const bool sizable = unlocked(MEvent::sizeLockedFlag);
    const bool other = unlocked(MEvent::lockedForOthersFlag);
    const bool fades = other && !audioEvent->isMuted();
    for (const UValue* value :
         { static_cast<UValue*>(startValue), static_cast<UValue*>(snapValue), static_cast<UValue*>(offsetValue) })
        enableField(value, movable);
    enableField(lengthValue, sizable);
    enableField(endValue, sizable);
    enableField(fadeInValue, fades);
    enableField(fadeOutValue, fades);
    for (const UValue* value : { static_cast<UValue*>(fileValue), static_cast<UValue*>(descriptionValue),
                                 static_cast<UValue*>(muteValue), static_cast<UValue*>(volumeValue) })
        enableField(value, other);
    enableField(lockValue, true);
}

// ---- Edits -------------------------------------------------------------------------------

void PAudioInfoView::update(CmObject* sender, FChangeMessage message) {
    if (sender && (sender == getNode() || sender == getEventContext())) return refresh();
    if (!sender || showing || !audioEvent || !getEventContext()) return PEventInfoView::update(sender, message);
    const auto alive = keepAlive();
    if (sender == fileValue) return fileEdited();
    if (sender == descriptionValue) return descriptionEdited();
    if (sender == startValue) return startEdited();
    if (sender == endValue) return endEdited();
    if (sender == lengthValue) return lengthEdited();
    if (sender == offsetValue) return offsetEdited();
    if (sender == snapValue) return snapEdited();
    if (sender == volumeValue) return volumeEdited();
    if (sender == fadeInValue) return fadeEdited(true);
    if (sender == fadeOutValue) return fadeEdited(false);
    if (sender == muteValue) return muteEdited();
    if (sender == lockValue) return lockEdited();
    PEventInfoView::update(sender, message);
}

// The pool renames the clip and its file, and tells the user when it cannot.
void PAudioInfoView::fileEdited() {
    const char* typed = fileValue->getText().getChars();
    PAudioClip* clip = audioEvent->getClip();
    PPool* pool = clip ? clip->getPool() : nullptr;
    if (pool && fileValue->getText() != CmText(textOf(audioEvent->getClipName())))
        pool->renameMediaFile(clip, typed, true);
    showing = true;
    fileValue->setText(textOf(audioEvent->getClipName()));
    showing = false;
}

// The clip's name typed as the description clears it.
void PAudioInfoView::descriptionEdited() {
    const CmText& typed = descriptionValue->getText();
    const char* text = typed == CmText(textOf(audioEvent->getClipName())) ? "" : typed.getChars();
    if (CmText(text) == CmText(textOf(audioEvent->getDescription()))) return refresh();
    performEdit(new MAEDescriptionCommand(audioEvent, getNode(), text), infoDescriptionText);
}

void PAudioInfoView::startEdited() {
    MEditContext* context = getEventContext();
    const double start = context->subtractOrigin(startValue->getTime().getValueIn(context->getTimeDomain()));
    if (start == audioEvent->getStart()) return;
    performEdit(new MMoveInsideCommand(audioEvent, getNode(), start, audioEvent->getPriority()), infoMoveText);
}

void PAudioInfoView::endEdited() {
    MEditContext* context = getEventContext();
    double end = endValue->getTime().getValueIn(TTimeDomain::secondsDomain);
    double minimumStart = 0.0;
    double maximumStart = 0.0;
    double minimumEnd = 0.0;
    double maximumEnd = 0.0;
    if (context->getSizeLimits(audioEvent, 0, minimumStart, maximumStart, minimumEnd, maximumEnd))
        end = std::clamp(end, minimumEnd, std::max(minimumEnd, maximumEnd));
    if (end == context->getEnd(audioEvent)) return refresh();
    performEdit(new MSizeEndCommand(audioEvent, context, context->toLocal(end)), infoSizeText);
}

void PAudioInfoView::lengthEdited() {
    MEditContext* context = getEventContext();
    double length = lengthValue->getOffset();
    double minimumStart = 0.0;
    double maximumStart = 0.0;
    double minimumEnd = 0.0;
    double maximumEnd = 0.0;
    if (context->getSizeLimits(audioEvent, 0, minimumStart, maximumStart, minimumEnd, maximumEnd)) {
        const double start = context->getStart(audioEvent);
        const double shortest = context->toEventLength(audioEvent, minimumEnd - start);
        const double longest = context->toEventLength(audioEvent, std::max(minimumEnd, maximumEnd) - start);
        length = std::clamp(length, shortest, std::max(shortest, longest));
    }
    if (length == audioEvent->getLength()) return refresh();
    performEdit(new MLengthCommand(audioEvent, getNode(), length), infoSizeText);
}

// The content cannot start before the clip's first frame or end after its last.
void PAudioInfoView::offsetEdited() {
    MEditContext* context = getEventContext();
    const PAudioClip* clip = audioEvent->getClip();
    const MRoot* root = getRoot();
    double largest = 0.0;
    if (clip && root) {
        const TTimeDomain projectSamples(TTimeDomain::samples, root->getSampleRate());
        const double clipLength = projectSamples.convertTo(context->getEventTimeDomain(audioEvent),
                                                           static_cast<double>(clip->getFrameCount()));
        largest = std::max(0.0, clipLength - audioEvent->getLength());
    }
    const double offset = std::clamp(offsetValue->getOffset(), 0.0, largest);
    if (offset == audioEvent->getOffset()) return refresh();
    performEdit(new MOffsetCommand(audioEvent, context, offset), infoOffsetText);
}

// The whole event moves so that its snap point lands on the typed time.
void PAudioInfoView::snapEdited() {
    MEditContext* context = getEventContext();
    const double delta = snapValue->getTime().getValueIn(TTimeDomain::secondsDomain) - globalSnap();
    const double start = context->toLocal(context->getStart(audioEvent) + delta);
    if (start == audioEvent->getStart()) return refresh();
    performEdit(new MMoveInsideCommand(audioEvent, getNode(), start, audioEvent->getPriority()), infoMoveText);
}

// While the box drags, each value is set at once outside the history; the drag's end
// (or a typed value) puts the first volume back and records the change as one step.
void PAudioInfoView::volumeEdited() {
    const float gain = volumeValue->getGain();
    if (volumeValue->isUserEditLocked()) {
        if (!savedVolume) savedVolume = audioEvent->getVolume();
        executeEdit(new MAudioVolumeCommand(audioEvent, getNode(), gain));
        return;
    }
    if (savedVolume) {
        audioEvent->setVolume(*savedVolume);
        savedVolume.reset();
    }
    if (gain == audioEvent->getVolume()) return;
    performEdit(new MAudioVolumeCommand(audioEvent, getNode(), gain), infoVolumeText);
}

void PAudioInfoView::fadeEdited(bool fadeIn) {
    MRelativeTimeValue* value = fadeIn ? fadeInValue : fadeOutValue;
    const double current = fadeIn ? audioEvent->getFadeInLength() : audioEvent->getFadeOutLength();
    const double length = std::clamp(value->getOffset(), 0.0, std::max(0.0, audioEvent->getLength()));
    if (length == current) return refresh();
    if (fadeIn)
        performEdit(new MFadeInLengthCommand(audioEvent, getNode(), length), infoFadeInText);
    else
        performEdit(new MFadeOutLengthCommand(audioEvent, getNode(), length), infoFadeOutText);
}

void PAudioInfoView::muteEdited() {
    executeEdit(new MMuteCommand(audioEvent, getNode(), muteValue->getValue() == 1));
}

void PAudioInfoView::lockEdited() {
    const auto mask = static_cast<std::uint16_t>(lockValue->getValue());
    if (mask == MEditLockCommand::lockMaskOf(audioEvent)) return;
    performEdit(new MEditLockCommand(audioEvent, getNode(), mask), mask ? infoLockText : infoUnlockText);
}
