#pragma once

// The text shown beside the mouse while the volume handle of an audio event
// is dragged: the event's level in dB and its change since the press.

class CmText;
class MAudioEvent;
class UPoint;
class UView;

class PAVolumeFeedback {
public:
    static constexpr float levelMinimum { -60.0f };
    static constexpr float levelMaximum { 6.0f };
    static constexpr float diffLimit { 1000.0f };
    static constexpr const char* format { "%s dB  (%s: %s dB)" };
    static constexpr const char* diffLabel { "diff" };

    // Stores the event's level at the press.
    explicit PAVolumeFeedback(MAudioEvent* event);

    bool describe(UView* view, const UPoint& point, CmText& out) const;
    float getPressLevel() const { return pressLevel; }
    // The level of a linear volume in the readout's range (0 or less: the minimum).
    static float levelOf(float volume);

private:
    MAudioEvent* event { nullptr };  // not retained: the drag ends before the event can go
    float pressLevel { 0.0f };
};
