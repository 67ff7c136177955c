#pragma once

// One stored automation point: at a time, the normalized value of one parameter (its tag).
// The points of one tag in a list form that parameter's curve.

#include "engine/MEvent.h"

#include <cstdint>

class PParamEvent;

class MParamEvent : public MEvent {
    TARVEX_CLASS(MParamEvent)
public:
    // Marks a value recorded while the user still held the control; never stored.
    static constexpr std::uint16_t touchFlag { 0x8000 };
    static constexpr double noNextLength { 3.4028235e38 };
    static constexpr double extentEnd { 31536000.0 };

    MParamEvent() : MParamEvent(0.0, 0, 0.0f, false) { }
    MParamEvent(double start, std::int32_t tag, float value, bool touching);
    explicit MParamEvent(const PParamEvent& event);
    MParamEvent(const MParamEvent& other);
    CmObject* clone() const override { return new MParamEvent(*this); }
    bool isEqual(const CmObject* other) const override { return other == this; }
    void printOn(std::ostream& out) const override;
    // Tag int32, start double, value float.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void setStart(double time) override { start = time; }
    double getStart() const override { return start; }
    // Up to the next point of the same tag.
    double getLength() const override;
    void setLength(double) override { }
    // Between the neighbouring points of the same tag.
    bool getExtent(double& from, double& to, bool contentOnly) const override;

    std::int32_t getTag() const { return tag; }
    void setTag(std::int32_t newTag) { tag = newTag; }
    float getValue() const { return value; }
    void setValue(float newValue) { value = newValue; }
    bool isTouching() const { return hasFlag(touchFlag); }

    MParamEvent* nextSameTag() const;
    MParamEvent* previousSameTag() const;
    // The next point's time and value; this point's own and false when it is the last.
    bool getNextPoint(double& time, float& nextValue) const;

private:
    double start { 0.0 };
    std::int32_t tag { 0 };
    float value { 0.0f };
};
