#pragma once

// What an event shows and plays: a named node of a project tree with a time
// domain for its contents, the events that refer to it, a use count, and the
// change flags and time range that changed since the changes were last
// delivered. A changed node reports to its root, which delivers later.

#include "collect/CmLinkedList.h"
#include "collect/GModel.h"
#include "transport/TTimeDomain.h"

#include <cstdint>

class MAccessor;
class MContext;
class MEvent;
class MRoot;

class MDataNode : public GModel {
    TARVEX_CLASS(MDataNode)

    // Change flags.
    static constexpr std::uint16_t rangeChanged { 0x1 };
    static constexpr std::uint16_t nameChanged { 0x2 };
    static constexpr std::uint16_t useCountChanged { 0x4 };
    static constexpr std::uint16_t contentsChanged { 0x8 };
    // The bounds of an empty range.
    static constexpr double emptyRangeStart { 1e11 };
    static constexpr double emptyRangeEnd { 0.0 };

    MDataNode() = default;
    explicit MDataNode(const char* name) : GModel(name) { }
    // The name, root and domain; no changes, no uses, no referrers.
    MDataNode(const MDataNode& other);

    CmObject* clone() const override { return new MDataNode(*this); }
    // Always deferred.
    void changed(FChangeMessage message) override { deferChanged(message); }
    // To the root's collector; without a root the change is dropped at once.
    void deferChanged(FChangeMessage message) override;
    // Empties the range and clears the change flags.
    void changeDone() override;
    // The name, then the time domain.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // The range holds something.
    bool isModified() const override { return rangeStart <= rangeEnd; }
    // Marks nameChanged when the name differs.
    void setName(const char* newName) override;

    // Events.
    virtual int getEventCount() const { return 0; }
    virtual MEvent* getEventAt(int) const { return nullptr; }
    // A new accessor (MAccessor's modes), or null for a node without events.
    virtual MAccessor* createAccessor(int) { return nullptr; }
    virtual bool removeEvent(MEvent*) { return false; }
    virtual bool insertEvent(MEvent*) { return false; }
    // The node holds a reference of its own on each event and lets go of it on
    // removal, instead of handing its reference to whoever removes the event.
    virtual bool retainsEvents() const { return false; }
    virtual std::int32_t nextPriority() { return 0; }
    virtual bool onActivate() { return true; }
    virtual bool onDeactivate() { return true; }

    // Referrers: the events whose node this is (not retained).
    virtual void addReferrer(MEvent* event);
    virtual void removeReferrer(MEvent* event);
    MEvent* getFirstReferrer() const;
    MEvent* getReferrerAt(int index) const;
    int getReferrerCount() const { return referrers.getCount(); }

    // Uses: from a node adds that node's use count, from outside (null) one,
    // to this node and every node below it.
    virtual void addUse(MDataNode* from);
    virtual void removeUse(MDataNode* from);
    std::int32_t getUseCount() const { return useCount; }

    // The changed range, in the node's domain.
    virtual void extendRange(double start, double end, bool mark);
    virtual void extendRangeByEvent(const MEvent* event, bool mark);
    // False when the range is empty.
    virtual bool getRange(double& start, double& end) const;
    virtual void resetRange();
    virtual bool hasChanges() const { return changeFlags != 0; }
    std::uint16_t getChangeFlags() const { return changeFlags; }
    void setChangeFlag(std::uint16_t flag, bool on);

    virtual const TTimeDomain& getTimeDomain() const { return domain; }
    virtual void setTimeDomain(const TTimeDomain& newDomain) { domain = newDomain; }

    // Joins the root (or leaves it with null) with every node below.
    virtual void setRoot(MRoot* newRoot);
    MRoot* getRoot() const { return root; }
    // Tells a track event that refers to this node that it changed.
    virtual void notifyOwningTrack();
    // A context for this node's events (a new reference), built up through
    // the referrers to the root; null when the chain does not reach one.
    virtual MContext* createContext();

private:
    void changeUse(MDataNode* from, int sign);

    std::uint16_t changeFlags { 0 };
    double rangeStart { emptyRangeStart };
    double rangeEnd { emptyRangeEnd };
    MRoot* root { nullptr };  // not retained
    std::int32_t useCount { 0 };
    TTimeDomain domain;
    CmLinkedList referrers;  // mode none
};
