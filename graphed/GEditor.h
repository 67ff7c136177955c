#pragma once

// The document window of every editor: its viewers, an optional tool bar
// whose tool group chooses the current tool, the routing of commands and
// action queries between the menus, the undo history and the views, and
// the context menu a right click fills from the views outwards.

#include "graphed/GProcessorWindow.h"
#include "gui/windows/UDocWindow.h"

#include <cstdint>
#include <vector>

class GAction;
class GActionProcessorBase;
class GContextMenu;
class GTool;
class GToolGroup;
class GViewer;
class UMenu;

class GEditor : public UDocWindow, public GProcessorWindow {
    TARVEX_CLASS(GEditor)

    static constexpr const char* navigationMessage { "Navigation" };
    static constexpr const char* directionAttribute { "Direction" };
    static constexpr const char* modifiersAttribute { "Modifiers" };
    static constexpr const char* beginManipulationMessage { "Begin Manipulation" };
    static constexpr const char* endManipulationMessage { "End Manipulation" };
    static constexpr const char* wheelMessage { "Wheel" };
    static constexpr const char* fileCategory { "File" };
    // The tool bar's height and the rule under it (a frame of this style).
    static constexpr int toolBarHeight { 30 };
    static constexpr int ruleGap { 2 };
    static constexpr int ruleHeight { 2 };
    static constexpr std::int32_t ruleStyle { 2 };
    static constexpr int insetMetric { 0 };

    GEditor() = default;
    GEditor(const URect& frame, std::uint32_t style);
    // Forgets the views without releasing them.
    ~GEditor() override;

    int handleMessage(FMessage* message) override;
    bool mouseDown(const UPoint& point) override;
    bool keyDown(const UKeyCode& key) override;
    void focusGained() override { }
    void activate() override;
    bool setMenuBar(UMenuBar* menuBar) override;

    virtual void addView(GViewer* view);
    virtual void removeView(GViewer* view);
    // The application-wide processor; null when there is none.
    GActionProcessorBase* getActionProcessor() const override;
    // Around a mouse manipulation in one of the views; nothing here.
    virtual void setManipulating(bool) { }
    virtual bool setToolBar(UView* view);
    // Every tool-following view gets its own clone of the tool.
    virtual void setTool(GTool* tool);

    GViewer* getViewAt(int index) const;
    int getViewCount() const { return static_cast<int>(views.size()); }
    UView* getToolBar() const { return toolBar; }
    GToolGroup* findToolGroup() const;

private:
    int answerEditAction(FMessage* message, GAction* action);
    int askViews(FMessage* message);
    void addOwnContextItems(GContextMenu* menu);
    // parentTitle: the title of the menu the scanned one hangs in, none for the bar's menus.
    // With keepsContinuation, a submenu the scanned menu's commands make takes the scanned
    // menu's own submenus in, as a crowded menu's "More..." continuation.
    void scanMenu(GContextMenu* menu, UMenu* scanned, UMenu* targetSubmenu, bool& separatorPending,
                  const char* parentTitle = nullptr, bool keepsContinuation = false);
    void scanCommandTable(GContextMenu* menu, bool& separatorPending);
    // The editor's answer to whether the command can be performed now.
    int queryCommand(GAction* probe, const char* category, const char* name);

    std::vector<GViewer*> views;
    UView* toolBar { nullptr };
};
