#pragma once

// A queued change of one parameter: a straight line from a start value at the
// event's start to an end value at its end. The locked event queue hands these
// out window by window to the reader that applies them.

#include "devices/PEvent.h"

#include <cstdint>

class PParamEvent : public PEvent {
    TARVEX_CLASS(PParamEvent)

    PParamEvent() = default;
    // A step: both values are the value.
    PParamEvent(double start, std::int32_t tag, float value);
    PParamEvent(const PParamEvent& other) = default;

    CmObject* clone() const override { return new PParamEvent(*this); }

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

private:
    std::int32_t tag { 0 };
    float startValue { 0.0f };
    float endValue { 0.0f };
};
