#pragma once

// Test doubles of the tree's parts that later layers of the model provide: a
// project root with its lock, history and tracks, and a track event.

#include "collect/CmString.h"
#include "collect/FMessage.h"
#include "collect/FRwLock.h"
#include "collect/FSharedHolder.h"
#include "engine/MCommand.h"
#include "engine/MDataNode.h"
#include "engine/MListNode.h"
#include "engine/MPartEvent.h"
#include "engine/MPartNode.h"
#include "engine/MRoot.h"
#include "engine/MTrack.h"
#include "graphed/GActionProcessor.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"

#include <sstream>
#include <string>
#include <vector>

// A root whose node is a list node of its own; it routes action messages to
// their commands, drops changes as a root without an updater does, and
// counts what it was asked to do.
class TestRoot : public MRoot {
public:
    explicit TestRoot(float bpm = 120.0f) : tempoTrack(new TTempoTrack(bpm)), signatureTrack(new TSignatureTrack) {
        FSharedHolder<MListNode> node(new MListNode("Project"));
        setNode(node.get());
        node->setRoot(this);
    }
    ~TestRoot() override {
        // The node's root pointer would dangle: the node may outlive the root in a command.
        if (getNode()) getNode()->setRoot(nullptr);
    }

    CmObject* clone() const override { return nullptr; }
    int handleMessage(FMessage* message) override {
        if (message->isNamed(MCommand::setPerformedMessage)) ++setPerformedCount;
        return MCommand::routeActionMessage(message);
    }
    FRwLock& getTreeLock() override { return lock; }
    bool deferNotify(MDataNode* node) override {
        notified.push_back(node);
        return false;
    }
    bool isActiveRoot() const override { return active; }
    TTempoTrack* getTempoTrack() const override { return tempoTrack.get(); }
    TSignatureTrack* getSignatureTrack() const override { return signatureTrack.get(); }
    void makeUniqueName(MEvent* event) override {
        const CmText* name = event->getName();
        std::string unique =
            std::string(name ? name->getChars() : "") + " " + (nextNumber < 10 ? "0" : "") + std::to_string(nextNumber);
        ++nextNumber;
        event->setName(unique.c_str());
    }
    void numberTracks() override { ++numberings; }
    void addActiveTrack(MTrack* track) override { activeTracks.push_back(track); }
    void removeActiveTrack(MTrack* track) override { std::erase(activeTracks, track); }
    GActionProcessorBase* getActionProcessor() override { return processor.get(); }

    MListNode* listNode() const { return static_cast<MListNode*>(getNode()); }
    GActionProcessor* history() const { return processor.get(); }

    bool active { false };
    int numberings { 0 };
    int setPerformedCount { 0 };
    int nextNumber { 1 };
    std::vector<MDataNode*> notified;
    std::vector<MTrack*> activeTracks;

private:
    FRwLock lock;
    FSharedHolder<TTempoTrack> tempoTrack;
    FSharedHolder<TSignatureTrack> signatureTrack;
    FSharedHolder<GActionProcessor> processor { new GActionProcessor };
};

// A track event: a part that answers isTrack and records the messages it receives.
class TestTrackEvent : public MPartEvent {
public:
    TestTrackEvent() = default;
    explicit TestTrackEvent(const char* name) {
        FSharedHolder<MListNode> node(new MListNode(name));
        setNode(node.get());
    }
    TestTrackEvent(const TestTrackEvent& other) = default;

    CmObject* clone() const override { return new TestTrackEvent(*this); }
    bool isTrack() const override { return true; }
    std::uint32_t getTrackFlags() const override { return trackFlags; }

    std::uint32_t trackFlags { 0 };
};

// A part event that counts the "OnInsert" messages it receives and its activations.
class CountingEvent : public MPartEvent {
public:
    CountingEvent() = default;
    CountingEvent(const CountingEvent& other) = default;

    CmObject* clone() const override { return new CountingEvent(*this); }
    int handleMessage(FMessage* message) override {
        if (message->isNamed("OnInsert")) {
            ++onInsertCount;
            destination = message->getObjectAttribute("DestNode");
        }
        return 0;
    }
    bool activate() override {
        ++activations;
        return MPartEvent::activate();
    }
    bool deactivate() override {
        --activations;
        return MPartEvent::deactivate();
    }

    int onInsertCount { 0 };
    int activations { 0 };
    CmObject* destination { nullptr };
};

// An event that keeps an offset, a vertical value and a priority, as notes and audio events do.
class NoteEvent : public MPartEvent {
public:
    NoteEvent() = default;
    NoteEvent(double start, double length, double offset = 0.0) : offset(offset) {
        setStart(start);
        setLength(length);
    }
    NoteEvent(const NoteEvent& other) = default;

    CmObject* clone() const override { return new NoteEvent(*this); }
    void setOffset(double value) override { offset = value; }
    double getOffset() const override { return offset; }
    std::int32_t getVertical() const override { return vertical; }
    void setVertical(std::int32_t value) override { vertical = value; }
    std::int32_t getPriority() const override { return priority; }
    void setPriority(std::int32_t value) override { priority = value; }

    double offset { 0.0 };
    std::int32_t vertical { 60 };
    std::int32_t priority { 0 };
};

// A new part event at the start, with the length and no node.
inline MPartEvent* newEvent(double start, double length = 1.0) {
    auto* event = new MPartEvent;
    event->setStart(start);
    event->setLength(length);
    return event;
}

// A new part event with a part node of its own, named.
inline MPartEvent* newPart(const char* name, double start, double length) {
    MPartEvent* event = newEvent(start, length);
    FSharedHolder<MPartNode> node(new MPartNode(name));
    event->setNode(node.get());
    return event;
}

// The starts of a node's events, in list order.
inline std::vector<double> startsOf(const MListNode* node) {
    std::vector<double> starts;
    for (MEvent* event = node->getEvents().firstEvent(); event; event = MEventList::following(event))
        starts.push_back(event->getStart());
    return starts;
}

inline std::string dump(const CmObject* object) {
    std::ostringstream out;
    object->printOn(out);
    return out.str();
}
