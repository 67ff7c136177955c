#pragma once

// The dialog that measures a tempo from taps of the space bar or a mouse
// button: each tap shows the tempo of its interval, and a pause of two
// seconds after more than four intervals settles on their average and starts
// a new measurement. Taps are timed on the controller's clock.

#include "gui/windows/UModalDialog.h"

#include <cstdint>

class UFloatValue;
struct UTranslationRecord;

class TapTempoModalDialog : public UModalDialog {
    TARVEX_CLASS(TapTempoModalDialog)

    static constexpr int dialogWidth { 320 };
    static constexpr int dialogHeight { 120 };
    static constexpr std::int32_t dialogStyle { 8192 };
    // More intervals than this, then a pause this long, end a measurement.
    static constexpr int minimumIntervals { 4 };
    static constexpr std::int64_t pauseMilliseconds { 2000 };
    static constexpr float lowestTempo { 1.0f };
    static constexpr float highestTempo { 300.0f };
    static constexpr float fallbackTempo { 60.0f };
    static UTranslationRecord titleText;
    static UTranslationRecord promptText;

    // For the class registry: no tempo value.
    TapTempoModalDialog() = default;
    explicit TapTempoModalDialog(float initialBpm);

    // The average of the intervals measured so far, when there are any,
    // else the tempo shown; 60 without a tempo value.
    float getTempo();

    // The space bar taps; other keys are the dialog's (Escape closes it).
    bool keyDown(const UKeyCode& key) override;
    bool mouseDown(const UPoint& point) override;
    // Ends a measurement after a pause.
    bool tick() override;

    // One tap at the controller's present time.
    void tap();
    UFloatValue* getTempoValue() const { return tempo; }
    int getIntervalCount() const { return intervals; }

private:
    void applyAverage();
    static std::int64_t now();

    UFloatValue* tempo { nullptr };  // the display owns it
    std::int64_t lastTap { -1 };
    std::int32_t intervals { 0 };
    float sum { 0.0f };
};
