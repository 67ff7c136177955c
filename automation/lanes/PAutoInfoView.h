#pragma once

// The info line of one automation point: its parameter's name, its time and
// its value, both typed or dragged in place. A time that would pass a
// neighbouring point of the same parameter is refused; a dragged value is one
// undo step from the drag's first value.

#include "timeedit/PEventInfoView.h"

#include <optional>
#include <string>

class MAutomationTrackEvent;
class MParamEvent;
class TTimeValue;
class UControl;
class UValue;

class PAutoInfoView : public PEventInfoView {
    TARVEX_CLASS(PAutoInfoView)

    static constexpr std::int32_t timeControlId { 10000 };
    static constexpr std::int32_t valueControlId { 10001 };
    static constexpr const char* moveTitle { "Move Events" };
    static constexpr const char* valueTitle { "Set Audiomation Value" };
    static constexpr const char* noObjectText { "No Automation Object" };

    PAutoInfoView() = default;
    PAutoInfoView(const URect& frame, MParamEvent* point);
    ~PAutoInfoView() override;

    static CmObject* makeInfo(CmObject* model, CmObject* argument);

    void update(CmObject* sender, FChangeMessage message) override;

    MParamEvent* getPoint() const;
    MAutomationTrackEvent* getAutoTrack() const;
    TTimeValue* getTimeValue() const { return timeValue; }
    UValue* getValueObject() const { return value; }
    const char* getParameterName() const;

protected:
    void eventChanged() override;

private:
    void timeChanged();
    void valueChanged();
    float typedValue() const;

    TTimeValue* timeValue { nullptr };  // owned
    UValue* value { nullptr };  // owned: a copy of the controller's, or 0..1
    UControl* timeControl { nullptr };
    UControl* valueControl { nullptr };
    std::optional<float> dragStart;
    bool showing { false };
    std::string name;
};
