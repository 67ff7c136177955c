#pragma once

// The pool window: an editor window over one pool (a project's pool or a
// library opened from its file) holding the pool view, its own menu bar and
// undo history, and the question about an unsaved library on closing.

#include "collect/FSharedHolder.h"
#include "graphed/GEditor.h"

#include <vector>

class CmText;
class PPool;
class PPoolView;

class PPoolWindow : public GEditor {
    TARVEX_CLASS(PPoolWindow)

    static constexpr int defaultLeft { 70 };
    static constexpr int defaultTop { 40 };
    static constexpr int defaultWidth { 855 };
    static constexpr int defaultHeight { 400 };
    static constexpr std::uint32_t editorStyle { 14591 };
    static constexpr const char* defaultsSection { "PoolWindow" };
    static constexpr const char* untitled { "Untitled" };
    static constexpr const char* poolTitle { "Pool - " };
    static constexpr const char* libraryTitle { "Library - " };
    static constexpr const char* saveQuestion { "Do you want to save this library?" };
    static constexpr const char* compareMessage { "ModelCompare" };
    static constexpr const char* modelAttribute { "Model" };

    // One line of the window's own menus: menu title, item title (or "-"), command.
    struct MenuLine {
        const char* menu;
        const char* title;
        const char* category;
        const char* name;
    };

    PPoolWindow() = default;
    explicit PPoolWindow(PPool* pool);
    ~PPoolWindow() override;

    // The start-up hook: the pool commands and the window's defaults.
    static void registerDefaults();
    // The menu lines a pool of this kind shows.
    static std::vector<MenuLine> menuLines(bool library);

    // The title, and an own menu bar of the other kind once the kind changed: a new library
    // saved to its first file is a library from then on.
    void updateTitle();
    // The project's document changes its title when it is saved under another name.
    void update(CmObject* sender, FChangeMessage message) override;
    // A pool without a project asks to be saved when it has changes.
    bool canClose() override;
    // A pool without a project leaves the program's libraries with its window.
    void destroy() override;
    int handleMessage(FMessage* message) override;
    // A right click without a menu bar of the window's own pops up the pool's context menu.
    bool mouseDown(const UPoint& point) override;
    GActionProcessorBase* getActionProcessor() const override;

    PPool* getPool() const { return pool; }
    PPoolView* getPoolView() const { return poolView; }
    bool isLibrary() const;
    // No project: a library, or a new one not yet saved to its file.
    bool isStandalone() const;
    static void titleFor(PPool* pool, CmText& title);

private:
    void buildMenuBar();

    FSharedHolder<GActionProcessorBase> processor;
    // The document of the pool's project, held while the window follows it.
    FSharedHolder<CmObject> followedDocument;
    PPool* pool { nullptr };
    // Nobody else holds a pool without a project: its window keeps it while open.
    FSharedHolder<PPool> standalonePool;
    PPoolView* poolView { nullptr };
    // The kind the own menu bar was built for.
    bool barForLibrary { false };
};
