#include "audio/editors/fades/PFadeEditor.h"

#include "audio/InterpolatorClone.h"
#include "audio/MAudioEvent.h"
#include "audio/MFade.h"
#include "audio/MFadeCurveCommand.h"
#include "audio/MFadeIn.h"
#include "audio/MFadeOut.h"
#include "audio/PAudioClip.h"
#include "audio/editors/PAudioFunctions.h"
#include "audio/editors/fades/PClipInterpolatorView.h"
#include "audio/editors/fades/PFadeCurveEditor.h"
#include "audio/editors/fades/PFadeEditView.h"
#include "collect/CmArray.h"
#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MInterpolator.h"
#include "graphed/GAction.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/application/UOnlineHelp.h"
#include "gui/controls/UHelpButton.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UModalDialog.h"
#include "gui/windows/UPostedClose.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"

#include <algorithm>
#include <string>

TARVEX_DEFINE_CLASS(PFadeEditor, UDialog, 0)

namespace {

UTranslationRecord fadeInTitleRecord { PFadeEditor::fadeInTitle };
UTranslationRecord fadeOutTitleRecord { PFadeEditor::fadeOutTitle };
UTranslationRecord feApplyTitleRecord { PFadeEditor::applyTitle };
UTranslationRecord feOkRecord { "OK" };
UTranslationRecord feCancelRecord { "Cancel" };
UTranslationRecord feApplyRecord { "Apply" };

const URect feInitialFrame { 200, 200, 350, 400 };
// The non-modal dialogs' style, as the alerts have it.
constexpr std::uint32_t feDialogStyle { 0x20F2 };

int feMetricOf(const UView* view, int index, int fallback) {
    const UScheme* scheme = view->getScheme();
    return scheme ? scheme->getMetric(index) : fallback;
}

// Frames of the clip's own samples for a time in the clip's domain.
std::int64_t feClipFrames(const PAudioClip* clip, double value) {
    const TTimeDomain samples(TTimeDomain::samples, clip->getSampleRate());
    return static_cast<std::int64_t>(TTime(clip->getTimeDomain(), value).getValueIn(samples));
}

bool feNodeHolds(MDataNode* node, const MEvent* event) {
    for (int i = 0; i < node->getEventCount(); ++i)
        if (node->getEventAt(i) == event) return true;
    return false;
}

}  // namespace

PFadeEditor::PFadeEditor() : UDialog(feInitialFrame, feDialogStyle, "") {
}

PFadeEditor::PFadeEditor(MAudioEvent* shown, MContext* given, int kind)
    : UDialog(feInitialFrame, feDialogStyle, ""), kind(kind) {
    build(shown, given);
}

PFadeEditor::~PFadeEditor() {
    detach();
    curve.setPreset(nullptr);
}

void PFadeEditor::editEvent(MAudioEvent* shown, MContext* given, int newKind) {
    if (view == nullptr && event == nullptr) {
        kind = newKind;
        build(shown, given);
        return;
    }
    setEvent(shown, given);
}

void PFadeEditor::build(MAudioEvent* shown, MContext* given) {
    closeOtherEditorsOfKind();
    event = shown;
    if (!event) return;
    showTitle();
    if (!fadeOf(event)) return;
    follow(given);
    FSharedHolder<MInterpolator> edited(editCopyOfFade());
    curve.assign(edited.get(), this);
    restoreCopy.reset(cloneOf(edited.get()));
    view = new PFadeEditView(event->getClip(), edited.get(),
                             kind == fadeInKind ? PFadeEditView::fadeInKind : PFadeEditView::fadeOutKind, true);
    view->setMinPointCount(2);
    view->setShowDry(true);
    view->addRestoreButton(this, restoreTag);
    view->addAsDefaultButton(this, asDefaultTag);
    syncRange();
    layOut();
}

void PFadeEditor::closeOtherEditorsOfKind() {
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return;
    CmArray found;
    desktop->collectWindows(getClassName(), &found);
    std::vector<PFadeEditor*> others;
    for (auto walk = found.createIterator(); !walk->isDone();)
        if (auto* other = dynamic_cast<PFadeEditor*>(walk->next()); other && other != this && other->kind == kind)
            others.push_back(other);
    for (PFadeEditor* other : others) other->close();
}

