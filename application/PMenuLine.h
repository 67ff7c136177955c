#pragma once

// One line of a menu table of the program's menu bar: an item bound to a
// command, a separator, or a submenu with its own lines.

#include <cstddef>

struct PMenuLine {
    // Null: a separator.
    const char* title { nullptr };
    // Null: the title without its trailing "...".
    const char* name { nullptr };
    // Null: the menu's category.
    const char* category { nullptr };
    // A submenu titled title, with these lines; no command.
    const PMenuLine* lines { nullptr };
    std::size_t lineCount { 0 };
};
