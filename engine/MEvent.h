#pragma once

// Everything a project places on a time line: the base of parts, notes, clips,
// markers, tracks and the project root. An event is its own link in the one
// event list that holds it; what it shows and plays lies in its data node. Its
// start counts in the units of the node that holds it, its length and offset
// in those of its own node; MContext converts them to global seconds.
//
// The reference count is atomic: readers retain events under the tree's
// shared lock on several threads at once.

#include "collect/CmIDLink.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CmText;
class FMessage;
class MAccessor;
class MListNode;
class MCommand;
class MContext;
class MDataNode;
class MEventEditHandler;
class MEventFilter;
struct MEventIndexBlock;
class MMacroCommand;
class MRoot;
class MTrack;
class TTimeDomain;

class MEvent : public CmIDLink {
    TARVEX_CLASS(MEvent)

    // Flags. Stored: 0x7BFA; kept by a copy: 0xFBFA.
    static constexpr std::uint16_t selectedFlag { 0x0001 };
    static constexpr std::uint16_t mutedFlag { 0x0002 };
    static constexpr std::uint16_t disabledFlag { 0x0004 };
    static constexpr std::uint16_t positionLockedFlag { 0x0008 };
    static constexpr std::uint16_t notRemovableFlag { 0x0010 };
    static constexpr std::uint16_t notCopyableFlag { 0x0020 };
    static constexpr std::uint16_t sizeLockedFlag { 0x0040 };
    static constexpr std::uint16_t notResizableFlag { 0x0080 };
    static constexpr std::uint16_t notMutableFlag { 0x0100 };
    // Its meaning belongs to the kind of event (markers set it).
    static constexpr std::uint16_t markerFlag { 0x0200 };
    static constexpr std::uint16_t inVirtualGroupFlag { 0x0400 };
    static constexpr std::uint16_t savedMuteFlag { 0x0800 };
    static constexpr std::uint16_t soloedFlag { 0x1000 };
    static constexpr std::uint16_t noGapClosingFlag { 0x2000 };
    // An edit lock; on the project root: not yet activated.
    static constexpr std::uint16_t lockedForOthersFlag { 0x4000 };
    // A transient mark of operations that clear it again; never stored.
    static constexpr std::uint16_t operationMarkFlag { 0x8000 };
    static constexpr std::uint16_t storedFlagsMask { 0x7BFA };
    static constexpr std::uint16_t copiedFlagsMask { 0xFBFA };
    static constexpr std::uint16_t lockFlagsMask { positionLockedFlag | sizeLockedFlag | lockedForOthersFlag };

    // Modes of duplicate: a clone; a clone of an event without data (none for
    // one with data); a data-less copy that shares this event's node.
    static constexpr int deepCopy { 0 };
    static constexpr int dataLessCopy { 1 };
    static constexpr int sharedDataCopy { 2 };

    // Makes the command that gives a node a new time domain (for
    // convertTimeDomain); installed where that command is defined.
    using NodeDomainCommandMaker = MCommand* (*)(MDataNode* node, const TTimeDomain& domain);
    static void setNodeDomainCommandMaker(NodeDomainCommandMaker maker);

    // No flags, one reference, not linked.
    MEvent() = default;
    // The flags a copy keeps, one reference, not linked.
    MEvent(const MEvent& other);
    MEvent& operator=(const MEvent&) = delete;

    // Object interface.
    CmObject* clone() const override = 0;
    // 1 when this event starts before the other, -1 after it, 0 at the same time.
    int compare(const CmObject* other) const override;
    // Class name, " S " start, " L " length, " O " offset, a line end, then the node.
    void printOn(std::ostream& out) const override;
    // The count after the decrement; 0 when this release destroyed the event.
    int release() override;
    void retain() override { refCount.fetch_add(1, std::memory_order_relaxed); }
    int getRefCount() const override { return refCount.load(std::memory_order_acquire); }
    // Stored flags (int16), start, length, offset (doubles), the node as a shared object.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // Copies (see the modes above); a new reference or null.
    virtual MEvent* duplicate(int mode) const;

    // Times: the start in the units of the containing node, the length and
    // offsets in the event's own.
    virtual void setStart(double start) = 0;
    virtual double getStart() const = 0;
    virtual void setLength(double length) = 0;
    virtual double getLength() const = 0;
    virtual void setOffset(double) { }
    virtual double getOffset() const { return 0.0; }
    virtual double getSecondaryOffset() const { return 0.0; }
    virtual void setSecondaryOffset(double) { }
    // The span the event occupies, in the units of its start. With
    // contentOnly, narrowed to the changed range of its node.
    virtual bool getExtent(double& start, double& end, bool contentOnly) const;

    // Activation passes to the node.
    virtual bool activate();
    virtual bool deactivate();

    // States.
    virtual void setSelected(bool on) { setFlag(selectedFlag, on); }
    virtual void setDisabled(bool on) { setFlag(disabledFlag, on); }
    virtual void setMuted(bool on) { setFlag(mutedFlag, on); }
    virtual bool isPlayable() const { return !hasFlag(mutedFlag | disabledFlag); }
    virtual bool isEnabled() const { return !hasFlag(disabledFlag); }
    virtual void setSoloed(bool on) { setFlag(soloedFlag, on); }
    // The vertical position (a note's pitch, a controller's value).
    virtual std::int32_t getVertical() const { return 0; }
    virtual void setVertical(std::int32_t) { }
    // The overlap priority.
    virtual std::int32_t getPriority() const { return 0; }
    virtual void setPriority(std::int32_t) { }
    // The node's name; setting renames the node. Null without a node.
    virtual void setName(const char* name);
    virtual const CmText* getName() const;

