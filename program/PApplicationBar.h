#pragma once

// A small floating panel with the program's picture and a column of buttons
// for the program-wide commands a user needs before any project is open:
// new and open, two imports, key commands, preferences, device setup, the
// windows browser and quit. Each button executes its command exactly as the
// command's menu item does. Made by class name only.

#include "gui/windows/UPanel.h"

#include <cstdint>

class UApplication;

class PApplicationBar : public UPanel {
    TARVEX_CLASS(PApplicationBar)

    struct Button {
        std::int32_t tag;
        const char* title;
        const char* category;
        const char* command;
    };
    static constexpr std::int32_t firstButtonTag { 1000 };
    static constexpr int buttonCount { 11 };
    static constexpr int buttonWidth { 100 };
    static constexpr int buttonHeight { 24 };
    static constexpr int itemSpacing { 2 };
    static constexpr int pictureId { 2001 };
    static constexpr std::uint32_t panelStyle { 1218 };
    // The panel's first place on the screen, before it fits its column.
    static constexpr int initialLeft { 0 };
    static constexpr int initialTop { 300 };
    static constexpr int initialRight { 120 };
    static constexpr int initialBottom { 600 };
    // The windows browser is no command of the table: the bar opens it itself.
    static constexpr const char* windowsCommand { "Windows" };
    static const Button buttons[buttonCount];

    // Without a program: the class factory's.
    PApplicationBar() : PApplicationBar(nullptr) { }
    // Titled with the program's name; built, shown and painted once.
    explicit PApplicationBar(UApplication* program);

    // A pressed button executes its command.
    void update(CmObject* sender, FChangeMessage message) override;
    UApplication* getProgram() const { return program; }

private:
    void build();
    void execute(const Button& button);

    UApplication* program { nullptr };
};
