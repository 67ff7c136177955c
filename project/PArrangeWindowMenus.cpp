// The project window's own menu bar, used when every window carries its own
// menus: the File and Edit menus of the tables below, then the program's
// menus, the window menu and the program's Help menu.

#include "project/PArrangeWindow.h"

#include "graphed/GApplication.h"
#include "graphed/TranslatedText.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "media/PAudioCDImporter.h"
#include "storage/UTranslator.h"

#include <cstddef>
#include <iterator>

namespace {

// One line of a menu table: a command item, a separator (no title), or a
// submenu (lines); the category is the menu's unless given.
struct MenuLine {
    const char* title { nullptr };
    const char* name { nullptr };
    const char* category { nullptr };
    const MenuLine* lines { nullptr };
    std::size_t lineCount { 0 };
    std::int32_t tag { 0 };
};

constexpr const char* fileCategory { "File" };
constexpr const char* editCategory { "Edit" };
constexpr const char* recentTitle { "Recent Projects" };
// Undo and Redo carry these tags and start disabled.
constexpr std::int32_t undoTag { 8 };
constexpr std::int32_t redoTag { 9 };

constexpr MenuLine importLines[] {
    { "Zorvan Song...", "Import Zorvan Song" }, { "Audiofile...", "Import Audiofile" },
    { "Videofile...", "Import Videofile" },     { "Audio from Videofile...", "Import Audio from Video" },
    { "Audio CD...", "Import from Audio CD" },  { "OMF...", "Import OMF" },
    { "MIDI File...", "Import MIDI File" },
};
constexpr MenuLine exportLines[] {
    { "OMF...", "Export OMF" },
    { "MIDI File...", "Export MIDI File" },
    { "Audio Mixdown...", "Export Audio Mixdown" },
};
constexpr MenuLine fileLines[] {
    { "New Project", "New" },
    { "Open...", "Open" },
    {},
    { "New Library...", "New Library" },
    { "Open Library...", "Open Library" },
    { "Save Library...", "Save Pool" },
    {},
    { "Save", "Save" },
    { "Save As...", "Save As" },
    { "Save as Template...", "Save As Template" },
    { "Revert", "Revert" },
    {},
    { "Import", nullptr, nullptr, importLines, std::size(importLines) },
    {},
    { "Export", nullptr, nullptr, exportLines, std::size(exportLines) },
    { "Replace Audio in Videofile...", "Replace Audio in Videofile" },
    { "Cleanup...", "Cleanup" },
    {},
    { "Preferences...", "Preferences" },
    { "Key Commands...", "Key Commands" },
    {},
    { recentTitle },
    {},
    { "Close", "Close" },
    { "Quit", "Quit" },
};

constexpr MenuLine rangeLines[] {
    { "Cut Time", "Cut Time" },
    { "Delete Time", "Delete Time" },
    { "Paste Time", "Paste Time" },
    { "Paste Time at Origin", "Paste Time at Origin" },
    { "Split", "Split Range" },
    { "Crop", "Crop Range" },
    { "Insert Silence", "Insert Silence" },
};
constexpr MenuLine selectLines[] {
    { "All", "Select All" },
    { "None", "Select None" },
    { "In Loop", "Select in Loop" },
    { "From Start to Cursor", "Select from Start to Cursor" },
    { "From Cursor to End", "Select from Cursor to End" },
    { "All on Selected Tracks", "Select All on Tracks" },
    { "Select Event", "Select Event" },
    { "Left Selection Side to Cursor", "Left Selection Side to Cursor" },
    { "Right Selection Side to Cursor", "Right Selection Side to Cursor" },
};
constexpr MenuLine zoomLines[] {
    { "Zoom In", "Zoom In" },
    { "Zoom Out", "Zoom Out" },
    { "Zoom Full", "Zoom Full" },
    { "Zoom to Selection", "Zoom to Selection" },
    { "Zoom to Event", "Zoom to Event" },
};
constexpr MenuLine editLines[] {
    { "Undo", "Undo", nullptr, nullptr, 0, undoTag },
    { "Redo", "Redo", nullptr, nullptr, 0, redoTag },
    { "History...", "History" },
    {},
    { "Cut", "Cut" },
    { "Copy", "Copy" },
    { "Paste", "Paste" },
    { "Paste at Origin", "Paste at Origin" },
    { "Delete", "Delete" },
    { "Split at Cursor", "Split At Cursor" },
    { "Split Loop", "Split Loop" },
    { "Range", nullptr, nullptr, rangeLines, std::size(rangeLines) },
    {},
    { "Select", nullptr, nullptr, selectLines, std::size(selectLines) },
    {},
    { "Duplicate", "Duplicate" },
    { "Repeat...", "Repeat" },
    { "Fill Loop", "Fill Loop" },
    { "Move to Cursor", "Move to Cursor" },
    { "Move to Origin", "To Origin", "Audio" },
    { "Move to Front", "Move to Front" },
    { "Move to Back", "Move to Back" },
    { "Convert to Real Copy", "To Real Copy" },
    { "Group", "Group" },
    { "Ungroup", "Ungroup" },
    { "Lock", "Lock" },
    { "Unlock", "Unlock" },
    {},
    { "Zoom", nullptr, nullptr, zoomLines, std::size(zoomLines) },
};

// The program's menus that follow File and Edit, in this order; the window menu goes before "Help".
constexpr const char* programMenus[] { "Project", "Audio", "MIDI", "Transport", "Devices" };
constexpr const char* helpMenu { "Help" };

UMenu* buildMenu(GApplication* application, const char* title, const MenuLine* lines, std::size_t count,
                 const char* category) {
    auto* menu = new UMenu(translated(title));
    for (std::size_t i = 0; i < count; ++i) {
        const MenuLine& line = lines[i];
        if (!line.title) {
            menu->appendItem(UMenuItem::separatorText, 0, nullptr);
        } else if (line.lines) {
            menu->appendSubMenu(buildMenu(application, line.title, line.lines, line.lineCount, category));
        } else if (!line.name) {
            if (UMenu* recent = application->createRecentMenu(translated(line.title))) menu->appendSubMenu(recent);
        } else if (PAudioCDImporter::isOffered(line.name)) {
            UMenuItem* item = application->addCommandItem(menu, line.category ? line.category : category, line.name,
                                                          translated(line.title), -1, line.tag);
            // The project's history enables Undo and Redo as it changes; opening the menu must
            // not ask the window again, which never offers them to a menu of its own.
            if (item && line.tag != 0) {
                item->setFixed(true);
                item->setEnabled(false);
            }
        }
    }
    return menu;
}

}  // namespace

UMenuBar* PArrangeWindow::createMenuBar() {
    auto* application = dynamic_cast<GApplication*>(UApplication::get());
    if (!application) return nullptr;
    auto* bar = new UMenuBar;
    bar->addMenu(buildMenu(application, fileCategory, fileLines, std::size(fileLines), fileCategory));
    bar->addMenu(buildMenu(application, editCategory, editLines, std::size(editLines), editCategory));
    for (const char* title : programMenus)
        if (UMenu* menu = application->createProgramMenu(title)) bar->addMenu(menu);
    bar->addWindowMenu();
    if (UMenu* help = application->createProgramMenu(helpMenu)) bar->addMenu(help);
    return bar;
}
