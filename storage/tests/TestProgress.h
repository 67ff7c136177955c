#pragma once

// A progress dialog for tests: it records what an operation tells it and
// presses "Abort" once the value has reached a mark.

#include "collect/UProgressDialogClient.h"

#include <string>

class TestProgress : public UProgressDialogClient {
public:
    explicit TestProgress(int abortAt = -1) : abortAt(abortAt) { }
    void begin() override { ++begun; }
    void end() override { ++ended; }
    void setText(const char* value) override { text = value; }
    void setCancelFlag(bool* flag) override { cancel = flag; }
    void setMinimum(int value) override { minimum = value; }
    void setMaximum(int value) override { maximum = value; }
    void setValue(int newValue) override {
        value = newValue;
        if (abortAt >= 0 && value >= abortAt && cancel != nullptr) *cancel = true;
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
