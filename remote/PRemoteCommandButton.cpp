#include "remote/PRemoteCommandButton.h"

#include "collect/FClass.h"
#include "graphed/GCommand.h"

TARVEX_DEFINE_CLASS(PRemoteCommandButton, PRemoteControl, 0)

PRemoteCommandButton::PRemoteCommandButton(const char* name) : PRemoteControl(name, nullptr) {
    setRange(1);
}

void PRemoteCommandButton::press(bool pressed) {
    if (!pressed) return;
    GCommand performed(category.getChars(), command.getChars(), "");
    performed.execute();
}

void PRemoteCommandButton::setCommand(const char* newCategory, const char* newCommand) {
    category.assign(newCategory ? newCategory : "");
    command.assign(newCommand ? newCommand : "");
}
