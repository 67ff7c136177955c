#pragma once

// The program's list of everything open: the project roots with the active
// one, the media libraries that belong to no project, and the play focus
// that tells the players what to play. The program makes the one list at
// start; get() answers it. Used on the GUI thread.

#include "engine/MListNode.h"

#include <vector>

class FNPath;
class MContext;
class MEvent;
class MProjectPool;
class MRoot;

class MProject : public MListNode {
    TARVEX_CLASS(MProject)

    static constexpr const char* loosePlayFocusMessage { "LoosePlayFocus" };
    static constexpr const char* takePlayFocusMessage { "TakePlayFocus" };

    // The first list made becomes the program's; its destructor clears it.
    static MProject* get() { return current; }

    MProject();
    MProject(const MProject&) = delete;
    MProject& operator=(const MProject&) = delete;
    ~MProject() override;

    CmObject* clone() const override { return nullptr; }
    // The list is not stored.
    bool readFrom(FArchive*) override { return true; }
    bool writeTo(FArchive*) const override { return true; }

    // Roots (not owned); the active one stands first.
    MRoot* getActiveRoot() const { return activeRoot; }
    // Deactivates the old root and activates this one under the transport's lock.
    bool setActiveRoot(MRoot* root);
    void addRoot(MRoot* root);
    // The active root is deactivated with the studio's devices suspended.
    void removeRoot(MRoot* root);
    int getRootCount() const { return static_cast<int>(roots.size()); }
    MRoot* getRootAt(int index) const;

    // Pools opened as libraries (not owned).
    int getLibraryCount() const { return static_cast<int>(libraries.size()); }
    MProjectPool* getLibraryAt(int index) const;
    void addLibrary(MProjectPool* pool);
    void removeLibrary(MProjectPool* pool);
    bool isEmpty() const { return roots.empty() && libraries.empty(); }
    // The libraries, then the pool of every root.
    void collectPools(std::vector<MProjectPool*>& target) const;
    bool isFileUsed(const FNPath& file) const;
    MProjectPool* findPoolById(std::int32_t id) const;

    // The play focus: true when both the context and the event are set.
    bool setPlayFocus(CmObject* holder, MContext* context, MEvent* event);
    CmObject* getPlayFocusHolder() const { return focusHolder; }
    bool getPlayFocusTarget(MContext*& context, MEvent*& event) const;

private:
    static void sendFocusMessage(CmObject* holder, const char* name);

    static MProject* current;

    std::vector<MRoot*> roots;
    std::vector<MProjectPool*> libraries;
    MRoot* activeRoot { nullptr };  // not retained
    CmObject* focusHolder { nullptr };  // not retained
    MContext* focusContext { nullptr };  // retained
    MEvent* focusEvent { nullptr };  // retained
};
