#pragma once

// The program's look: the standard scheme with its own layout metrics, and
// light text on black grounds in text displays and value fields, kept over
// every reload of the system colours.

#include "gui/drawing/UScheme.h"

class TarvexScheme : public UScheme {
    TARVEX_CLASS(TarvexScheme)

    static constexpr int programMetricCount { 15 };
    static constexpr std::int32_t metrics[programMetricCount] { 6, 23, 80, 20, 80, 2, 16, 17, 20, 20, 2, 2, 20, 50, 2 };
    // Entries that become black and "Gray 10".
    static constexpr int groundEntry { 8 };
    static constexpr int textEntries[] { 9, 17 };

    TarvexScheme() = default;
    TarvexScheme(const TarvexScheme& other) = default;

    CmObject* clone() const override { return new TarvexScheme(*this); }
    // The program's table; past it the standard scheme's value.
    std::int32_t getMetric(int index) const override;
    // The system colours, then the program's grounds and text colours.
    void loadSystemColors() override;

private:
    void applyTextColors();
};
