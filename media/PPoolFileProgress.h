#pragma once

// The progress of one file's copy inside a pool operation over several files: each
// position goes to the installed pool interaction's file line and bar, and the
// interaction's Abort raises the copy's abort flag, so that a long file stops where it is.

#include "collect/UProgressTarget.h"

#include <string>

class PPoolFileProgress : public UProgressTarget {
public:
    PPoolFileProgress() = default;

    void setText(const char* newText) override { text = newText ? newText : ""; }
    void setMin(int newMinimum) override { minimum = newMinimum; }
    void setMax(int newMaximum) override { maximum = newMaximum; }
    void setValue(int newPosition) override;
    int getValue() const override { return position; }

    bool wasAborted() const { return aborted; }

private:
    std::string text;
    int minimum { 0 };
    int maximum { 0 };
    int position { 0 };
    bool aborted { false };
};
