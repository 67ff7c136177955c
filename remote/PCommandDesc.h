#pragma once

// The program command assigned to a surface's command button, as the studio
// keeps it in the device settings: a category and a command name. An empty
// category means "Not Assigned".

#include "collect/CmObject.h"
#include "collect/CmText.h"

class PCommandDesc : public CmObject {
    TARVEX_CLASS(PCommandDesc)

    PCommandDesc() = default;
    PCommandDesc(const char* category, const char* command) : category(category), command(command) { }
    PCommandDesc(const PCommandDesc& other) = default;

    CmObject* clone() const override { return new PCommandDesc(*this); }
    // The two texts in order.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    const CmText& getCategory() const { return category; }
    const CmText& getCommand() const { return command; }
    void setCategory(const char* text) { category.assign(text); }
    void setCommand(const char* text) { command.assign(text); }

private:
    CmText category;
    CmText command;
};
