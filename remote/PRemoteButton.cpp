#include "remote/PRemoteButton.h"

#include "collect/FClass.h"
#include "remote/PRemoteFader.h"

TARVEX_DEFINE_CLASS(PRemoteButton, PRemoteControl, 0)
TARVEX_DEFINE_CLASS(PRemoteFader, PRemoteControl, 0)

PRemoteButton::PRemoteButton(const char* name, UValue* value) : PRemoteControl(name, value) {
    setRange(buttonRange);
}