void PFadeEditor::showTitle() {
    std::string title = getTranslatedString(kind == fadeInKind ? &fadeInTitleRecord : &fadeOutTitleRecord);
    if (const CmText* name = event ? event->getName() : nullptr) title += name->getChars();
    setTitle(title.c_str());
}

MFade* PFadeEditor::fadeOf(const MAudioEvent* of) const {
    if (!of) return nullptr;
    return kind == fadeInKind ? static_cast<MFade*>(of->getFadeIn()) : static_cast<MFade*>(of->getFadeOut());
}

MInterpolator* PFadeEditor::editCopyOfFade() const {
    MFade* fade = fadeOf(event);
    MInterpolator* copy = fade ? cloneOf(fade->getCurve()) : nullptr;
    if (copy) copy->setRanges(0.0, editFrame, 0.0, editFrame);
    return copy;
}

MInterpolator* PFadeEditor::getCurve() const {
    return dynamic_cast<MInterpolator*>(curve.getPreset());
}

void PFadeEditor::follow(MContext* newContext) {
    if (!newContext || !newContext->getNode()) return;
    context.reset(newContext);
    newContext->retain();
    newContext->getNode()->addDependent(this);
}

void PFadeEditor::detach() {
    if (context && context->getNode()) context->getNode()->removeDependent(this);
    context.reset();
    restoreCopy.reset();
}

void PFadeEditor::syncRange() {
    MFade* fade = fadeOf(event);
    PAudioClip* clip = event ? event->getClip() : nullptr;
    if (!fade || !clip || !view) return;
    view->setStart(feClipFrames(clip, fade->getStart(event)));
    view->setLength(feClipFrames(clip, fade->getLength()));
}

void PFadeEditor::layOut() {
    const int b = feMetricOf(this, UModalDialog::marginMetric, 6);
    const int w = feMetricOf(this, UModalDialog::buttonWidthMetric, 80);
    const int h = feMetricOf(this, UModalDialog::buttonHeightMetric, 23);
    const URect area = view->getFrame();
    view->setFrame(URect(b, b, b + area.getWidth(), b + area.getHeight()), false);
    addSubview(view);
    const int right = view->getFrame().right;
    const int top = view->getFrame().bottom + b;
    if (UOnlineHelp::isAvailable())
        addSubview(
            new UHelpButton(URect(b, top, b + w, top + h), 0, nullptr, kind == fadeInKind ? fadeInHelp : fadeOutHelp));
    int x = right;
    for (auto [record, tag] : { std::pair { &feApplyRecord, applyTag }, std::pair { &feCancelRecord, cancelTag },
                                std::pair { &feOkRecord, okTag } }) {
        auto* button = new UTextButton(URect(x - w, top, x, top + h), 0, nullptr, getTranslatedString(record));
        button->setClient(this, tag);
        addSubview(button);
        // The dialog opens with the focus on OK, so that Return applies rather than pressing the
        // first button of the view (Restore).
        if (tag == okTag) {
            button->setDefault(true);
            setFocusView(button);
            okButton = button;
        }
        x -= w + b;
    }
    // The size of the client area: the caption and the borders come on top of it.
    setSize(UPoint(right + b, top + h + b));
}

void PFadeEditor::setEvent(MAudioEvent* shown, MContext* given) {
    if (shown == event || !shown || !given) return;
    MFade* fade = fadeOf(shown);
    if (!fade) return;
    detach();
    event = shown;
    follow(given);
    showTitle();
    FSharedHolder<MInterpolator> edited(editCopyOfFade());
    if (view == nullptr) {
        build(shown, given);
        return;
    }
    restoreCopy.reset(cloneOf(edited.get()));
    curve.replacePreset(edited.get(), nullptr);
    view->getCurveEditor()->getClipView()->setClip(event->getClip());
    syncRange();
}

// ---- Notifications ---------------------------------------------------------------------------

