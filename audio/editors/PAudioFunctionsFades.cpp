// The fade functions of PAudioFunctions: the fade and crossfade editors,
// curves sent back by them, fades fitted to a range, and removing fades.

#include "audio/InterpolatorClone.h"
#include "audio/MAudioEvent.h"
#include "audio/MCrossFade.h"
#include "audio/MCrossFadeCommand.h"
#include "audio/MCrossfadeCurveCommand.h"
#include "audio/MFadeCurveCommand.h"
#include "audio/MFadeLengthCommand.h"
#include "audio/MFadeRemoveCommand.h"
#include "audio/editors/PAEventDrawer.h"
#include "audio/editors/PAudioFunctions.h"
#include "audio/editors/PFadeEditorLink.h"
#include "collect/CmArray.h"
#include "collect/CmIterator.h"
#include "collect/FClassRegistry.h"
#include "collect/UTranslationRecord.h"
#include "engine/MCommandBatch.h"
#include "engine/MEditContext.h"
#include "engine/MInterpolator.h"
#include "engine/MMacroCommand.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "timeedit/MTimeView.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTrackView.h"

#include <algorithm>

namespace {

UTranslationRecord fadesAlertRecord { PAudioFunctions::noFadesText };
UTranslationRecord adjustFadesRecord { PAudioFunctions::adjustFadesTitle };
UTranslationRecord removeFadesRecord { PAudioFunctions::removeFadesTitle };

// The column of a global time in the view.
int fadeColumnIn(MTimeView* view, double global) {
    if (auto* lane = dynamic_cast<PTrackView*>(view)) return lane->columnOf(global);
    std::int32_t column = 0;
    view->timeToPixel(TTime(TTimeDomain(), global), column);
    return column;
}

PFadeEditorLink* editorLinkOf(UWindow* window) {
    return dynamic_cast<PFadeEditorLink*>(window);
}

std::vector<UWindow*> openEditorWindows(const char* className) {
    std::vector<UWindow*> windows;
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return windows;
    CmArray found;
    desktop->collectWindows(className, &found);
    for (auto walk = found.createIterator(); !walk->isDone();)
        if (auto* window = dynamic_cast<UWindow*>(walk->next()); window && editorLinkOf(window))
            windows.push_back(window);
    return windows;
}

// A new editor window of the class showing the event, owned by the owner; null when the class is missing.
UWindow* makeFadeEditor(const char* className, MAudioEvent* event, MContext* context, int kind, UWindow* owner) {
    CmObject* made = FClassRegistry::newInstance(className);
    auto* window = dynamic_cast<UWindow*>(made);
    PFadeEditorLink* link = editorLinkOf(window);
    if (!link) {
        if (made) made->release();
        return nullptr;
    }
    link->editEvent(event, context, kind);
    if (owner) owner->addOwnedWindow(window);
    window->show();
    return window;
}

bool holdsTarget(const PEventTargetList& targets, const MAudioEvent* event) {
    return std::any_of(targets.begin(), targets.end(),
                       [event](const PEventTarget& t) { return t.getEvent() == event; });
}

bool sameFadeCurve(const MInterpolator* present, const MInterpolator* copy) {
    return present && present->getMinX() == copy->getMinX() && present->getMaxX() == copy->getMaxX() &&
           present->getMinY() == copy->getMinY() && present->getMaxY() == copy->getMaxY() && present->isEqual(copy);
}

void fitToFrameOf(MInterpolator* curve, const MInterpolator* present) {
    if (present) curve->setRangesFrom(present);
}

}  // namespace

// ---- Editors --------------------------------------------------------------------------------

UWindow* PAudioFunctions::openFadeEditorFor(MAudioEvent* event, MContext* context, int kind, UWindow* owner,
                                            const std::vector<UWindow*>& openEditors) {
    for (UWindow* window : openEditors)
        if (PFadeEditorLink* link = editorLinkOf(window);
            link && link->getEditedEvent() == event && link->getFadeKind() == kind) {
            window->activate();
            return nullptr;
        }
    for (UWindow* window : openEditors)
        if (PFadeEditorLink* link = editorLinkOf(window); link && link->getFadeKind() == kind) {
            link->editEvent(event, context, kind);
            window->activate();
            return nullptr;
        }
    return makeFadeEditor(fadeEditorClass, event, context, kind, owner);
}

