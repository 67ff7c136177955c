#include "audio/editors/PVolumeManipulator.h"

#include "audio/MAudioEvent.h"
#include "audio/MAudioVolumeCommand.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MRoot.h"
#include "graphed/GViewer.h"
#include "gui/application/UController.h"
#include "gui/controls/UPressTracker.h"
#include "timeedit/MTimeView.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(PVolumeManipulator, GManipulator, 0)

namespace {

UTranslationRecord volumeTitle { PVolumeManipulator::undoTitle };

// The root may not be resized while the drag changes events outside the history;
// the mark goes on every way out.
class NotResizableScope {
public:
    explicit NotResizableScope(MRoot* root) : root(root) {
        if (root) root->setResizable(false);
    }
    ~NotResizableScope() {
        if (root) root->setResizable(true);
    }
    NotResizableScope(const NotResizableScope&) = delete;
    NotResizableScope& operator=(const NotResizableScope&) = delete;

private:
    MRoot* root { nullptr };
};

void setVolumeOutsideHistory(MAudioEvent* event, float volume) {
    FSharedHolder<MAudioVolumeCommand> command(new MAudioVolumeCommand(event, event->getParent(), volume));
    command->execute();
}

void paintOnce() {
    if (UController* controller = UController::get()) controller->flushPaint();
}

}  // namespace

PVolumeManipulator::PVolumeManipulator(GViewer* view, const UPoint& start) : GManipulator(view, start, nullptr) {
}

CmObject* PVolumeManipulator::clone() const {
    auto* copy = new PVolumeManipulator(view, start);
    copy->context = context;
    for (int index = 0; index < getEventCount(); ++index) {
        copy->events.add(events.at(index));
        copy->startVolumes.push_back(startVolumes[static_cast<std::size_t>(index)]);
    }
    copy->applied = applied;
    return copy;
}

void PVolumeManipulator::addEvent(MAudioEvent* event) {
    if (!event) return;
    events.add(event);
    startVolumes.push_back(event->getVolume());
}

MAudioEvent* PVolumeManipulator::getEvent(int index) const {
    return static_cast<MAudioEvent*>(events.at(index));
}

float PVolumeManipulator::getStartVolume(int index) const {
    return index >= 0 && index < getEventCount() ? startVolumes[static_cast<std::size_t>(index)] : 0.0f;
}

double PVolumeManipulator::upperLimit() {
    return std::pow(10.0, maximumDecibels / 20.0);
}

// A negative gain would invert the phase, so the quietest event stops the others at 0
// as the loudest stops them at +6 dB.
double PVolumeManipulator::limitDelta(double delta) const {
    const double limit = upperLimit();
    for (float start : startVolumes)
        if (start + delta > limit) delta -= start + delta - limit;
    for (float start : startVolumes)
        if (start >= 0.0f && start + delta < 0.0) delta = -start;
    return delta;
}

bool PVolumeManipulator::track() {
    MAudioEvent* first = getEvent(0);
    URect rect;
    if (!view || !first || !view->getObjectRect(first, rect)) return false;
    const int top = rect.top + rectInset;
    const int height = std::max(1, rect.bottom - rectInset - top);
    notifyPhase(start, phaseBegin, false);
    const double pressLevel = 1.0 - static_cast<double>(start.y - top) / height;
    auto* timeView = dynamic_cast<MTimeView*>(view);
    MEditContext* edit = timeView ? timeView->getContext() : nullptr;
    {
        NotResizableScope notResizable(edit ? edit->getRoot() : nullptr);
        if (getEventCount() == 1 && startVolumes.front() < 0.0f) {
            setVolumeOutsideHistory(first, 0.0f);
            startVolumes.front() = 0.0f;
        }
        UPressTracker tracker(view);
        while (tracker.waitAndPaint()) {
            const UPoint mouse = mousePoint();
            double delta = 1.0 - static_cast<double>(mouse.y - top) / height - pressLevel;
            if (delta == applied) continue;
            delta = limitDelta(delta);
            if (delta == applied) continue;
            apply(delta);
            paintOnce();
            notifyPhase(mouse, phaseMove, false);
        }
    }
    if (applied != 0.0) record();
    paintOnce();
    notifyPhase(mousePoint(), phaseEnd, false);
    return true;
}

void PVolumeManipulator::apply(double delta) {
    for (int index = 0; index < getEventCount(); ++index) {
        const double volume = std::max(0.0, getStartVolume(index) + delta);
        setVolumeOutsideHistory(getEvent(index), static_cast<float>(volume));
    }
    applied = delta;
}

// The events keep the dragged volumes; the one step swaps each back to where it started.
void PVolumeManipulator::record() {
    auto* timeView = dynamic_cast<MTimeView*>(view);
    MEditContext* edit = timeView ? timeView->getContext() : nullptr;
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    for (int index = 0; index < getEventCount(); ++index) {
        MAudioEvent* event = getEvent(index);
        const float current = event->getVolume();
        event->setVolume(getStartVolume(index));
        macro->append(new MAudioVolumeCommand(event, event->getParent(), current));
    }
    macro->perform(getTranslatedString(&volumeTitle), edit ? edit->getRoot() : nullptr);
}
