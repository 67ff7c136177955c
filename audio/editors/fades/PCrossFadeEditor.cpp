#include "audio/editors/fades/PCrossFadeEditor.h"

#include "audio/InterpolatorClone.h"
#include "audio/MAudioEvent.h"
#include "audio/MCrossFade.h"
#include "audio/MCrossfadeCurveCommand.h"
#include "audio/PAudioClip.h"
#include "audio/editors/PAudioFunctions.h"
#include "audio/editors/fades/PClipInterpolatorView.h"
#include "audio/editors/fades/PCrossFadeEditView.h"
#include "audio/editors/fades/PCurveLink.h"
#include "audio/editors/fades/PFadeCurveEditor.h"
#include "audio/editors/fades/PFadeMixView.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MInterpolator.h"
#include "graphed/GAction.h"
#include "gui/application/UKeyCode.h"
#include "gui/application/UOnlineHelp.h"
#include "gui/controls/UHelpButton.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/windows/UModalDialog.h"
#include "gui/windows/UPostedClose.h"
#include "transport/TTime.h"
#include "transport/TTimeDomainValue.h"

#include <cmath>
#include <string>

TARVEX_DEFINE_CLASS(PCrossFadeEditor, UDialog, 0)

namespace {

UTranslationRecord xfTitleRecord { PCrossFadeEditor::titleText };
UTranslationRecord xfApplyTitleRecord { PCrossFadeEditor::applyTitle };
UTranslationRecord xfOkRecord { "OK" };
UTranslationRecord xfCancelRecord { "Cancel" };
UTranslationRecord xfApplyRecord { "Apply" };
UTranslationRecord xfRestoreRecord { "Restore" };

// The non-modal dialogs' style, as the alerts have it.
constexpr std::uint32_t xfDialogStyle { 0x20F2 };

int xfMetric(const UView* view, int index, int fallback) {
    const UScheme* scheme = view->getScheme();
    return scheme ? scheme->getMetric(index) : fallback;
}

URect xfInitialFrame() {
    const UScheme* scheme = UScheme::getCurrent();
    const int b = scheme ? scheme->getMetric(UModalDialog::marginMetric) : 6;
    return URect(80, 80, 634 + 2 * b, 480);
}

bool xfNodeHolds(MDataNode* node, const MEvent* event) {
    for (int i = 0; i < node->getEventCount(); ++i)
        if (node->getEventAt(i) == event) return true;
    return false;
}

}  // namespace

PCrossFadeEditor::PCrossFadeEditor() : UDialog(xfInitialFrame(), xfDialogStyle, "") {
}

PCrossFadeEditor::PCrossFadeEditor(MAudioEvent* leftEvent, MContext* given, TTimeDomainValue* format)
    : UDialog(xfInitialFrame(), xfDialogStyle, "") {
    if (format) {
        format->retain();
        formatValue.reset(format);
        format->addDependent(this);
    }
    build(leftEvent, given);
}

PCrossFadeEditor::~PCrossFadeEditor() {
    detach();
    if (formatValue) formatValue->removeDependent(this);
}

void PCrossFadeEditor::editEvent(MAudioEvent* leftEvent, MContext* given, int) {
    if (!view && !event) {
        build(leftEvent, given);
        return;
    }
    setEvent(leftEvent, given);
}

MCrossFade* PCrossFadeEditor::crossFade() const {
    return event ? event->getCrossFade() : nullptr;
}

void PCrossFadeEditor::build(MAudioEvent* leftEvent, MContext* given) {
    event = leftEvent;
    follow(given);
    partner = event ? event->getCrossFadePartner() : nullptr;
    if (!crossFade() || !partner) return;
    showTitle();
    FSharedHolder<PCurveLink> edited(editCopyOfCurves());
    restoreCopy.reset(static_cast<PCurveLink*>(edited->clone()));
    view = new PCrossFadeEditView(edited.get(), event->getClip(), partner->getClip(), false);
    if (UValue* length = view->getLengthValue()) length->setClient(this, lengthTag);
    layOut();
    syncViews(false);
}

void PCrossFadeEditor::follow(MContext* newContext) {
    if (!newContext || !newContext->getNode()) return;
    newContext->retain();
    context.reset(newContext);
    newContext->getNode()->addDependent(this);
}

