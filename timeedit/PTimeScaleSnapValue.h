#pragma once
// The snap selection of a time scale: an index into the list of snap
// resolutions of the scale's display-format family, remembering the choice
// of each family while another one is shown.
#include "gui/values/UStringListValue.h"
#include <array>
#include <cstdint>

class PTimeScale;
struct UTranslationRecord;

class PTimeScaleSnapValue : public UStringListValue {
    TARVEX_CLASS(PTimeScaleSnapValue)

    enum Family : int { noFamily = -1, musical = 0, seconds = 1, timecode = 2, film = 3, samples = 4 };
    static constexpr int familyCount { 5 };
    // The remembered selections at construction, by family.
    static constexpr std::array<std::int32_t, familyCount> initialIndices { 5, 3, 3, 3, 3 };
    static constexpr const char* ratedSamplesFormat { "%.1f %s" };
    static UTranslationRecord samplesWord;

    PTimeScaleSnapValue() = default;
    // Built from the scale's display domain.
    explicit PTimeScaleSnapValue(PTimeScale* scale);
    PTimeScaleSnapValue(const PTimeScaleSnapValue& other) = default;
    CmObject* clone() const override { return new PTimeScaleSnapValue(*this); }

    // From a time scale: the list follows its display family.
    void update(CmObject* sender, FChangeMessage message) override;

    int getFamily() const { return family; }
    // Forces the next update to rebuild the list.
    void forgetFamily() { family = noFamily; }
    std::int32_t getRememberedIndex(int ofFamily) const { return remembered[ofFamily]; }
    void setRememberedIndex(int ofFamily, std::int32_t index) { remembered[ofFamily] = index; }

private:
    void rebuild(PTimeScale* scale, int newFamily);
    void fillList(PTimeScale* scale, int newFamily);

    std::int32_t family { noFamily };
    std::array<std::int32_t, familyCount> remembered { initialIndices };
};
