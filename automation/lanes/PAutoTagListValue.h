#pragma once

// The choice of an automation lane's parameter: the track's parameters in
// table order, then "-" and "Add". Its integer is the chosen index (-1 for
// none); the tag at that index is what the lane shows.

#include "gui/values/UIntValue.h"

#include <cstdint>

class MAutomationTrackEvent;

class PAutoTagListValue : public UIntValue {
    TARVEX_CLASS(PAutoTagListValue)

    static constexpr const char* separatorText { "-" };
    static constexpr const char* addText { "Add" };

    PAutoTagListValue() = default;
    // Holds a reference on the track event.
    explicit PAutoTagListValue(MAutomationTrackEvent* track);
    PAutoTagListValue(const PAutoTagListValue& other);
    ~PAutoTagListValue() override;

    CmObject* clone() const override { return new PAutoTagListValue(*this); }
    // -1 chooses nothing; other values are held to the range.
    void setValue(int newValue) override;
    void toString(CmText& out) const override;
    // Before a menu is built from the value the track's table follows its points.
    void setNotifyEnabled(bool on) override;

    int getParameterCount() const;
    // The index of "Add"; the maximum of the range.
    int getAddIndex() const { return getParameterCount() + 1; }
    // The tag at the chosen index, -1 outside the table.
    std::int32_t getTagValue() const;
    // Chooses the tag's index; false when the table has no such tag.
    bool setTagValue(std::int32_t tag);
    // The range follows the table.
    void refreshRange();

private:
    MAutomationTrackEvent* track { nullptr };
};