void PCrossFadeEditor::detach() {
    if (context && context->getNode()) context->getNode()->removeDependent(this);
    context.reset();
    restoreCopy.reset();
}

void PCrossFadeEditor::showTitle() {
    std::string title = getTranslatedString(&xfTitleRecord);
    if (const CmText* name = event->getName()) title += name->getChars();
    title += titleArrow;
    if (const CmText* name = partner->getName()) title += name->getChars();
    setTitle(title.c_str());
}

PCurveLink* PCrossFadeEditor::editCopyOfCurves() const {
    MCrossFade* fade = crossFade();
    MInterpolator* left = cloneOf(fade->getLeftCurve());
    MInterpolator* right = cloneOf(fade->getRightCurve());
    for (MInterpolator* curve : { left, right })
        if (curve) curve->setRanges(0.0, editFrame, 0.0, editFrame);
    return new PCurveLink(left, right);
}

void PCrossFadeEditor::layOut() {
    const int b = xfMetric(this, UModalDialog::marginMetric, 6);
    const int w = xfMetric(this, UModalDialog::buttonWidthMetric, 80);
    const int h = xfMetric(this, UModalDialog::buttonHeightMetric, 23);
    const URect area = view->getFrame();
    view->setFrame(URect(b, b, b + area.getWidth(), b + area.getHeight()), false);
    addSubview(view);
    const int right = view->getFrame().right;
    const int top = view->getFrame().bottom + b;
    int x = b;
    if (UOnlineHelp::isAvailable()) {
        addSubview(new UHelpButton(URect(x, top, x + w, top + h), 0, nullptr, helpTopic));
        x += w + b;
    }
    auto* restore = new UTextButton(URect(x, top, x + w, top + h), 0, nullptr, getTranslatedString(&xfRestoreRecord));
    restore->setClient(this, restoreTag);
    addSubview(restore);
    x = right;
    for (auto [record, tag] : { std::pair { &xfApplyRecord, applyTag }, std::pair { &xfCancelRecord, cancelTag },
                                std::pair { &xfOkRecord, okTag } }) {
        auto* button = new UTextButton(URect(x - w, top, x, top + h), 0, nullptr, getTranslatedString(record));
        button->setClient(this, tag);
        if (tag == okTag) button->setDefault(true);
        addSubview(button);
        x -= w + b;
    }
    // The size of the client area: the caption and the borders come on top of it.
    setSize(UPoint(right + b, top + h + b));
}

void PCrossFadeEditor::syncViews(bool redraw) {
    MCrossFade* fade = crossFade();
    if (!view || !partner) return;
    const double length = fade && context ? fade->getLength(context.get()) : 0.0;
    if (formatValue) view->setLengthDomain(formatValue->getValue(), false);
    view->setLength(length);
    bool changed = false;
    auto setRange = [&](PClipInterpolatorView* viewer, double startSeconds) {
        PAudioClip* clip = viewer->getClip();
        const double rate = clip ? clip->getSampleRate() : 0.0;
        const auto start = static_cast<std::int64_t>(std::llround(startSeconds * rate));
        const auto frames = static_cast<std::int64_t>(length * rate);
        if (viewer->getStart() != start) {
            viewer->setStart(start);
            changed = true;
        }
        if (viewer->getLength() != frames) {
            viewer->setLength(frames);
            changed = true;
        }
    };
    setRange(view->getLeftEditor()->getClipView(), fade && context ? fade->getStart(context.get()) : 0.0);
    setRange(view->getRightEditor()->getClipView(), fade && context ? fade->getRightOffset(context.get()) : 0.0);
    if (!redraw || !changed) return;
    view->getMixView()->invalidate();
    if (FDependencies* table = FDependencies::getGlobal()) table->flushDeferred(nullptr);
    redrawRect(URect(getWidth(), getHeight()));
}

void PCrossFadeEditor::setEvent(MAudioEvent* leftEvent, MContext* given) {
    if (leftEvent == event) return;
    detach();
    event = leftEvent;
    appliedByMe = false;
    lengthChanged = false;
    follow(given);
    partner = event ? event->getCrossFadePartner() : nullptr;
    if (!crossFade() || !partner) return;
    if (!view) {
        build(leftEvent, given);
        return;
    }
    showTitle();
    FSharedHolder<PCurveLink> edited(editCopyOfCurves());
    restoreCopy.reset(static_cast<PCurveLink*>(edited->clone()));
    view->setClips(edited.get(), event->getClip(), partner->getClip());
    syncViews(true);
}