void PAudioFunctions::openCrossFadeEditor(MAudioEvent* left, MContext* context, UWindow* owner) {
    const std::vector<UWindow*> open = openEditorWindows(crossFadeEditorClass);
    if (!open.empty()) {
        if (editorLinkOf(open.front())->getEditedEvent() != left)
            editorLinkOf(open.front())->editEvent(left, context, 0);
        open.front()->activate();
        return;
    }
    makeFadeEditor(crossFadeEditorClass, left, context, 0, owner);
}

bool PAudioFunctions::openFadeEditors(GAction*, bool, bool query) {
    PEventTargetList targets;
    if (!collectTargets(targets, query, true)) return false;
    if (query) return true;
    const std::vector<UWindow*> open = openEditorWindows(fadeEditorClass);
    UWindow* owner = editorWindow();
    UWindow* madeIn = nullptr;
    UWindow* madeOut = nullptr;
    bool foundIn = false;
    bool foundOut = false;
    for (const PEventTarget& target : targets) {
        MAudioEvent* event = target.getEvent();
        if (!foundIn && event->getFadeInLength() > 0.0) {
            foundIn = true;
            madeIn = openFadeEditorFor(event, target.getContext(), fadeInKind, owner, open);
        }
        if (!foundOut && event->getFadeOutLength() > 0.0) {
            foundOut = true;
            madeOut = openFadeEditorFor(event, target.getContext(), fadeOutKind, owner, open);
        }
        if (foundIn && foundOut) break;
    }
    if (!foundIn && !foundOut) UAlert::show(getTranslatedString(&fadesAlertRecord));
    if (madeIn && madeOut && UDesktop::get()) {
        CmArray both;
        both.add(madeIn);
        both.add(madeOut);
        UDesktop::get()->cascadeOwnedWindows(&both, nullptr);
    }
    return true;
}

// The double-click of a lane: the crossfade editor over a crossfade, a fade editor above a fade's curve.
bool PAudioFunctions::openFadeEditorAt(MAudioEvent* event, const UPoint& point, bool query) {
    MEditContext* context = view ? view->getContext() : nullptr;
    if (!event || !context) return false;
    MAudioEvent* left = event->getLeftEvent();
    MAudioEvent* partner = event->getCrossFadePartner();
    if (event->getFadeInLength() <= 0.0 && event->getFadeOutLength() <= 0.0 && !left && !partner) return false;
    if (context->getEvent() && context->getEvent()->isLocked()) return false;
    URect box;
    if (!view->getObjectRect(event, box)) return false;
    box.inset(2);
    const double volume = std::min<double>(event->getVolume(), 1.0);
    const double height = volume * box.getHeight();
    const double areaTop = box.bottom - height;
    auto aboveCurve = [&](int x0, int x1, const MInterpolator* curve) {
        FSharedHolder<MInterpolator> shape(PAEventDrawer::makeFadeCurve(x0, x1, height, curve));
        return shape && areaTop + height - shape->getValue(point.x) > point.y;
    };
    const double fadeInEnd = left ? context->getEnd(left) : context->eventToGlobal(event, event->getFadeInLength());
    const int fadeInX = fadeColumnIn(view, fadeInEnd);
    if (point.x <= fadeInX) {
        if (left) {
            if (!query) openCrossFadeEditor(left, context, view->getWindow());
            return true;
        }
        if (!aboveCurve(fadeColumnIn(view, context->getStart(event)), fadeInX, event->getFadeInCurve())) return false;
        if (!query)
            openFadeEditorFor(event, context, fadeInKind, view->getWindow(), openEditorWindows(fadeEditorClass));
        return true;
    }
    const double fadeOutStart =
        partner ? context->getStart(partner) : context->globalBeforeEnd(event, event->getFadeOutLength());
    const int fadeOutX = fadeColumnIn(view, fadeOutStart);
    if (point.x < fadeOutX) return false;
    if (partner) {
        if (!query) openCrossFadeEditor(event, context, view->getWindow());
        return true;
    }
    if (!aboveCurve(fadeOutX, fadeColumnIn(view, context->getEnd(event)), event->getFadeOutCurve())) return false;
    if (!query) openFadeEditorFor(event, context, fadeOutKind, view->getWindow(), openEditorWindows(fadeEditorClass));
    return true;
}

// ---- Curves from the editors ----------------------------------------------------------------

