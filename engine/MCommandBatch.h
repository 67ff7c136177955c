#pragma once

// Turns one editing gesture into one undo step: the editor calls the edit
// operations once per affected event, the batch makes the commands (and, in
// shuffle mode, the moves that keep the node's events packed) and performs
// them as one macro on the root's history. A batch that is not performed
// changes nothing. It owns the rules all editors share: edit locks, shuffle
// placement and the time-range edits.

#include "engine/MCommand.h"

#include <cstdint>
#include <vector>

class GAction;
class MContext;
class MDataNode;
class MEvent;
class MMacroCommand;
class MRoot;
class MSplitCommand;

class MCommandBatch {
public:
    using EventList = std::vector<MEvent*>;

    // Appends to the given macro (retained) instead of a new one.
    MCommandBatch(MRoot* root, MMacroCommand* macro, bool shuffle);
    MCommandBatch(const MCommandBatch&) = delete;
    MCommandBatch& operator=(const MCommandBatch&) = delete;
    // Lets go of the commands not performed.
    virtual ~MCommandBatch();

    // Collecting and performing.
    MMacroCommand* getMacro();
    MMacroCommand* getPostMacro();
    void addCommand(MCommand* command);
    void addPostCommand(MCommand* command);
    bool isEmpty() const;
    bool perform(const char* title);
    bool performWithAction(GAction* action, const char* title);
    bool fillAction(GAction* action, const char* title);
    bool addToAction(GAction* combined, const char* title);
    // Does the commands at once, outside the history; the batch keeps them.
    void execute();

    // Single events. Times are local times of the context unless named global.
    virtual void addInsertTrack(MEvent* track, std::int32_t index, bool makeNameUnique);
    virtual void insertEvent(MEvent* event, MContext* context, bool takeNodePriority);
    virtual void removeEvent(MEvent* event, MContext* context, bool force);
    virtual void addInsert(MEvent* object, MDataNode* node);
    virtual void addRemove(MEvent* object, MDataNode* node);
    virtual void moveEventToNode(MEvent* event, MContext* source, MContext* destination, double time,
                                 std::int32_t priorityStep);
    virtual void moveEvent(MEvent* event, MContext* context, double time, bool takeNodePriority, std::int32_t vertical);
    virtual void sizeStart(MEvent* event, MContext* context, double time);
    virtual void sizeEnd(MEvent* event, MContext* context, double time, const double* referenceStart);
    virtual void moveStart(MEvent* event, MContext* context, double time);
    virtual void moveEnd(MEvent* event, MContext* context, double time);
    virtual MSplitCommand* split(MEvent* event, MContext* context, double globalTime);
    virtual bool addSplitPosition(MSplitCommand* command, double globalTime);

    // Time ranges (global); each answers in test-only mode whether anything would change.
    bool insertTime(MContext* context, double position, double amount, bool testOnly, const EventList* events);
    bool deleteTime(MContext* context, double start, double length, bool testOnly, const EventList* events);
    bool eraseRange(MContext* context, double start, double length, bool testOnly, const EventList* events,
                    bool force = false);
    bool cropToRange(MContext* context, double start, double length, bool testOnly, const EventList* events);
    bool splitAtRange(MContext* context, double start, double length, bool testOnly, const EventList* events,
                      bool selectedOnly = false);

    // Several events at once.
    bool moveEvents(const EventList& events, MContext* context, double time, bool snap, std::int32_t verticalStep);
    bool moveEventsToNode(const EventList& events, MContext* source, MContext* destination, double time, bool snap);
    void addPostShift(MDataNode* node, double from, double delta);

    // Where a block of events lands against an event boundary near the time.
    double findShufflePosition(double time, MContext* context, const EventList& events, bool keep, bool exclude);

    // Without force: enabled, not locked for others, removable.
    static bool mayRemove(const MEvent* event, bool force);

private:
    bool shufflesFor(const MEvent* event) const;
    bool finish(const char* title, GAction* action, bool performIt);
    void appendPostMacro();
    bool affectsAlready(const MEvent* event) const;
    void addGroupedRemoval(MEvent* event);
    void addToGroupNode(MEvent* member, MEvent* piece);
    void removeFromGroupNode(MEvent* member);
    // The events of the context's node in start order, or the given ones.
    static EventList eventsOf(MContext* context, const EventList* given);
    void deleteTimeOf(MEvent* event, MContext* context, double start, double length);
    void eraseEvent(MEvent* event, MContext* context, double start, double end);

    MRoot* root { nullptr };  // not counted
    MMacroCommand* macro { nullptr };  // one reference
    MMacroCommand* postMacro { nullptr };  // one reference
    bool shuffle { false };
};