void PFadeEditor::update(CmObject* sender, FChangeMessage message) {
    if (context && sender == context->getNode()) {
        nodeChanged();
        return;
    }
    if (auto* value = dynamic_cast<UValue*>(sender); value && message == UValue::valueChanged) {
        valueChanged(value->getTag());
        return;
    }
    UDialog::update(sender, message);
}

void PFadeEditor::nodeChanged() {
    MDataNode* node = context->getNode();
    if (!node->isModified() || !event) return;
    if (!feNodeHolds(node, event)) {
        UPostedClose::post(this);
        return;
    }
    double from = 0.0;
    double to = 0.0;
    if (!node->getRange(from, to)) return;
    if (event->getStart() > to || event->getStart() + event->getLength() < from) return;
    MFade* fade = fadeOf(event);
    if (fade && fade->getLength() != 0.0)
        syncRange();
    else
        UPostedClose::post(this);
}

bool PFadeEditor::keyDown(const UKeyCode& key) {
    if (key.getModifiers() == 0 && key.getCode() == UKeyCode::codeReturn) {
        valueChanged(okTag);
        return true;
    }
    if (key.getModifiers() == 0 && key.getCode() == UKeyCode::codeEscape) {
        valueChanged(cancelTag);
        return true;
    }
    return UDialog::keyDown(key);
}

void PFadeEditor::valueChanged(std::int32_t tag) {
    switch (tag) {
    case okTag:
        apply();
        close();
        break;
    case applyTag:
        apply();
        focusOk();
        break;
    case cancelTag: close(); break;
    case restoreTag:
        restore();
        focusOk();
        break;
    case asDefaultTag:
        storeAsDefault();
        focusOk();
        break;
    default: break;
    }
}

// A clicked push button takes the keys, and Return would press it again; in this dialog
// Return is OK whichever button was used last.
void PFadeEditor::focusOk() {
    if (!okButton) return;
    if (UController* controller = UController::get(); controller && isVisible())
        controller->focusView(okButton);
    else
        setFocusView(okButton);
}

void PFadeEditor::restore() {
    if (!restoreCopy || !getCurve()) return;
    FSharedHolder<MInterpolator> copy(cloneOf(restoreCopy.get()));
    curve.replacePreset(copy.get(), this);
}

void PFadeEditor::storeAsDefault() {
    if (!getCurve()) return;
    if (kind == fadeInKind)
        MFade::storeDefaultFadeInCurve(getCurve());
    else
        MFade::storeDefaultFadeOutCurve(getCurve());
}

// ---- Applying --------------------------------------------------------------------------------

bool PFadeEditor::applyThroughOwner() {
    UWindow* owner = getOwnerWindow();
    if (!owner) return false;
    FSharedHolder<GAction> action(new GAction(PAudioFunctions::audioCategory, PAudioFunctions::applyFadeCurveName));
    action->setTitle(getTranslatedString(&feApplyTitleRecord));
    action->addIntAttribute(kind == fadeInKind ? "Fade In" : PAudioFunctions::fadeOutAttribute, 1);
    action->addObjectAttribute(PAudioFunctions::curveAttribute, getCurve(), false);
    action->addObjectAttribute(PAudioFunctions::eventAttribute, event, false);
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    return owner->handleMessage(&message) != 0;
}

void PFadeEditor::apply() {
    MFade* fade = fadeOf(event);
    if (!fade || !getCurve() || !fade->getCurve()) return;
    if (applyThroughOwner()) return;
    const MInterpolator* present = fade->getCurve();
    FSharedHolder<MInterpolator> copy(cloneOf(getCurve()));
    const bool rescaled = copy->setRangesFrom(present);
    if (rescaled && copy->isEqual(present)) return;
    MRoot* root = context ? context->getRoot() : nullptr;
    copy->update();
    MCommand* command = kind == fadeInKind ? static_cast<MCommand*>(new MFadeInCurveCommand(event, copy.take()))
                                           : static_cast<MCommand*>(new MFadeOutCurveCommand(event, copy.take()));
    command->perform(getTranslatedString(&feApplyTitleRecord), root);
    command->release();
}
