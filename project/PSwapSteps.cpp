#include "project/PSwapSteps.h"

#include "collect/FMessage.h"
#include "graphed/GAction.h"

GAction* PSwapSteps::newAction(const char* category, const char* name, PSwapSteps*& steps) {
    auto* action = new GAction(category, name);
    steps = new PSwapSteps;
    action->addObjectAttribute(stepsAttribute, steps, true);
    action->setTarget(steps);
    return action;
}

void PSwapSteps::add(GAction* step) {
    steps.emplace_back(step);
}

void PSwapSteps::send(GAction* step) const {
    CmObject* target = step->getTarget();
    if (!target) return;
    FMessage message(GAction::doMessage);
    message.addObjectAttribute(GAction::actionAttribute, step, false);
    target->handleMessage(&message);
}

int PSwapSteps::handleMessage(FMessage* message) {
    const bool forward = message->isId(GAction::doMessage) || message->isId(GAction::redoMessage);
    if (!forward && !message->isId(GAction::undoMessage)) return CmObject::handleMessage(message);
    if (forward)
        for (const auto& step : steps) send(step.get());
    else
        for (auto step = steps.rbegin(); step != steps.rend(); ++step) send(step->get());
    if (auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute)))
        action->setReversible(!steps.empty());
    return 1;
}
