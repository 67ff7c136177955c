#include "timeedit/MEditorMenuLines.h"

#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "graphed/TranslatedText.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"

namespace editormenus {

void appendCommand(UMenu* menu, const char* category, const char* name, const char* title, std::int32_t tag) {
    GCommandManager* table = GCommandManager::getGlobal();
    const char* text = translated(title ? title : name);
    menu->appendItem(text, tag, table ? table->findOrAddCommand(category, name, text) : nullptr);
}

void appendLines(UMenu* menu, const MEditorMenuLine* lines, std::size_t count) {
    for (std::size_t index = 0; index < count; ++index) {
        const MEditorMenuLine& line = lines[index];
        if (!line.category)
            menu->appendItem(UMenuItem::separatorText, 0, nullptr);
        else
            appendCommand(menu, line.category, line.name, line.title, line.tag);
    }
}

UMenuBar* createFileAndEditBar(const EditorMenuTables& tables) {
    auto* bar = new UMenuBar;
    auto* file = new UMenu(translated("File"));
    appendLines(file, tables.file, tables.fileCount);
    bar->addMenu(file);
    auto* edit = new UMenu(translated("Edit"));
    appendLines(edit, tables.edit, tables.editCount);
    auto* zoom = new UMenu(translated("Zoom"));
    appendLines(zoom, tables.zoom, tables.zoomCount);
    edit->appendSubMenu(zoom);
    bar->addMenu(edit);
    return bar;
}

}  // namespace editormenus
