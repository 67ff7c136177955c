#pragma once

// What the running program says it shows, asked through the test build's probe
// (ProgramProbe) at the socket its peer's homes name: its windows with their places,
// captions, focus and the paint they still owe, and the views of a framework window. A
// peer waits on these instead of reading colours at fixed places, which a slow frame, or
// two alike windows in a row, can fool.

#include <cstdint>
#include <string>
#include <vector>

namespace peer {

struct ShownRect {
    int left { 0 };
    int top { 0 };
    int right { 0 };
    int bottom { 0 };

    bool isEmpty() const { return right <= left || bottom <= top; }
};

struct ShownWindow {
    std::uint32_t id { 0 };
    std::uint32_t parent { 0 };
    std::uint32_t owner { 0 };
    std::string className;
    // The class of the framework window it is, empty for the window system's own.
    std::string frameworkClass;
    // As the program writes them: s shown, e enabled, a caption drawn active, p paint
    // owed, A the active window, f the keyboard focus.
    std::string flags;
    ShownRect rect;
    ShownRect caption;
    std::string title;

    bool has(char flag) const { return flags.find(flag) != std::string::npos; }
};

struct ShownView {
    int depth { 0 };
    std::string className;
    bool visible { false };
    ShownRect rect;
    std::string title;
    // A control's value as its text (what a menu control shows, On or Off for a switch).
    std::string value;
};

// One entry of a menu the program shows, as its window system holds it.
struct ShownMenuEntry {
    // 1 for the menu's own entries, one more for each submenu down.
    int depth { 0 };
    // p submenu, s separator, g grayed, c checked.
    std::string kinds;
    // With its mnemonic marker ('&') and, after a tab, its key.
    std::string text;

    bool has(char kind) const { return kinds.find(kind) != std::string::npos; }
    // The text a user reads as the entry's name: without the marker and the key.
    std::string label() const;
};

class ProgramState {
public:
    // The socket the program answers at, in the folder its homes use (ProgramHomes).
    static std::string socketIn(const std::string& folder);

    // Asks the program for its windows; false when it does not answer (not running yet,
    // busy for longer than a question waits).
    bool ask();
    const std::vector<ShownWindow>& getWindows() const { return windows; }
    const ShownWindow* find(std::uint32_t id) const;
    // Shown, with every window it lies in, and nothing in it owes paint: what the screen
    // shows of it is what the program drew last.
    bool isDrawn(const ShownWindow& window) const;
    // The drawn window whose caption is drawn active, the first in reading order below the
    // given line; null for none.
    const ShownWindow* activeCaptionBelow(int line) const;
    // Whether a drawn menu shows: the window system's popup menus are windows of its menu class.
    bool showsMenu() const;
    // The drawn alerts (framework windows of class UAlert) whose message holds the words.
    std::vector<std::uint32_t> alertsSaying(const std::string& words);

    // The views of a framework window, depth first; false when the program does not answer.
    static bool askViews(std::uint32_t window, std::vector<ShownView>& views);
    // The menu the program tracks now (a popup or its bar, empty when none shows), or the
    // menu bar of a native window, with their submenus depth first; false when the
    // program does not answer.
    static bool askTrackedMenu(std::vector<ShownMenuEntry>& entries);
    static bool askMenuBar(std::uint32_t window, std::vector<ShownMenuEntry>& entries);

private:
    std::vector<ShownWindow> windows;
};

}  // namespace peer