PEventTargetList PAudioFunctions::keptCrossfadeTargets(const PEventTargetList& targets) const {
    PEventTargetList kept;
    for (const PEventTarget& target : targets) {
        MAudioEvent* event = target.getEvent();
        if (!event->hasCrossFade() || event->hasFlag(MEvent::lockedForOthersFlag)) continue;
        // An event that also ends a kept crossfade stays only when its own partner was selected too.
        if (MAudioEvent* left = event->getLeftEvent();
            left && holdsTarget(kept, left) && !holdsTarget(targets, event->getCrossFadePartner()))
            continue;
        kept.push_back(target);
    }
    return kept;
}

bool PAudioFunctions::applyFadeCurve(GAction* action, bool perform, bool query, bool crossfadeMode) {
    auto* sent = action ? dynamic_cast<MAudioEvent*>(action->getObjectAttribute(eventAttribute)) : nullptr;
    if (!sent) return false;
    if (query) return true;
    auto* curve = dynamic_cast<MInterpolator*>(action->getObjectAttribute(curveAttribute));
    auto* leftCurve = dynamic_cast<MInterpolator*>(action->getObjectAttribute(leftCurveAttribute));
    auto* rightCurve = dynamic_cast<MInterpolator*>(action->getObjectAttribute(rightCurveAttribute));
    if (crossfadeMode ? !(leftCurve && rightCurve) : !curve) return false;
    const bool fadeOut = !crossfadeMode && action->getIntAttribute(fadeOutAttribute) == 1;
    PEventTargetList targets;
    collectTargets(targets, false, true);
    PEventTargetList kept;
    if (crossfadeMode) {
        kept = keptCrossfadeTargets(targets);
    } else {
        for (const PEventTarget& target : targets)
            if (!target.getEvent()->hasFlag(MEvent::lockedForOthersFlag) &&
                (fadeOut ? target.getEvent()->getFadeOut() != nullptr : target.getEvent()->getFadeIn() != nullptr))
                kept.push_back(target);
    }
    if (!holdsTarget(kept, sent)) kept = { PEventTarget(sent, contextFor(sent)) };
    MRoot* root = view && view->getContext() ? view->getContext()->getRoot() : nullptr;
    MCommandBatch batch(root, nullptr, false);
    if (crossfadeMode && action->getObjectAttribute(lengthAttribute))
        applyCrossfadeLength(action, false, false, batch.getMacro());
    for (const PEventTarget& target : kept) {
        MAudioEvent* event = target.getEvent();
        if (crossfadeMode) {
            MCrossFade* crossFade = event->getCrossFade();
            if (!crossFade) continue;
            FSharedHolder<MInterpolator> left(cloneOf(leftCurve));
            FSharedHolder<MInterpolator> right(cloneOf(rightCurve));
            // The editors shape curves over 0..100 both ways: each is fitted to the frame of
            // the curve it replaces, whose values the crossfade renders as gains.
            fitToFrameOf(left.get(), crossFade->getLeftCurve());
            fitToFrameOf(right.get(), crossFade->getRightCurve());
            if (sameFadeCurve(crossFade->getLeftCurve(), left.get()) &&
                sameFadeCurve(crossFade->getRightCurve(), right.get()))
                continue;
            left->update();
            right->update();
            // The command takes the copies over.
            batch.addCommand(new MCrossfadeCurveCommand(event, left.take(), right.take()));
            continue;
        }
        FSharedHolder<MInterpolator> copy(cloneOf(curve));
        fitToFrameOf(copy.get(), fadeOut ? event->getFadeOutCurve() : event->getFadeInCurve());
        if (sameFadeCurve(fadeOut ? event->getFadeOutCurve() : event->getFadeInCurve(), copy.get())) continue;
        copy->update();
        if (fadeOut)
            batch.addCommand(new MFadeOutCurveCommand(event, copy.take()));
        else
            batch.addCommand(new MFadeInCurveCommand(event, copy.take()));
    }
    finishBatch(batch, action, perform, action->getTitle().getChars());
    return true;
}

// ---- Fades fitted to a range ----------------------------------------------------------------

