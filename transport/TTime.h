#pragma once

// The one time position type of the system: a value in the unit of its time
// domain. Every operation with another time first converts the other time
// into this time's domain, so times of different domains mix freely; nothing
// is rounded. The text of a time comes from the time values; this class
// splits a time into the components of its domain's format and joins them.

#include "collect/CmObject.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeFormat.h"

class CmText;
class TSignatureTrack;
class TTempoTrack;

class TTime : public CmObject {
    TARVEX_CLASS(TTime)

    // 0.0 seconds.
    TTime() = default;
    // The value as given, in the domain setKind (kind, parameter) makes.
    TTime(int kind, double parameter, double value);
    TTime(const TTimeDomain& domain, double value);
    // The other time converted into the new domain.
    TTime(int kind, double parameter, const TTime& time);
    TTime(const TTimeDomain& domain, const TTime& time);
    // Musical times over the two tracks.
    TTime(TTempoTrack* tempoTrack, TSignatureTrack* signatureTrack, double ticks);
    TTime(TTempoTrack* tempoTrack, TSignatureTrack* signatureTrack, const TTime& time);
    TTime(const TTime& other) = default;
    // Takes the other's value and domain.
    TTime& operator=(const TTime& other) = default;

    // The stored value and its domain.
    double getValue() const { return value; }
    void setValue(double x) { value = x; }
    void addValue(double x) { value += x; }
    const TTimeDomain& getDomain() const { return domain; }
    std::int32_t getKind() const { return domain.getKind(); }
    const TTimeFormat* getFormat() const { return TTimeFormat::forKind(domain.getKind()); }
    double getValueIn(const TTimeDomain& target) const { return domain.convertTo(target, value); }
    // Converts the value into the new domain and keeps the domain.
    void setDomain(const TTimeDomain& newDomain);

    // Each converts the other time into this time's domain first.
    double assign(const TTime& other);
    double add(const TTime& other);
    double subtract(const TTime& other);
    double multiply(const TTime& other);
    double sum(const TTime& other) const { return value + other.getValueIn(domain); }
    double diff(const TTime& other) const { return value - other.getValueIn(domain); }
    double product(const TTime& other) const { return value * other.getValueIn(domain); }
    // The remainder of this value divided by the other, with this value's sign.
    double remainder(const TTime& other) const;
    double plusValue(double x) const { return value + x; }
    double minusValue(double x) const { return value - x; }
    bool isLess(const TTime& other) const { return value < other.getValueIn(domain); }
    bool isLessOrEqual(const TTime& other) const { return value <= other.getValueIn(domain); }
    using CmObject::isEqual;
    bool isEqual(const TTime& other) const { return value == other.getValueIn(domain); }
    bool isGreaterOrEqual(const TTime& other) const { return value >= other.getValueIn(domain); }
    bool isGreater(const TTime& other) const { return value > other.getValueIn(domain); }

    // The components of the absolute value in the format of the time's kind:
    // bar, beat, sixteenth and tick (0-based, through the signature track),
    // one 64-bit sample count, or the linear kind's units split by the radices.
    void splitComponents(TTimeComponents& components) const;
    // The domain value of the components; stores nothing.
    double joinComponents(const TTimeComponents& components) const;

    // The text a time value without flags shows: linear kinds shifted by the
    // transport's display origin, musical times 1-based.
    void format(CmText& text) const;
    // Reads the text as such a value does (its bounds of 0 to 365 days
    // apply), keeps the result and answers its integer part; an empty text
    // changes nothing.
    int parse(const char* text);

    CmObject* clone() const override;
    // "TTime ", the text, a line end.
    void printOn(std::ostream& out) const override;
    // The double value, then the domain.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    static constexpr int ticksPerSixteenth = 120;
    // The upper bound of a typed time: 365 days.
    static constexpr double textUpperBoundSeconds = 31536000.0;

private:
    double value { 0.0 };
    TTimeDomain domain;
};
