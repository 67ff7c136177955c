#pragma once

// "Delete Controllers": removes the continuous data of the part: poly
// pressure, controllers, aftertouch and pitch bend.

#include "engine/MMacroCommand.h"

class MMidiPartEvent;

class MDeleteContCommand : public MMacroCommand {
    TARVEX_CLASS(MDeleteContCommand)

    MDeleteContCommand() = default;
    explicit MDeleteContCommand(MMidiPartEvent* part);
    MDeleteContCommand(const MDeleteContCommand& other) = default;

    CmObject* clone() const override { return new MDeleteContCommand(*this); }
};
