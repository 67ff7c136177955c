#include "graphed/GManipulator.h"

#include "collect/FClass.h"
#include "graphed/GManipulationHook.h"
#include "graphed/GStringFeedbackManipHook.h"
#include "graphed/GViewer.h"
#include "gui/application/UController.h"
#include "platform/win/WindowSystem.h"

TARVEX_DEFINE_CLASS(GManipulator, FShared, 0)

GManipulator::GManipulator(GViewer* view, const UPoint& start, CmObject* context)
    : view(view), context(context), start(start), phase(phaseBegin) {
}

GManipulator::~GManipulator() = default;

void GManipulator::addHook(GManipulationHook* hook) {
    if (hook) hooks.emplace_back(hook);
}

void GManipulator::notifyPhase(const UPoint& point, int newPhase, bool tellView) {
    phase = newPhase;
    if (tellView && view) view->manipulationPhase(this, point);
    for (const auto& hook : hooks) hook->onPhase(this, point);
}

void GManipulator::refreshFeedbackHooks(bool moving, const UPoint& point) {
    const int kept = phase;
    phase = moving ? phaseMove : phaseEnd;
    for (const auto& hook : hooks) {
        if (hook->isKindOf("GStringFeedbackManipHook")) hook->onPhase(this, point);
    }
    phase = kept;
}

bool GManipulator::nextRound() const {
    if (!isButtonHeld()) return false;
    if (win::WindowSystem* system = win::WindowSystem::get()) system->waitForInput(UController::tickPeriod);
    if (UController* controller = UController::get()) controller->flushPaint();
    return true;
}

bool GManipulator::isButtonHeld() const {
    return view && view->getMouseButtons() != 0;
}

UPoint GManipulator::mousePoint() const {
    UPoint point;
    if (view) view->getMousePosition(point);
    return point;
}

URect GManipulator::visibleRect() const {
    URect rect;
    if (view) view->getVisibleClientRect(rect);
    return rect;
}

int GManipulator::pollModifiers() {
    UController* controller = UController::get();
    return controller ? controller->pollModifiers() : 0;
}