bool PAudioFunctions::adjustFadesToRange(GAction* action, bool perform, bool query) {
    GSelection* selection = view ? view->getSelection() : nullptr;
    if (!selection || selection->getKind() != GSelection::rangeKind || selection->getCount() < 2) return false;
    PEventTargetList targets;
    if (!collectTargets(targets, query, true)) return false;
    if (query) return true;
    const std::vector<UWindow*> open = openEditorWindows(fadeEditorClass);
    MCommandBatch batch(view->getContext()->getRoot(), nullptr, false);
    const double rs = rangeStart;
    const double re = rangeEnd;
    for (const PEventTarget& target : targets) {
        MAudioEvent* event = target.getEvent();
        MContext* context = target.getContext();
        const double s = context->getStart(event);
        const double e = context->getEnd(event);
        if (e < rs || s > re) continue;
        double fadeIn = -1.0;
        double fadeOut = -1.0;
        if (rs > s && re < e) {
            fadeIn = context->globalToEvent(event, rs);
            fadeOut = context->distanceToEnd(event, re);
        } else if (rs <= s && s <= re) {
            if (rs <= e && e <= re) continue;
            fadeIn = context->globalToEvent(event, re);
        } else if (rs <= e && e <= re) {
            fadeOut = context->distanceToEnd(event, rs);
        }
        MDataNode* node = context->getNode();
        if (fadeIn >= 0.0 && fadeIn == event->getFadeInLength())
            openFadeEditorFor(event, context, fadeInKind, editorWindow(), open);
        else if (fadeIn >= 0.0)
            batch.addCommand(new MFadeInLengthCommand(event, node, fadeIn));
        if (fadeOut >= 0.0 && fadeOut == event->getFadeOutLength())
            openFadeEditorFor(event, context, fadeOutKind, editorWindow(), open);
        else if (fadeOut >= 0.0)
            batch.addCommand(new MFadeOutLengthCommand(event, node, fadeOut));
    }
    finishBatch(batch, action, perform, getTranslatedString(&adjustFadesRecord));
    return true;
}

// ---- Removing fades -------------------------------------------------------------------------

bool PAudioFunctions::removeFades(GAction* action, bool perform, bool query) {
    GSelection* selection = view ? view->getSelection() : nullptr;
    if (!selection || !view->getContext()) return false;
    bool ranged = false;
    double rs = 0.0;
    double re = 0.0;
    if (auto* range = dynamic_cast<PRangeSelection*>(selection))
        if (auto* owner = dynamic_cast<MTimeView*>(range->getView()); owner && owner->getContext()) {
            TTime first;
            TTime second;
            owner->getContext()->toGlobalTime(range->getStart(), first);
            owner->getContext()->toGlobalTime(range->getEnd(), second);
            rs = first.getValue();
            re = second.getValue();
            ranged = true;
        }
    auto meets = [&](double from, double to) { return !ranged || (to >= rs && from <= re); };
    MCommandBatch batch(view->getContext()->getRoot(), nullptr, false);
    std::vector<std::pair<MAudioEvent*, MEditContext*>> pending;
    // A left event walked before its right event already has its removal.
    std::vector<MAudioEvent*> removed;
    for (auto walk = selection->createIterator(); !walk->isDone();) {
        auto* event = dynamic_cast<MAudioEvent*>(walk->next());
        if (!event || event->hasFlag(MEvent::lockedForOthersFlag)) continue;
        MEditContext* context = contextFor(event);
        if (!context) continue;
        const double start = context->getStart(event);
        const double end = context->getEnd(event);
        if (event->getFadeIn() && meets(start, context->eventToGlobal(event, event->getFadeInLength()))) {
            if (query) return true;
            batch.addCommand(new MFadeInRemoveCommand(event));
        }
        if (event->getFadeOut() && meets(context->globalBeforeEnd(event, event->getFadeOutLength()), end)) {
            if (query) return true;
            batch.addCommand(new MFadeOutRemoveCommand(event));
        }
        if (MAudioEvent* partner = event->getCrossFadePartner()) {
            std::erase_if(pending, [event](const auto& entry) { return entry.first == event; });
            removed.push_back(event);
            if (meets(context->getStart(partner), end)) {
                if (query) return true;
                batch.addCommand(new MCrossFadeRemoveCommand(event, context->getNode()));
            }
        } else if (MAudioEvent* left = event->getLeftEvent()) {
            const bool known =
                std::find(removed.begin(), removed.end(), left) != removed.end() ||
                std::any_of(pending.begin(), pending.end(), [left](const auto& entry) { return entry.first == left; });
            if (!known) pending.emplace_back(left, context);
        }
    }
    for (const auto& [left, context] : pending) {
        MAudioEvent* partner = left->getCrossFadePartner();
        if (!partner || !meets(context->getStart(partner), context->getEnd(left))) continue;
        if (query) return true;
        batch.addCommand(new MCrossFadeRemoveCommand(left, context->getNode()));
    }
    if (query) return false;
    return finishBatch(batch, action, perform, getTranslatedString(&removeFadesRecord));
}
