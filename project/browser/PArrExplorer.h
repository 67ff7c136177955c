#pragma once

// The project browser's window: an explorer of one project's structure (tree
// left, the selected folder's children right) over a PArrInformer, a tool strip
// above it, and, when "Sync Selection" is on, a selection that follows the
// project's editors and that they follow.

#include "collect/FSharedHolder.h"
#include "graphed/GEditor.h"

#include <vector>

class GExplorerView;
class GSelection;
class GFolderViewer;
class GTreeEntry;
class GTreeViewer;
class MRoot;
class PArrInformer;
class TTimeDomain;
class UStringListValue;
class UValue;

class PArrExplorer : public GEditor {
    TARVEX_CLASS(PArrExplorer)

    static constexpr const char* titleFormat { "Browse Project - %s" };
    static constexpr const char* helpTopic { "browser" };
    static constexpr std::int32_t syncTag { 1000 };
    static constexpr int minimumWidth { 415 };
    static constexpr int treeWidth { 210 };
    static constexpr const char* treeColumnTitle { "Project Structure" };
    static constexpr const char* selectObjectsMessage { "Select Objects" };
    static constexpr const char* timeEditorClass { "PTimeEditor" };
    // The project window makes the browser by class name: an empty one answers this
    // message with "Model" the root by a new browser in "Window".
    static constexpr const char* openWindowMessage { "Open Browser Window" };
    static constexpr const char* windowAttribute { "Window" };

    // An empty window without a project (the class registry's).
    PArrExplorer() = default;
    // The browser of the root; the display domain, when given, starts the "Domain" value.
    PArrExplorer(MRoot* root, const TTimeDomain* display);
    ~PArrExplorer() override;

    int handleMessage(FMessage* message) override;
    void update(CmObject* sender, FChangeMessage message) override;
    GActionProcessorBase* getActionProcessor() const override;

    // The synchronisation steps.
    void expandTracks();
    void followEditors();
    void selectInEditors(GSelection* selection);

    MRoot* getRoot() const { return root.get(); }
    bool isSyncing() const { return syncSelection; }
    void setSyncSelection(bool on);
    GExplorerView* getExplorer() const { return explorer; }
    GTreeViewer* getTreeViewer() const;
    GFolderViewer* getFolderViewer() const;
    PArrInformer* getInformer() const { return informer; }
    // How many times the editors were told to select (for the browser's own checks).
    int getSelectionsSent() const { return selectionsSent; }

private:
    void buildToolStrip(const URect& strip, const TTimeDomain* display);
    void updateTitle();
    void listenToSelections(bool on);
    void folderShown();

    FSharedHolder<MRoot> root;
    bool syncSelection { true };
    CmObject* document { nullptr };
    GExplorerView* explorer { nullptr };
    PArrInformer* informer { nullptr };
    FSharedHolder<UValue> syncValue;
    FSharedHolder<UStringListValue> filterValue;
    FSharedHolder<UStringListValue> insertValue;
    FSharedHolder<UValue> domainValue;
    std::vector<FSharedHolder<UValue>> switches;
    bool listening { false };
    int selectionsSent { 0 };
};
