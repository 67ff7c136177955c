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
    // Asks whether to use a new shared folder ("Apply": true); the program shows an alert.
    using Asker = std::function<bool(const std::string& question)>;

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

    UMatrixView* getGrid() const { return grid; }
    // Flips the enabled flag of a row's plug-in, as a left click in column 0 does; false
    // for spacializers, which cannot be switched here.
    bool flipEnabled(int row);

    // The start-up hook: stores the default column list when the section is empty.
    static bool writeDefaultColumns();

private:
    void clearList();
    void addPlugins(std::int32_t kind, bool skipShells);

    std::string sharedFolder;
    std::string folderText;
    std::vector<PInfoPlug*> plugins;
    UMatrixView* grid { nullptr };
    bool settingFolder { false };
};
