#pragma once

// A small modal dialog that asks for one time: a titled time field over a
// time value, with OK and Cancel. The caller reads the time after the run.

#include "collect/FSharedHolder.h"
#include "gui/windows/UModalDialog.h"

#include <cstdint>

class TTime;
class TTimeValue;
class TTimeControl;

class PGetTimeDialog : public UModalDialog {
    TARVEX_CLASS(PGetTimeDialog)

    static constexpr int width { 250 };
    static constexpr int heightRows { 5 };
    static constexpr int rowMetric { 1 };
    static constexpr int insetMetric { 0 };
    static constexpr int controlMetric { 3 };
    static constexpr int controlWidth { 190 };
    static constexpr int titleWidth { 110 };
    static constexpr const char* positionTitle { "Position" };
    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::uint32_t followAllEdges { 0xF00 };

    PGetTimeDialog() = default;
    // The time value is a copy of the time, or 0 seconds without one.
    PGetTimeDialog(const TTime* time, const char* title);
    ~PGetTimeDialog() override;

    void update(CmObject* sender, FChangeMessage message) override;
    bool isCancelled() const { return cancelled; }
    const TTime& getTime() const;
    TTimeValue* getTimeValue() const { return timeValue.get(); }
    TTimeControl* getTimeControl() const { return timeControl; }

private:
    TTimeControl* timeControl { nullptr };
    FSharedHolder<TTimeValue> timeValue;
    bool cancelled { true };
};
