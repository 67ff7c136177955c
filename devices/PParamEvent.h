#pragma once

// A queued change of one parameter: a straight line from a start value at the
// event's start to an end value at its end. The locked event queue hands these
// out window by window to the reader that applies them.

#include "devices/PEvent.h"

#include <cstddef>
#include <cstdint>
#include <new>

class PParamEventPool;

class PParamEvent : public PEvent {
    TARVEX_CLASS(PParamEvent)

    PParamEvent() = default;
    // A step: both values are the value.
    PParamEvent(double start, std::int32_t tag, float value);
    PParamEvent(const PParamEvent& other) = default;

    CmObject* clone() const override { return new PParamEvent(*this); }
    // Same tag and same start.
    bool isEqual(const CmObject* other) const override;
    // Class name, " Start: " start, " End: " end, " Tag: " tag, " ", the start value, " to ", the end value.
    void printOn(std::ostream& out) const override;
    // Tag int32, start double, start value float; reading makes a step.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // Every event on the heap comes from the pool and returns to it.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* item, std::size_t size);
    // Only for a constructor that throws; pool items are heap blocks too.
    static void operator delete(void* item, const std::nothrow_t&) noexcept { ::operator delete(item); }
    static PParamEventPool& pool();

    std::int32_t getTag() const { return tag; }
    void setTag(std::int32_t newTag) { tag = newTag; }
    float getStartValue() const { return startValue; }
    void setStartValue(float value) { startValue = value; }
    float getEndValue() const { return endValue; }
    void setEndValue(float value) { endValue = value; }
    // Moves the start later by d along the line; the end stays where it is.
    void moveStartKeepEnd(double d);
    // Ends d earlier along the line; never shorter than nothing.
    void shortenBy(double d);
    // The spacing of the steps a player sends the line as, counted back from its end;
    // 0 sends the line as it comes.
    double getStepTime() const { return stepTime; }
    void setStepTime(double seconds) { stepTime = seconds; }

private:
    std::int32_t tag { 0 };
    float startValue { 0.0f };
    float endValue { 0.0f };
    double stepTime { 0.0 };
};
