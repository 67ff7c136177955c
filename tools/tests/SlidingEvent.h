#pragma once

// A part event whose content can slip under it, for the slip gestures' tests.

#include "engine/MPartEvent.h"

class SlidingEvent : public MPartEvent {
public:
    void setOffset(double value) override { offset = value; }
    double getOffset() const override { return offset; }
    double offset { 0.0 };
};
