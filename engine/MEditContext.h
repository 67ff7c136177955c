#pragma once

// The context an editor works in: it sits in a program-wide list, follows
// changes of its root and tempo track, and answers edit limits through the
// event's edit handler (or one of its own).

#include "engine/MContext.h"

#include <memory>
#include <vector>

class CmObject;
class MEventEditHandler;
class MEventList;

class MEditContext : public MContext {
    TARVEX_CLASS(MEditContext)

    // Changes of the end alone are not announced.
    static constexpr std::uint32_t quietEndFlag { 0x1 };

    explicit MEditContext(MRoot* root = nullptr);
    // The level of the event inside the parent's; holds the parent.
    MEditContext(MEditContext* parent, MEvent* event);
    MEditContext(MRoot* root, MDataNode* node);
    // The same level and parent; no handler of its own.
    MEditContext(const MEditContext& other);
    // Leaves the list; releases the parent.
    ~MEditContext() override;

    CmObject* clone() const override { return new MEditContext(*this); }
    // Derives again on a tempo change or a change of the root that may move it.
    void update(CmObject* sender, FChangeMessage message) override;

    MEditContext* getParent() const { return parent; }
    std::uint32_t getFlags() const { return flags; }
    void setFlags(std::uint32_t value) { flags = value; }

    // Its own handler, else the event's.
    MEventEditHandler* getEditHandler() const;
    void setEditHandler(std::unique_ptr<MEventEditHandler> handler);
    bool getSizeLimits(MEvent* event, int argument, double& minimumStart, double& maximumStart, double& minimumEnd,
                       double& maximumEnd);
    bool getMoveLimits(MEvent* event, double& minimum, double& maximum);
    bool getOffsetLimits(MEvent* event, double& minimum, double& maximum);
    bool canAccept(MEvent* event, CmObject* object);
    bool isExclusive(MEvent* event);
    MEvent* placeEvent(CmObject* object, double time);
    bool duplicateAll(const std::vector<MEvent*>& source, MEventList& target, int mode);
    MEvent* getDefaultKind();
    // A new event of the level's kind at the global time (for an object:
    // what placeEvent makes of it); null when the handler makes none.
    MEvent* createNewEvent(CmObject* object, double time);

    // The program-wide list, in creation order.
    static bool findEditContextsOf(const MEvent* event, std::vector<MEditContext*>& list);
    static MEditContext* findEditContextOf(const MDataNode* node);
    // Every context of the root hears the change (a copy of the list: an
    // update may create or destroy contexts).
    static void updateContextsOf(const MRoot* root, CmObject* sender, FChangeMessage message);
    // Derives again from the parent, the event and the node.
    void refresh();

private:
    bool chainHasPendingChanges() const;

    std::uint32_t flags { 0 };
    MEditContext* parent { nullptr };  // retained
    std::unique_ptr<MEventEditHandler> ownHandler;
};
