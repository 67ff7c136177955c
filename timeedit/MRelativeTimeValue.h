#pragma once
// An amount of time that belongs to one event, measured from one of its
// edges (a length, an offset, a fade): held in the event's own time domain,
// shown and typed in a display domain, linear or as bars, beats, sixteenths
// and ticks counted through the tempo and signature at the event's place.
#include "gui/values/UValue.h"
#include "transport/TTimeDomain.h"
#include <cstdint>

class CmText;
class MContext;
class MEvent;
class TTime;

class MRelativeTimeValue : public UValue {
    TARVEX_CLASS(MRelativeTimeValue)

    static constexpr std::uint32_t registeredBit { 0x10000 };
    // Modes: where the amount is measured from.
    static constexpr int forwardFromStart { 0 };
    static constexpr int backwardFromEnd { 1 };
    static constexpr int backwardFromStart { 2 };
    static constexpr int ticksPerSixteenth { 120 };
    static constexpr int ticksPerBeat { 480 };
    static constexpr int sixteenthsPerBeat { 4 };
    // The longest run of digits a typed field may have.
    static constexpr int maxFieldDigits { 20 };
    static constexpr const char* musicalFormat { "%s%d.%d.%d.%d" };

    // No event and no context (the class registry's form).
    MRelativeTimeValue();
    // Retains the context.
    MRelativeTimeValue(MEvent* event, MContext* context, int mode);
    MRelativeTimeValue(const MRelativeTimeValue& other);
    // Leaves the root's dependents and releases the context.
    ~MRelativeTimeValue() override;

    CmObject* clone() const override { return new MRelativeTimeValue(*this); }
    // The integer forms go through the amount as a double.
    void setValue(int value) override { setOffset(value); }
    int getValue() const override;
    int getMin() const override;
    int getMax() const override;
    void setMin(int) override { }
    void setMax(int) override { }
    void userSetValue(int value) override { userSetOffset(value); }
    // One snap step of the front editor, or one unit without one.
    void stepDown() override;
    void stepUp() override;
    void toString(CmText& out) const override { formatValue(out); }
    void fromString(const char* text) override { parseValue(text); }
    // Notices of the root that may change the musical length redraw the text.
    void update(CmObject* sender, FChangeMessage message) override;

    // The amount in the event's domain; a change is announced.
    void setOffset(double value);
    double getOffset() const { return amount; }
    // setOffset, then the client hears of it.
    void userSetOffset(double value);
    void setTime(const TTimeDomain& domain);
    const TTimeDomain& getDisplayDomain() const { return displayDomain; }
    int getMode() const { return mode; }
    void formatValue(CmText& out) const;
    // False (nothing changed) for an empty text or a field past the range.
    bool parseValue(const char* text);
    void setRegistered(bool on);
    bool isRegistered() const { return getFlags() & registeredBit; }

private:
    const TTimeDomain& eventDomain() const;
    double referenceSeconds() const;
    void formatLinear(CmText& out) const;
    void formatMusical(CmText& out) const;
    bool parseLinear(const char* text);
    bool parseMusical(const char* text);
    double stepSize() const;

    MEvent* event { nullptr };  // not retained
    MContext* context { nullptr };  // retained
    TTimeDomain displayDomain;
    double amount { 0.0 };
    int mode { forwardFromStart };
};
