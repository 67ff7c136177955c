#include "remote/motormix/PMotorMixDisplay.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "gui/values/UValue.h"
#include "remote/motormix/PMotorMixRemote.h"

#include <cstdint>

TARVEX_DEFINE_CLASS(PMotorMixDisplay, PRemoteControl, 0)

void PMotorMixDisplay::setPlace(PMotorMixRemote* owner, int stripColumn, int displayRow) {
    remote = owner;
    column = stripColumn;
    row = displayRow;
}

void PMotorMixDisplay::valueChanged() {
    if (!remote) return;
    CmText text;
    if (UValue* value = getValueObject()) value->toDisplayString(text);
    const char* chars = text.getChars();
    char field[fieldWidth];
    bool ended = false;
    for (int i = 0; i < fieldWidth; ++i) {
        ended = ended || chars == nullptr || chars[i] == '\0';
        // A byte of a multi-byte character would break the message's framing.
        const auto c = ended ? ' ' : chars[i];
        field[i] = static_cast<unsigned char>(c) >= 0x80 ? '?' : c;
    }
    remote->sendText((row * columnsPerRow + column) * fieldWidth, field, fieldWidth);
}
