#pragma once

// A group of commands done, undone and redone as one undo step. A child that
// fails undoes those done before it; a child not worth undoing leaves the
// group once done.

#include "engine/MCommand.h"

class MMacroCommand : public MCommand {
    TARVEX_CLASS(MMacroCommand)

    MMacroCommand() = default;
    // Holds its own references on the same children.
    MMacroCommand(const MMacroCommand& other);
    // Takes over the command of an action already recorded, so later
    // commands can join that undo step (doAndAppend).
    explicit MMacroCommand(GAction* action);
    ~MMacroCommand() override;

    CmObject* clone() const override { return new MMacroCommand(*this); }

    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    bool containsCommandOfKind(const char* className) const override;
    bool getDescription(CmString* text) const override;
    void doIt() override;
    void undoIt() override;
    void redoIt() override;
    void setState(std::int16_t newState) override;

    // Takes over the caller's reference.
    void append(MCommand* command);
    // Done macros only: does the command now and keeps it when worth undoing.
    void doAndAppend(MCommand* command);
    void performIfNotEmpty(const char* title, MRoot* root);
    void performWithActionIfNotEmpty(GAction* action, const char* title, MRoot* root);
    // Removes, at any depth, the commands affecting the node or the event (and
    // macros left empty); the removed go to the collector with a reference each.
    bool forEachCommandAffecting(MDataNode* node, MEvent* event, std::vector<MCommand*>* collector);
    bool removeCommand(MCommand* command);
    bool containsCommand(const MCommand* command) const;
    // Cancels inserts and later removes of the same event in the same node,
    // with every other command on that event and node.
    void cancelInsertRemovePairs();

    int getCount() const { return static_cast<int>(children.size()); }
    bool isEmpty() const { return children.empty(); }
    MCommand* getChild(int index) const { return children[static_cast<std::size_t>(index)]; }

    // Descriptions stop after this many distinct nodes or events.
    static constexpr std::size_t descriptionLimit { 10 };

private:
    void releaseAll();
    // A direct child only.
    bool removeDirect(MCommand* command);
    void dropFromHistory(MRoot* root);
    void undoFirst(std::size_t count);

    std::vector<MCommand*> children;  // each held with a reference
};
