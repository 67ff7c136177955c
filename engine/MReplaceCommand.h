#pragma once

// Replaces events of a node by others in one step. Every do and undo enters
// the program-wide replace log, which tells what replaced an event since the
// root last delivered its changes.

#include "engine/MCommand.h"

class MReplaceCommand : public MCommand {
    TARVEX_CLASS(MReplaceCommand)

    MReplaceCommand() = default;
    // Takes over the caller's references on both events.
    MReplaceCommand(MDataNode* node, MEvent* oldEvent, MEvent* newEvent);
    MReplaceCommand(const MReplaceCommand& other);
    // Releases the old events when done, the new ones otherwise; leaves the log.
    ~MReplaceCommand() override;

    CmObject* clone() const override { return new MReplaceCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override;

    // Take over the caller's reference.
    void addOld(MEvent* event);
    // Joins the root of the first old event.
    void addNew(MEvent* event);
    const EventList& getOldEvents() const { return oldEvents; }
    const EventList& getNewEvents() const { return newEvents; }
    MDataNode* getNode() const { return node; }

    static void clearLog();
    // What the logged commands put in place of the event (or, undone, what
    // the event replaced) is appended; true when any command matched.
    static bool findReplacements(const MEvent* event, EventList& list);

protected:
    void exchange(const EventList& out, const EventList& in);
    void releaseEvents(EventList& events);
    void enterLog();

    MDataNode* node { nullptr };
    EventList newEvents;  // held
    EventList oldEvents;  // held
};
