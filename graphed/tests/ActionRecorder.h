#pragma once

// Targets and receivers for the action tests: each records what reached it
// in a shared journal and answers as it is told.

#include "collect/CmObject.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"

#include <string>
#include <vector>

using ActionJournal = std::vector<std::string>;

// A target that does, undoes and redoes by writing "do A", "undo A" and
// "redo A" into the journal, and marks the actions it does reversible when told.
class RecordingTarget : public CmObject {
public:
    RecordingTarget(const char* name, ActionJournal* journal, bool reversible = true)
        : name(name), journal(journal), reversible(reversible) { }

    int handleMessage(FMessage* message) override {
        auto* action = static_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (message->isId(GAction::doMessage)) {
            journal->push_back("do " + name);
            if (action && reversible) action->setReversible(true);
        } else if (message->isId(GAction::undoMessage)) {
            journal->push_back("undo " + name);
        } else if (message->isId(GAction::redoMessage)) {
            journal->push_back("redo " + name);
        } else {
            return 0;
        }
        return 1;
    }

    std::string name;
    ActionJournal* journal { nullptr };
    bool reversible { true };
};

// A receiver on the routing road: notes "name:submit" or "name:query" with
// the action's name and answers as told.
class RecordingReceiver : public CmObject {
public:
    RecordingReceiver(const char* name, ActionJournal* journal, int answer = 0)
        : name(name), journal(journal), answer(answer) { }

    int handleMessage(FMessage* message) override {
        const bool submitted = message->isId(GAction::submitMessage);
        if (!submitted && !message->isId(GAction::canPerformMessage)) return 0;
        auto* action = static_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        journal->push_back(name + (submitted ? ":submit " : ":query ") + (action ? action->getName().getChars() : ""));
        return answer;
    }

    std::string name;
    ActionJournal* journal { nullptr };
    int answer { 0 };
};

// A new reversible action with a recording target of that name.
inline GAction* targetedAction(RecordingTarget* target, const char* title) {
    auto* action = new GAction("Edit", "Command");
    action->setTitle(title);
    action->setTarget(target);
    action->setReversible(true);
    return action;
}
