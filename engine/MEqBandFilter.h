#pragma once

// The response model of one channel EQ band, for the mixer's EQ curve: the
// band's second-order filter, designed by the engine's own EQ designs so that
// what is drawn is what plays, evaluated at evenly spaced frequencies.

#include <complex>
#include <vector>

class MEqBandFilter {
public:
    enum Kind { Resonator = 0, Peak = 1, HighShelf = 2, LowShelf = 3, HighPass = 4, LowPass = 5 };
    static constexpr int highestKind { LowPass };
    // The band's gain control counts in steps of this many dB.
    static constexpr double gainStepDb { 6.0 };
    // An EQ band is a second-order section in both its numerator and its denominator.
    static constexpr int bandOrder { 2 };

    // Coefficient arrays of order + 1 entries each, flat until the first
    // design; the band designs fill the first three, so both orders are at
    // least bandOrder.
    MEqBandFilter(int numeratorOrder, int denominatorOrder);

    // Read at the next setBand.
    void setSampleRate(double rate) { sampleRate = rate; }
    void setWidthRange(double minimum, double scale);
    void setGainRange(double minimumDb, double maximumDb);

    // Stores the band's values and designs its coefficients; a kind outside
    // 0..5 keeps the coefficients as they were. Gain in steps of 6 dB, width
    // 0..1. The resonator, and a design that does not come out finite, are flat.
    void setBand(int kind, float frequency, float gain, float width);
    double getGainDb() const { return gain * gainStepDb; }
    int getKind() const { return kind; }
    float getFrequency() const { return frequency; }
    float getWidth() const { return width; }

    // (b0 + b1 z^-1 + ... ) / (a0 + a1 z^-1 + ...), each as long as its order plus one.
    const std::vector<double>& getNumerator() const { return numerator; }
    const std::vector<double>& getDenominator() const { return denominator; }

    // The response at count frequencies from f0 to f1 (cycles per sample), and
    // the smallest and largest magnitude among them. A count of 1 evaluates f0
    // alone; a count below 1 writes nothing and leaves the bounds at their
    // starting values (the largest float and its negative).
    void getResponse(std::complex<double>* out, double f0, double f1, int count, double& minimum,
                     double& maximum) const;
    std::complex<double> responseAt(double f) const;

private:
    double sampleRate { 44100.0 };
    float frequency { 1000.0f };
    float width { 0.0f };
    float gain { 0.0f };
    double minimumWidth { 0.33 };
    double widthScale { 36.0 };
    double minimumGainDb { -24.0 };
    double maximumGainDb { 24.0 };
    int kind { Peak };
    std::vector<double> numerator;
    std::vector<double> denominator;
};
