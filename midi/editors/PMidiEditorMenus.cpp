// The key editor's own menu bar, built when every document window carries its menus:
// the editor's File and Edit menus and the program's MIDI menu under the title "Functions".

#include "graphed/GApplication.h"
#include "graphed/TranslatedText.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "midi/editors/PMidiEditor.h"
#include "timeedit/MEditorMenuLines.h"

namespace {

constexpr MEditorMenuLine keyEditorFileLines[] { { "File", "Close" } };
constexpr MEditorMenuLine keyEditorEditLines[] {
    { "Edit", "Undo", nullptr, editormenus::undoTag },
    { "Edit", "Redo", nullptr, editormenus::redoTag },
    {},
    { "Edit", "Cut" },
    { "Edit", "Copy" },
    { "Edit", "Paste" },
    { "Edit", "Delete" },
    { "Edit", "Split At Cursor" },
    { "Edit", "Split Loop" },
    {},
    { "Edit", "Duplicate" },
    { "Edit", "Repeat", "Repeat..." },
    {},
    { "Edit", "Select All" },
    { "Edit", "Select None" },
    { "Edit", "Select in Loop" },
    { "Edit", "Locators to Selection" },
    { "Edit", "Locate Selection" },
    { "Edit", "Loop Selection" },
    {},
};
constexpr MEditorMenuLine keyEditorZoomLines[] {
    { "Edit", "Zoom In" },
    { "Edit", "Zoom Out" },
    { "Edit", "Zoom Full" },
    { "Edit", "Zoom to Selection" },
};

}  // namespace

UMenuBar* PMidiEditor::createMenuBar() {
    UMenuBar* bar = editormenus::createFileAndEditBar(keyEditorFileLines, keyEditorEditLines, keyEditorZoomLines);
    if (auto* application = dynamic_cast<GApplication*>(UApplication::get()))
        if (UMenu* functions = application->createProgramMenu("MIDI")) {
            functions->setTitle(translated("Functions"));
            bar->addMenu(functions);
        }
    return bar;
}
