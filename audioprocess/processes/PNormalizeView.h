#pragma once

// The "Normalize" group of a process that normalizes around its work: a
// switch and a level in decibels for before and for after.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <cstdint>

class PAProcessWithNormalize;
class PDbValue;
class UIntValue;
class UPoint;

class PNormalizeView : public UView {
    TARVEX_CLASS(PNormalizeView)

    static constexpr std::int32_t beforeTag { 100 };
    static constexpr std::int32_t afterTag { 101 };
    static constexpr std::int32_t levelBeforeTag { 102 };
    static constexpr std::int32_t levelAfterTag { 103 };
    static constexpr int width { 155 };
    static constexpr int height { 70 };

    PNormalizeView();
    // The process is not owned and must outlive the view.
    PNormalizeView(const UPoint& origin, PAProcessWithNormalize* process);
    ~PNormalizeView() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;

    UIntValue* getBeforeSwitch() const { return before.get(); }
    UIntValue* getAfterSwitch() const { return after.get(); }
    PDbValue* getBeforeLevel() const { return levelBefore.get(); }
    PDbValue* getAfterLevel() const { return levelAfter.get(); }

private:
    PAProcessWithNormalize* process { nullptr };
    FSharedHolder<UIntValue> before;
    FSharedHolder<UIntValue> after;
    FSharedHolder<PDbValue> levelBefore;
    FSharedHolder<PDbValue> levelAfter;
};
