#pragma once

// A progress target for tests: it records what an operation tells it and
// aborts once the value has reached a mark.

#include "collect/UProgressTarget.h"

#include <string>

class TestProgress : public UProgressTarget {
public:
    explicit TestProgress(int abortAt = -1) : abortAt(abortAt) { }
    int beginUse() override { return ++begun; }
    int endUse() override { return ++ended; }
    void setText(const char* value) override { text = value; }
    void setAbortFlag(bool* flag) override {
        UProgressTarget::setAbortFlag(flag);
        cancel = flag;
    }
    void setMin(int value) override { minimum = value; }
    void setMax(int value) override { maximum = value; }
    void setValue(int newValue) override {
        value = newValue;
        if (abortAt >= 0 && value >= abortAt) abort();
    }
    int getValue() const override { return value; }

    int abortAt { -1 };
    int begun { 0 };
    int ended { 0 };
    std::string text;
    bool* cancel { nullptr };
    int minimum { -1 };
    int maximum { -1 };
    int value { -1 };
};
