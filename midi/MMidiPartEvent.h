#pragma once

// A MIDI part on a MIDI track: a part event whose node is a MMidiPart, with
// a content offset and a part attribute (a recorded part takes it from its
// destination). Its edit handler takes only MIDI events into the part.

#include "engine/MPartEvent.h"

#include <cstdint>

class TTimeDomain;

class MMidiPartEvent : public MPartEvent {
    TARVEX_CLASS(MMidiPartEvent)

    // Set on a part event read from a project (not on one a duplication read).
    static constexpr std::uint16_t readFromProjectFlag { 0x20 };
    static constexpr std::int32_t noAttribute { -1 };

    // No node.
    MMidiPartEvent() = default;
    // A fresh MMidiPart of that name in that time domain.
    MMidiPartEvent(const char* name, const TTimeDomain& domain);
    // The kept flags, span, offset and attribute; shares the node.
    MMidiPartEvent(const MMidiPartEvent& other) = default;

    // A copy with its own copy of the node.
    CmObject* clone() const override;
    // Mode 1: an empty part of the same name and domain; mode 2: a copy sharing the node.
    MEvent* duplicate(int mode) const override;
    // The event's record, then the part attribute (int32).
    bool writeTo(FArchive* archive) const override;
    bool readFrom(FArchive* archive) override;
    // A first parent gives the part its time domain; clears the no-gap-closing flag.
    void setParent(MListNode* list) override;
    // To the part's node.
    int handleMessage(FMessage* message) override;
    // Muted parts play nothing.
    bool isPlayable() const override { return !isMuted(); }
    void setOffset(double value) override { offset = value; }
    double getOffset() const override { return offset; }
    MEventEditHandler* getEditHandler() const override;

    std::int32_t getPartAttribute() const { return partAttribute; }
    void setPartAttribute(std::int32_t value) { partAttribute = value; }

private:
    double offset { 0.0 };
    std::int32_t partAttribute { noAttribute };
};
