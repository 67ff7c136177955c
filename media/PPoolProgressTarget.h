#pragma once

// A long file operation's progress shown through the installed pool interaction: the
// operation's position as a hundred steps of the interaction's progress dialog, whose
// Abort raises the operation's abort flag. Without an interaction it shows nothing.

#include "collect/UProgressTarget.h"

#include <string>

class PPoolProgressTarget : public UProgressTarget {
public:
    static constexpr int steps { 100 };

    PPoolProgressTarget(std::string title, std::string message);
    // A dialog still open ends with the target.
    ~PPoolProgressTarget() override;

    // The first use opens the dialog, the last one ends it.
    int beginUse() override;
    int endUse() override;
    void setMin(int newMinimum) override { minimum = newMinimum; }
    void setMax(int newMaximum) override { maximum = newMaximum; }
    // Advances the dialog to the position's step and asks it whether the user gave up.
    void setValue(int newPosition) override;
    int getValue() const override { return position; }

    bool wasAborted() const { return aborted; }

private:
    void close();

    std::string title;
    std::string message;
    int minimum { 0 };
    int maximum { 0 };
    int position { 0 };
    int shownSteps { 0 };
    bool open { false };
    bool aborted { false };
};
