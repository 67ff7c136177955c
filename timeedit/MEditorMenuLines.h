#pragma once

// The menus an editor of its own window builds when every document window carries its
// own bar: tables of command items, shared by the editors that build such bars.

#include <cstddef>
#include <cstdint>

class UMenu;
class UMenuBar;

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

// A new bar that begins as every such editor's does: its File menu, and its Edit menu
// ending in the Zoom submenu.
struct EditorMenuTables {
    const MEditorMenuLine* file { nullptr };
    std::size_t fileCount { 0 };
    const MEditorMenuLine* edit { nullptr };
    std::size_t editCount { 0 };
    const MEditorMenuLine* zoom { nullptr };
    std::size_t zoomCount { 0 };
};
UMenuBar* createFileAndEditBar(const EditorMenuTables& tables);
template <std::size_t files, std::size_t edits, std::size_t zooms>
UMenuBar* createFileAndEditBar(const MEditorMenuLine (&file)[files], const MEditorMenuLine (&edit)[edits],
                               const MEditorMenuLine (&zoom)[zooms]) {
    return createFileAndEditBar(EditorMenuTables { file, files, edit, edits, zoom, zooms });
}

}  // namespace editormenus
