#pragma once

// A length shown and edited as the difference between two times, in the
// domain of the start: a length in a linear format, or bars, beats,
// sixteenths and ticks counted from the start's place in the bars.

#include "gui/values/UValue.h"
#include "transport/TTime.h"

#include <string>

class TDiffTimeValue : public UValue {
    TARVEX_CLASS(TDiffTimeValue)

    TDiffTimeValue();
    TDiffTimeValue(const TTimeDomain& domain, double startValue, double endValue);
    TDiffTimeValue(const TTime& start, const TTime& end);
    TDiffTimeValue(const TDiffTimeValue& other) = default;

    CmObject* clone() const override { return new TDiffTimeValue(*this); }
    void toString(CmText& out) const override;
    void fromString(const char* text) override { parse(text); }

    // Nothing when both equal the current ones; else both taken in their own domains.
    void setTimes(const TTime& newStart, const TTime& newEnd);
    void setValues(double startValue, double endValue);
    void getTimes(TTime& outStart, TTime& outEnd) const;
    void setDomain(const TTimeDomain& domain);
    const TTimeDomain& getDomain() const { return start.getDomain(); }

    std::string getText() const;
    std::string getCompactText() const;
    // Sets the end to the start plus the length typed; the client hears of it.
    void parse(const char* text);

private:
    std::string musicalText() const;
    void parseMusical(const char* text);

    TTime start;
    TTime end;
};
