#pragma once

// An automation track in the project's track list: it holds the automation
// track object and the list of parameter points, is named after the
// controller it automates, and cannot be copied as a whole.

#include "collect/CmText.h"
#include "engine/MTrackEvent.h"

class MAutomationTrack;
class MAutoListNode;
class MMacroCommand;
class MRoot;
struct PDeviceLink;

class MAutomationTrackEvent : public MTrackEvent {
    TARVEX_CLASS(MAutomationTrackEvent)

    // Track flags every automation track carries.
    static constexpr std::uint32_t automationTrackFlags { 0x1 | 0x2 };
    // Duplicate kinds: a new empty track on the same output; none.
    static constexpr int emptyTrackKind { 1 };
    static constexpr int noCopyKind { 2 };

    // For reading: no track, no node.
    MAutomationTrackEvent();
    // A new track on the link, with an empty point list.
    MAutomationTrackEvent(MRoot* root, const PDeviceLink& link);
    // The track given (one reference taken), with an empty point list.
    explicit MAutomationTrackEvent(MAutomationTrack* track);
    MAutomationTrackEvent(const MAutomationTrackEvent& other);

    CmObject* clone() const override { return new MAutomationTrackEvent(*this); }
    MEvent* duplicate(int mode) const override;
    // The controller's name, "" when it has none; "Automation" without one.
    const CmText* getName() const override;
    void setName(const char*) override { }
    // Points only: a plain list node gives its events to this track's own.
    bool setNode(MDataNode* newNode) override;
    MEventEditHandler* getEditHandler() const override;
    // An automation track is never copied this way.
    bool createCopy(MEvent*& first, MEvent*& second) const override;

    MAutomationTrack* getAutomationTrack() const;
    MAutoListNode* getPointList() const;
    // Every tag that has points gets an entry (the value of its first point).
    void syncParameters();
    // Thins the points of the tag (-1: of every parameter) into remove commands of the
    // macro; without one they are performed here as one undo step. True when any.
    static constexpr const char* reduceTitle { "Reduce Automation" };
    static constexpr int busyCursorPoints { 250 };
    bool reduce(std::int32_t tag, MMacroCommand* macro);

private:
    void markAsAutomation();
    bool adoptPlainList(MListNode* plain);

    mutable CmText name;
};
