#pragma once

// A named group of commands ("File", "Edit", "Window Layout"), in the order
// they were added.

#include "collect/CmObject.h"
#include "collect/CmText.h"

#include <memory>
#include <vector>

class GCommand;

class GCommandCategory : public CmObject {
    TARVEX_CLASS(GCommandCategory)

    GCommandCategory() = default;
    explicit GCommandCategory(const char* name) : name(name) { }
    GCommandCategory(const GCommandCategory&) = delete;
    GCommandCategory& operator=(const GCommandCategory&) = delete;
    ~GCommandCategory() override;

    CmObject* clone() const override { return nullptr; }

    const CmText& getName() const { return name; }
    // Takes the command over.
    void addCommand(GCommand* command);
    // Deletes it; false when it is not one of this category's.
    bool removeCommand(const GCommand* command);
    int getCommandCount() const { return static_cast<int>(commands.size()); }
    // Null outside the commands.
    GCommand* getCommandAt(int index) const;
    GCommand* findCommand(const char* commandName) const;

private:
    CmText name;
    std::vector<std::unique_ptr<GCommand>> commands;
};
