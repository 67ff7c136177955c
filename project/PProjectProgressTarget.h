#pragma once

// A long operation's progress shown through the installed project interaction's
// abortable progress dialog, which its Abort button answers by raising the
// operation's abort flag. The dialog opens at the first position reported in the
// outermost use and closes with that use; without an interaction it shows nothing.

#include "collect/UProgressTarget.h"

#include <string>

class PProjectProgressTarget : public UProgressTarget {
public:
    PProjectProgressTarget(std::string title, std::string text);
    // A dialog still open ends with the target.
    ~PProjectProgressTarget() override;
    PProjectProgressTarget(const PProjectProgressTarget&) = delete;
    PProjectProgressTarget& operator=(const PProjectProgressTarget&) = delete;

    // The last use closes the dialog.
    int endUse() override;
    void setMin(int newMinimum) override { minimum = newMinimum; }
    void setMax(int newMaximum) override { maximum = newMaximum; }
    // Opens the dialog over the range when it is not open yet, shows the position
    // and asks the dialog whether the user gave up.
    void setValue(int newPosition) override;
    int getValue() const override { return position; }

    bool wasAborted() const { return aborted; }

private:
    void close();

    std::string title;
    std::string text;
    int minimum { 0 };
    int maximum { 0 };
    int position { 0 };
    bool open { false };
    bool aborted { false };
};
