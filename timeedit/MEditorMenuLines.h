#pragma once

// The menus an editor of its own window builds when every document window carries its
// own bar: tables of command items, shared by the editors that build such bars.

#include <cstddef>
#include <cstdint>

class UMenu;

// One item of a menu table: a command (category, name, and the title when it differs from
// the name), or a separator (no category). Undo and Redo carry their standard tags.
struct MEditorMenuLine {
    const char* category { nullptr };
    const char* name { nullptr };
    const char* title { nullptr };
    std::int32_t tag { 0 };
};

namespace editormenus {

constexpr std::int32_t undoTag { 8 };
constexpr std::int32_t redoTag { 9 };

// A command item with its translated title, sending (category, name).
void appendCommand(UMenu* menu, const char* category, const char* name, const char* title, std::int32_t tag);
void appendLines(UMenu* menu, const MEditorMenuLine* lines, std::size_t count);
template <std::size_t count>
void appendLines(UMenu* menu, const MEditorMenuLine (&lines)[count]) {
    appendLines(menu, lines, count);
}

}  // namespace editormenus