    // The tree.
    // A child context for this event, and the message passed to every child.
    virtual void broadcastTreeMessage(FMessage* message, MContext* context);
    virtual void setRoot(MRoot* root);
    // Counts the use of the node, from a node or from outside the tree (null).
    virtual void addUse(MDataNode* from);
    virtual void removeUse(MDataNode* from);
    // Replaces the node; true.
    virtual bool setNode(MDataNode*) { return true; }
    virtual MDataNode* getNode() const { return nullptr; }
    // The node's accessor (MAccessor's modes); a new reference or null.
    virtual MAccessor* createAccessor(int mode) const;
    // The node's domain, else seconds.
    virtual const TTimeDomain& getTimeDomain() const;
    virtual void setTimeDomain(const TTimeDomain& domain);
    // The list node that holds the event.
    virtual MListNode* getParent() const { return nullptr; }
    virtual void setParent(MListNode*) { }
    // What the event accepts in editing.
    virtual MEventEditHandler* getEditHandler() const;

    // Editing in the event's level context.
    // Two pieces (new references) at the global time, strictly inside the event.
    virtual bool split(MContext* context, double time, MEvent*& left, MEvent*& right);
    // The joined event (a new reference) of this part and another; none in the base.
    virtual MEvent* glue(MContext*, MEvent*) { return nullptr; }
    // Appends to the macro the commands that give the node a new domain while
    // every event keeps its global place.
    virtual void convertTimeDomain(MContext* context, MMacroCommand* macro, const TTimeDomain& domain);
    virtual void trimStart(MContext* context, double delta);
    virtual void trimEnd(MContext* context, double delta);

    // Kinds.
    virtual bool isTrack() const { return false; }
    virtual bool isPart() const { return false; }
    // Players walk an event that answers true like a list of tracks.
    virtual bool holdsTracks() const { return false; }
    // A track event's track, and the options it gives its level (points
    // without extent, events not cut at part borders).
    virtual MTrack* getTrack() const { return nullptr; }
    virtual std::uint32_t getTrackFlags() const { return 0; }

    // Flags.
    std::uint16_t getFlags() const { return flags; }
    bool hasFlag(std::uint16_t mask) const { return (flags & mask) != 0; }
    void setFlag(std::uint16_t mask, bool on) { flags = on ? (flags | mask) : (flags & ~mask); }
    // The flags a copy keeps (for kinds that build a copy from parts).
    void setCopiedFlags(std::uint16_t source) { flags = source & copiedFlagsMask; }
    bool isSelected() const { return hasFlag(selectedFlag); }
    bool isMuted() const { return hasFlag(mutedFlag); }
    bool isDisabled() const { return hasFlag(disabledFlag); }
    bool isSoloed() const { return hasFlag(soloedFlag); }
    void saveMuteState() { setFlag(savedMuteFlag, isMuted()); }
    void restoreMuteState() { setMuted(hasFlag(savedMuteFlag)); }
    bool isLocked() const { return hasFlag(lockFlagsMask); }
    bool canRemove() const { return isEnabled() && !hasFlag(lockedForOthersFlag | notRemovableFlag); }
    void setRemovable(bool on) { setFlag(notRemovableFlag, !on); }
    bool canCopy() const { return isEnabled() && !hasFlag(notCopyableFlag); }
    void setCopyable(bool on) { setFlag(notCopyableFlag, !on); }
    bool canResize() const { return isEnabled() && !hasFlag(sizeLockedFlag | notResizableFlag); }
    void setResizable(bool on) { setFlag(notResizableFlag, !on); }
    bool canMute() const { return !hasFlag(lockedForOthersFlag | notMutableFlag); }
    void setMutable(bool on) { setFlag(notMutableFlag, !on); }

    // The tree.
    // The root recorded in the node; null without a node.
    MRoot* getRoot() const;
    // Walking up through the parents and their first referrers reaches a root.
    bool isInTree() const;
    // This event, then the subtree below it, each accepted event appended.
    // depthFirst: each child followed by its own subtree; otherwise all
    // children of a node before their subtrees. True when the target is not empty.
    bool collectMatching(MEventFilter& filter, std::vector<MEvent*>& target, bool depthFirst);
    // The first event of the same walk that the filter accepts, or null.
    MEvent* findFirstMatching(MEventFilter& filter, bool depthFirst);
    // Inserts the object into the node as one undo step titled with the
    // description; false without a node.
    bool insertIntoNode(MEvent* object, const char* description);

protected:
    // Makes held the new node: retains it and refers to it from this event, and
    // lets go of the node held before.
    void holdNode(MDataNode*& held, MDataNode* newNode);

private:
    bool extentInOtherDomain(double& start, double& end, bool contentOnly, const MDataNode* node,
                             const MDataNode* parent) const;
    void appendOwnSizeCommand(MContext* context, MMacroCommand* macro, const TTimeDomain& domain);
    void appendChildCommands(MContext& childContext, MContext& converted, MMacroCommand* macro,
                             const TTimeDomain& domain);

    friend class MEventIndex;

    std::uint16_t flags { 0 };
    std::atomic<std::int32_t> refCount { 1 };
    // The block of the position index of the list that holds the event; a
    // copy starts without one.
    MEventIndexBlock* indexBlock { nullptr };
};
