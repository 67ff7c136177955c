#pragma once

// The remaining time of an operation, estimated from the time spent and the
// fraction done, in the words a progress dialog shows. Small changes upward
// are held back so that the line does not flicker.

#include <cstdint>

class CmText;
struct UTranslationRecord;

class UProgressEstimate {
public:
    static UTranslationRecord remainingText;
    static UTranslationRecord hourText;
    static UTranslationRecord minutesText;
    static UTranslationRecord secondsText;
    // No estimate before this much time has passed.
    static constexpr double firstEstimateSeconds { 0.5 };
    // Long estimates early in the operation are rounded down to these steps.
    static constexpr int roundingThreshold { 60 };
    static constexpr float coarseFraction { 0.01f };
    static constexpr float fineFraction { 0.03f };
    static constexpr int coarseStep { 10 };
    static constexpr int fineStep { 5 };
    // A rise is shown only beyond the larger of this and a hundredth of the estimate.
    static constexpr std::uint32_t minimumRise { 5 };
    static constexpr std::uint32_t noneShown { 0xFFFFFFFF };

    // Starts the clock (milliseconds).
    void restart(std::uint32_t nowMs) { startTime = nowMs; }
    // The estimate at a fraction (0..1); true with a new text in out when
    // the shown line changes. A fraction of 0 restarts the clock.
    bool update(float fraction, std::uint32_t nowMs, CmText& out);
    std::uint32_t getLastShown() const { return lastShown; }
    // "Estimated Time Remaining: 1hour 21minutes" and the like.
    static void format(std::uint32_t seconds, CmText& out);

private:
    std::uint32_t startTime { 0 };
    std::uint32_t lastShown { noneShown };
};