// ---- Notifications ---------------------------------------------------------------------------

void PCrossFadeEditor::update(CmObject* sender, FChangeMessage message) {
    if (formatValue && sender == formatValue.get()) {
        if (view) view->setLengthDomain(formatValue->getValue(), false);
        return;
    }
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

void PCrossFadeEditor::nodeChanged() {
    if (appliedByMe) {
        appliedByMe = false;
        return;
    }
    MDataNode* node = context->getNode();
    if (!node->isModified() || !event) return;
    if (!xfNodeHolds(node, event) || !partner || !xfNodeHolds(node, partner) || !event->getCrossFade()) {
        UPostedClose::post(this);
        return;
    }
    double from = 0.0;
    double to = 0.0;
    if (!node->getRange(from, to)) return;
    auto overlaps = [&](const MEvent* e) { return e->getStart() <= to && e->getStart() + e->getLength() >= from; };
    if (overlaps(event) || overlaps(partner)) syncViews(true);
}

bool PCrossFadeEditor::keyDown(const UKeyCode& key) {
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

void PCrossFadeEditor::valueChanged(std::int32_t tag) {
    const bool playing = view && view->isPreviewPlaying();
    switch (tag) {
    case okTag:
        if (playing) break;
        apply();
        close();
        break;
    case cancelTag:
        if (!playing) close();
        break;
    case restoreTag:
        if (view && restoreCopy) {
            FSharedHolder<PCurveLink> copy(static_cast<PCurveLink*>(restoreCopy->clone()));
            // A direct copy holds its members itself; the view needs them linked.
            FSharedHolder<PCurveLink> linked(
                new PCurveLink(cloneOf(copy->getLeftCurve()), cloneOf(copy->getRightCurve())));
            view->setClips(linked.get(), event->getClip(), partner->getClip());
            syncViews(true);
            lengthChanged = false;
        }
        break;
    case applyTag: apply(); break;
    case lengthTag: lengthChanged = true; break;
    default: break;
    }
}

// ---- Applying --------------------------------------------------------------------------------

bool PCrossFadeEditor::applyThroughOwner() {
    UWindow* owner = getOwnerWindow();
    if (!owner || !view) return false;
    PCurveLink* pair = view->getLink();
    FSharedHolder<GAction> action(
        new GAction(PAudioFunctions::audioCategory, PAudioFunctions::applyCrossfadeCurvesName));
    action->setTitle(getTranslatedString(&xfApplyTitleRecord));
    action->addObjectAttribute(PAudioFunctions::leftCurveAttribute, pair->getLeftCurve(), false);
    action->addObjectAttribute(PAudioFunctions::rightCurveAttribute, pair->getRightCurve(), false);
    action->addObjectAttribute(PAudioFunctions::eventAttribute, event, false);
    if (lengthChanged)
        action->addObjectAttribute(PAudioFunctions::lengthAttribute,
                                   new TTime(TTimeDomain::secondsDomain, view->getLength()), true);
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    if (owner->handleMessage(&message) == 0) return false;
    lengthChanged = false;
    appliedByMe = true;
    return true;
}

void PCrossFadeEditor::apply() {
    MCrossFade* fade = crossFade();
    if (!fade || !view || !fade->getLeftCurve() || !fade->getRightCurve()) return;
    if (applyThroughOwner()) return;
    PCurveLink* pair = view->getLink();
    FSharedHolder<MInterpolator> left(cloneOf(pair->getLeftCurve()));
    FSharedHolder<MInterpolator> right(cloneOf(pair->getRightCurve()));
    left->setRangesFrom(fade->getLeftCurve());
    right->setRangesFrom(fade->getRightCurve());
    if (left->isEqual(fade->getLeftCurve()) && right->isEqual(fade->getRightCurve())) return;
    left->update();
    right->update();
    auto* command = new MCrossfadeCurveCommand(event, left.take(), right.take());
    appliedByMe = true;
    command->perform(getTranslatedString(&xfApplyTitleRecord), context ? context->getRoot() : nullptr);
    command->release();
}
