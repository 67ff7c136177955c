#pragma once

// Edits the split of a whole into two parts, such as the mix of two signals:
// a slider between two percentage displays, the first part's on the left and
// the second part's on the right. It writes the first part's share into the
// caller's ratio on every move of the slider and tells its dependents.

#include "collect/UTranslationRecord.h"
#include "gui/views/UView.h"

#include <cstdint>

class UPoint;
class USlider;
class UTextDisplay;

class PRelationSliderView : public UView {
    TARVEX_CLASS(PRelationSliderView)

    static constexpr int width { 220 };
    static constexpr int height { 65 };
    static constexpr std::int32_t sliderTag { 1000 };
    // Framed, horizontal.
    static constexpr std::uint32_t sliderStyle { 32776 };
    // What the dependents hear when the ratio was written.
    static constexpr FChangeMessage ratioChanged { 1 };
    static UTranslationRecord defaultMiddleLabel;

    // Builds nothing: the class registry's.
    PRelationSliderView() = default;
    // Labels may be null: no left or right label, the translated "Relation" in
    // the middle. The ratio (0..1, the first part's share) stays the caller's.
    PRelationSliderView(const UPoint& topLeft, double* ratio, const char* leftLabel, const char* middleLabel,
                        const char* rightLabel);

    CmObject* clone() const override { return nullptr; }
    // A move of the slider rewrites the ratio and both displays.
    void update(CmObject* sender, FChangeMessage message) override;

    USlider* getSlider() const { return slider; }
    UTextDisplay* getLeftDisplay() const { return leftDisplay; }
    UTextDisplay* getRightDisplay() const { return rightDisplay; }

private:
    void addLabels(const char* leftLabel, const char* middleLabel, const char* rightLabel);
    void sliderMoved(int secondPercent);

    double* ratio { nullptr };
    USlider* slider { nullptr };
    UTextDisplay* leftDisplay { nullptr };
    UTextDisplay* rightDisplay { nullptr };
};
