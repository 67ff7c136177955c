#pragma once

// What an event accepts while it is edited: size and move limits, placing
// and duplicating. One program-wide default; kinds with other rules answer
// their own handler from MEvent::getEditHandler.

#include <vector>

class CmObject;
class MContext;
class MEvent;
class MEventList;

class MEventEditHandler {
public:
    static constexpr double minimumLength { 0.0001 };
    static constexpr double maximumEnd { 86400.0 };

    virtual ~MEventEditHandler() = default;

    // The default handler, made on first use and kept until exit.
    static MEventEditHandler* getDefault();

    // Start from 0 to the global end; end from the start plus minimumLength to maximumEnd.
    virtual bool getSizeLimits(MContext* context, MEvent* event, int argument, double& minimumStart,
                               double& maximumStart, double& minimumEnd, double& maximumEnd);
    // The whole range of finite doubles.
    virtual bool getMoveLimits(MContext* context, MEvent* event, double& minimum, double& maximum);
    // The global offsets the event's content may slip between; false when
    // it cannot slip (the default: only kinds with content longer than the event can).
    virtual bool getOffsetLimits(MContext*, MEvent*, double&, double&) { return false; }
    // Moves a global time to where the event's content snaps (a zero
    // crossing of audio); false when the kind does not snap.
    virtual bool adjustTime(MContext*, MEvent*, double&) { return false; }
    virtual bool canAccept(MContext*, MEvent*, CmObject*) { return false; }
    virtual bool isExclusive(MEvent*) { return false; }
    // An event placed at the global time; null for any other object.
    virtual MEvent* placeEvent(MContext* context, CmObject* object, double time);
    // Appends a duplicate of every source event to the target; when one
    // cannot be made, empties the target and answers false.
    virtual bool duplicateAll(CmObject* argument, const std::vector<MEvent*>& source, MEventList& target, int mode);
    virtual MEvent* getDefaultKind(MContext*) { return nullptr; }
};
