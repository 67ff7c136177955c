#pragma once

// The plug-in information window's first pane: every plug-in the manager found, with what
// the information cache knows of it and where it is in use, in a grid whose check boxes
// switch plug-ins on and off; and the shared plug-in folder, which the user may change.

#include "gui/views/UView.h"

#include <functional>
#include <string>
#include <vector>

class PInfoPlug;
class UMatrixView;
class UMenu;
class UPoint;
class UStringValue;
class UTextEdit;

class PZSPPluginView : public UView {
    TARVEX_CLASS(PZSPPluginView)

    static constexpr const char* columnsSection = "ListZSPDialog";
    static constexpr const char* columnsKey = "Columns";
    static constexpr const char* startUpHookName = "PZSPPluginView";
    static constexpr int instrumentSlotsListed = 8;
    static constexpr int sendSlotsListed = 16;
    static constexpr int masterSendFirst = 8;
    static constexpr int insertSlotsListed = 4;
    static constexpr const char* shellPrefix = "WaveShell";
    // Tags of the controls' values.
    static constexpr std::int32_t folderTag = 0;
    static constexpr std::int32_t chooseTag = 1;
    static constexpr std::int32_t updateTag = 2;
    // Scheme metrics of the layout.
    static constexpr int marginMetric = 0;
    static constexpr int buttonHeightMetric = 1;
    static constexpr int buttonWidthMetric = 2;
    static constexpr int controlHeightMetric = 3;
    static constexpr int bottomRoomMetric = 6;
    static constexpr int rowHeightMetric = 7;
    static constexpr int labelFontIndex = 2;
    // UView::getMouseButtons: the right button.
    static constexpr int rightButtonBit = 4;
    // Asks whether to use a new shared folder ("Apply": true); the program shows an alert.
    using Asker = std::function<bool(const std::string& question)>;
    // Runs the uses popup at a screen point; the program tracks the menu, whose choice is ignored.
    using MenuRunner = std::function<void(UMenu& menu, const UPoint& screenPoint)>;

    PZSPPluginView() = default;
    PZSPPluginView(const URect& frame, const char* title);
    ~PZSPPluginView() override;

    // Fills the list anew from the manager and its cache: category descending, then names
    // ascending without regard to case.
    void rebuildList();
    const std::vector<PInfoPlug*>& getPlugins() const { return plugins; }
    // The places where the row's plug-in is in use; their texts appended when asked.
    int collectUses(const PInfoPlug& row, std::vector<std::string>* texts) const;

    const std::string& getSharedFolder() const { return sharedFolder; }
    // What the folder edit shows.
    const std::string& getFolderText() const { return folderText; }
    // The folder edit changed (tag 0): the text is asked for as the new shared folder.
    void folderEdited(const std::string& text);
    // Asks, and stores a new shared folder; nothing for the current one or without a manager.
    void setSharedFolder(const std::string& path);
    static Asker setAsker(Asker asker);
    static MenuRunner setMenuRunner(MenuRunner runner);

    // "Choose...": a folder selection starting at the shared folder; another folder is asked for.
    void chooseFolder();
    // "Update": every plug-in's information read again under a progress dialog, and the list
    // filled anew. Nothing without a manager.
    void updateAll();
    // The popup of a row's uses, at the lower edge of the cell (in the grid's cell area),
    // at its right edge for the check box column and its left edge for the others.
    void showUses(int row, const URect& cell, int column);
    UTextEdit* getFolderEdit() const { return folderEdit; }

    void update(CmObject* sender, FChangeMessage message) override;

    UMatrixView* getGrid() const { return grid; }
    // Flips the enabled flag of a row's plug-in, as a left click in column 0 does; false
    // for spacializers, which cannot be switched here.
    bool flipEnabled(int row);

    // The start-up hook: stores the default column list when the section is empty.
    static bool writeDefaultColumns();

private:
    void clearList();
    void addPlugins(std::int32_t kind, bool skipShells);
    void addControls(const URect& frame);
    void showFolderText();

    std::string sharedFolder;
    std::string folderText;
    std::vector<PInfoPlug*> plugins;
    UMatrixView* grid { nullptr };
    UStringValue* folderValue { nullptr };
    UTextEdit* folderEdit { nullptr };
    bool settingFolder { false };
};
