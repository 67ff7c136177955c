#pragma once

// A piece of time-stamped work handed between devices, channels and players:
// its own link in one event queue, a span in seconds, the object it is for,
// and a reference count that any thread may change.

#include "collect/CmIDLink.h"
#include "collect/FSharedHolder.h"

#include <atomic>
#include <cstdint>

class PEvent : public CmIDLink {
    TARVEX_CLASS(PEvent)

    // Start -1 (not placed), no length, no offset, no target, one reference.
    PEvent() = default;
    // Flags, span, words 2 and 4 and the target (retained once more); words 1
    // and 3 start at 0 and the copy has a count of its own.
    PEvent(const PEvent& other);
    PEvent& operator=(const PEvent&) = delete;
    ~PEvent() override = default;

    CmObject* clone() const override { return new PEvent(*this); }
    // The class name, " S " start, " L " length, " O " offset and a line end.
    void printOn(std::ostream& out) const override;

    // Interlocked, so that an event may go on another thread than the one that made it.
    int release() override;
    void retain() override { refCount.fetch_add(1, std::memory_order_relaxed); }
    int getRefCount() const override { return refCount.load(std::memory_order_acquire); }

    // The span, in seconds; the offset is where inside the target the event begins.
    virtual void setStart(double time) { start = time; }
    virtual double getStart() const { return start; }
    virtual void setLength(double duration) { length = duration; }
    virtual double getLength() const { return length; }
    // The length up to the time, 0 when the time lies before the start.
    virtual void setEnd(double time);
    virtual double getEnd() const { return getStart() + getLength(); }
    virtual void setOffset(double position) { offset = position; }
    virtual double getOffset() const { return offset; }
    // Later start, same end, offset moved along.
    virtual void moveStartKeepEnd(double delta);
    // Shorter by the delta, never below 0.
    virtual void shortenBy(double delta);

    // Releases the old target and retains the new one (null allowed).
    void setTarget(CmObject* object);
    CmObject* getTarget() const { return target.get(); }

    // Words and flags the kinds give a meaning.
    std::int32_t getWord1() const { return word1; }
    void setWord1(std::int32_t value) { word1 = value; }
    std::int32_t getWord2() const { return word2; }
    void setWord2(std::int32_t value) { word2 = value; }
    // The word where a kind keeps what sort of event it is.
    std::int32_t getKind() const { return kind; }
    void setKind(std::int32_t value) { kind = value; }
    std::int32_t getWord4() const { return word4; }
    void setWord4(std::int32_t value) { word4 = value; }
    std::uint16_t getFlags() const { return flags; }
    void setFlags(std::uint16_t value) { flags = value; }
    bool hasFlag(std::uint16_t flag) const { return (flags & flag) != 0; }
    void setFlag(std::uint16_t flag, bool on) {
        flags = static_cast<std::uint16_t>(on ? (flags | flag) : (flags & ~flag));
    }

protected:
    // The span as printOn shows it, for kinds that print more after it.
    void printSpanOn(std::ostream& out) const;

private:
    std::int32_t word1 { 0 };
    std::int32_t word2 { 0 };
    FSharedHolder<CmObject> target;
    std::int32_t kind { 0 };
    std::int32_t word4 { 0 };
    std::atomic<std::int32_t> refCount { 1 };
    std::uint16_t flags { 0 };
    double start { -1.0 };
    double length { 0.0 };
    double offset { 0.0 };
};
