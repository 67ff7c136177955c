#pragma once

// The display format as a value: a time domain chosen by kind number or by
// its name.

#include "gui/values/UValue.h"
#include "transport/TTimeDomain.h"

class TTimeDomainValue : public UValue {
    TARVEX_CLASS(TTimeDomainValue)

    static constexpr double defaultSampleRate { 44100.0 };

    TTimeDomainValue() : TTimeDomainValue(TTimeDomain::seconds, 0.0) { }
    TTimeDomainValue(int kind, double parameter);
    explicit TTimeDomainValue(const TTimeDomain& domain);
    TTimeDomainValue(const TTimeDomainValue& other) = default;

    CmObject* clone() const override { return new TTimeDomainValue(*this); }

    // The kind, 0 to 10.
    int getValue() const override { return domain.getKind(); }
    int getMin() const override { return 0; }
    int getMax() const override { return TTimeDomain::kindCount - 1; }
    void setMin(int) override { }
    void setMax(int) override { }
    // Kind 0: the transport's musical domain; 10: samples at its sample rate; unknown kinds: seconds.
    void setValue(int kind) override;
    // The kind's name.
    void toString(CmText& out) const override;
    // The domain whose name the text is; "Samples" may carry a rate; else seconds.
    void fromString(const char* text) override;

    const TTimeDomain& getDomain() const { return domain; }
    void setDomain(const TTimeDomain& newDomain);
    void setDomainAndNotify(const TTimeDomain& newDomain);

private:
    TTimeDomain domain;
};
