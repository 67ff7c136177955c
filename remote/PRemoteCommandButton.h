#pragma once

// A key of a surface that performs a program command the user can choose
// (category and command name) instead of changing a value.

#include "remote/PRemoteControl.h"

class PRemoteCommandButton : public PRemoteControl {
    TARVEX_CLASS(PRemoteCommandButton)

    PRemoteCommandButton() : PRemoteCommandButton(nullptr) { }
    // Range 1, no value, no command.
    explicit PRemoteCommandButton(const char* name);
    PRemoteCommandButton(const PRemoteCommandButton& other) = default;

    CmObject* clone() const override { return new PRemoteCommandButton(*this); }
    // Pressed (true): the command is executed once; released: nothing.
    void press(bool pressed) override;

    void setCommand(const char* newCategory, const char* newCommand);
    const CmText& getCategory() const { return category; }
    const CmText& getCommand() const { return command; }

private:
    CmText category;
    CmText command;
};
