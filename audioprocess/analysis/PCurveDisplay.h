#pragma once

// The spectrum graph: axis labels around the plot area (a PCurveGridView),
// redrawn when either curve changes. The modes come from the result window.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

class MLinearInterpolator;
class PCurveGridView;

class PCurveDisplay : public UView {
    TARVEX_CLASS(PCurveDisplay)

    static constexpr int leftSpace { 35 };
    static constexpr int bottomSpace { 35 };
    static constexpr int topSpace { 10 };
    static constexpr int rightSpace { 10 };
    static constexpr int labelFontIndex { 2 };

    PCurveDisplay();
    PCurveDisplay(const URect& frame, MLinearInterpolator* first, MLinearInterpolator* second);
    ~PCurveDisplay() override;

    void setFrequencyScale(bool logarithmic, double topFrequency);
    void setDecibels(bool on);
    void setNoteMode(bool on);
    PCurveGridView* getGrid() const { return grid; }

    void update(CmObject* sender, FChangeMessage message) override;
    bool drawContent(const URect& updateRect) override;
    bool layoutSubviews(const URect& oldClientRect) override;

private:
    void drawLevelAxis(class UDrawPort& port, int plotHeight);
    void drawFrequencyAxis(class UDrawPort& port, int plotWidth, int plotHeight);
    void drawLabel(class UDrawPort& port, const char* text, const URect& rect);

    FSharedHolder<MLinearInterpolator> curve1;
    FSharedHolder<MLinearInterpolator> curve2;
    PCurveGridView* grid { nullptr };
    bool logFrequency { false };
    bool decibels { false };
    bool noteMode { false };
};
