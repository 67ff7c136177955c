#include "devices/PController.h"
#include "devices/PStudio.h"
#include "gui/values/UValue.h"

#include <vector>

void PStudio::noteAutomationSwitches(PController* controller, bool writing, bool reading) {
    if (!controller) return;
    if (writing) {
        writers.insert(controller);
    } else {
        writers.erase(controller);
    }
    if (reading) {
        readers.insert(controller);
    } else {
        readers.erase(controller);
    }
    refreshAutomationValues();
}

void PStudio::forgetController(PController* controller) {
    const bool known = writers.erase(controller) + readers.erase(controller) > 0;
    if (known) refreshAutomationValues();
}

void PStudio::switchWriteOffEverywhere() {
    // Through each controller's own switch, so that its automation hears of it as of a click.
    const std::vector<PController*> writing(writers.begin(), writers.end());
    for (PController* controller : writing) {
        if (writers.count(controller) != 0) controller->getWriteValue()->userSetValue(0);
    }
    refreshAutomationValues();
}

bool PStudio::switchReadOffEverywhere() {
    bool done = false;
    if (writers.empty()) {
        const std::vector<PController*> reading(readers.begin(), readers.end());
        for (PController* controller : reading) {
            if (readers.count(controller) != 0) controller->getReadValue()->userSetValue(0);
        }
        done = true;
    }
    refreshAutomationValues();
    return done;
}

void PStudio::refreshAutomationValues() {
    // A press of a switch bound to these values has set them: they show the controllers again.
    writeActive->setValue(writers.empty() ? 0 : 1);
    writeActive->setClient(this, writeActiveTag);
    readActive->setValue(readers.empty() ? 0 : 1);
    readActive->setClient(this, readActiveTag);
}
