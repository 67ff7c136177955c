#pragma once

// Stands in for the audio event in the fade tests: an event on a clip with
// an offset, a volume and crossfade links, in a list node of a project root.

#include "audio/MCrossFade.h"
#include "audio/MFadedEvent.h"
#include "collect/FSharedHolder.h"
#include "engine/MEvent.h"

class PAudioClip;

class TestFadeEvent : public MEvent, public MFadedEvent {
    TARVEX_CLASS(TestFadeEvent)

    TestFadeEvent() = default;
    TestFadeEvent(PAudioClip* clip, double start, double length, double offset);
    TestFadeEvent(const TestFadeEvent&) = delete;
    ~TestFadeEvent() override;

    CmObject* clone() const override { return nullptr; }
    void setStart(double value) override { start = value; }
    double getStart() const override { return start; }
    void setLength(double value) override { length = value; }
    double getLength() const override { return length; }
    void setOffset(double value) override { offset = value; }
    double getOffset() const override { return offset; }
    MDataNode* getNode() const override { return node; }
    MListNode* getParent() const override { return parent; }
    void setParent(MListNode* list) override { parent = list; }

    float getFadeVolume() const override { return volume; }
    MEvent* getCrossFadeLeftEvent() const override { return leftEvent; }
    MCrossFade* getCrossFade() const override { return crossFade.get(); }

    float volume { 1.0f };
    MEvent* leftEvent { nullptr };
    FSharedHolder<MCrossFade> crossFade;

private:
    double start { 0.0 };
    double length { 0.0 };
    double offset { 0.0 };
    MDataNode* node { nullptr };
    MListNode* parent { nullptr };
};
