#pragma once

// One process the history window offers to replace an entry's process by: a
// registered offline process ("Process" and its registry name) or a plug-in
// effect ("Process Plugin" and the plug-in's identifying text).

#include "collect/CmObject.h"
#include "collect/CmText.h"

class PProcessingCommand : public CmObject {
    TARVEX_CLASS(PProcessingCommand)

    PProcessingCommand() = default;
    PProcessingCommand(const char* category, const char* name) : category(category), name(name) { }
    PProcessingCommand(const PProcessingCommand& other) = default;

    CmObject* clone() const override { return new PProcessingCommand(*this); }

    const CmText& getCategory() const { return category; }
    const CmText& getName() const { return name; }

private:
    CmText category;
    CmText name;
};
