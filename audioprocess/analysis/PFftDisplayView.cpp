#include "audioprocess/analysis/PFftDisplayView.h"

#include "audioprocess/analysis/PCurveDisplay.h"
#include "audioprocess/analysis/PSpectrumScale.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPoint.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

TARVEX_DEFINE_CLASS(PFftDisplayView, UView, 0)

namespace {

UTranslationRecord decibelsTitle { "dB" };
UTranslationRecord logTitle { "Freq. log" };
UTranslationRecord precisionTitle { "Precision" };
UTranslationRecord hertzText { "Frequency (Hz)" };
UTranslationRecord noteText { "Note (C)" };
UTranslationRecord minimumTitle { "Min" };
UTranslationRecord maximumTitle { "Max" };
UTranslationRecord activeTitle { "Active" };
UTranslationRecord displayCloseTitle { "Close" };
constexpr int displayMargin { 8 };
constexpr int displayRow { 20 };
constexpr int displayLabelWidth { 70 };

}  // namespace

PFftDisplayView::PFftDisplayView() = default;

PFftDisplayView::PFftDisplayView(const URect& frame, const float* first, const float* second, int count,
                                 double binWidth)
    : UView(frame, nullptr) {
    setAutosizeFlags(AutosizeMask);
    const auto flag = [this](std::int32_t tag) {
        auto* value = new UIntValue(0, 1);
        value->setTag(tag);
        value->addDependent(this);
        return value;
    };
    decibelsValue.reset(flag(decibelsTag));
    logValue.reset(flag(logFrequencyTag));
    activeValue.reset(flag(-1));
    const char* notes[] { getTranslatedString(&hertzText), getTranslatedString(&noteText), nullptr };
    noteValue.reset(new UStringListValue(notes));
    noteValue->setTag(noteModeTag);
    noteValue->addDependent(this);
    minimumValue.reset(new UIntValue(0, 1));
    minimumValue->setTag(minimumTag);
    minimumValue->addDependent(this);
    maximumValue.reset(new UIntValue(0, 1));
    maximumValue->setTag(maximumTag);
    maximumValue->addDependent(this);
    maxFrequency = static_cast<int>((count + 1) * binWidth);
    buildStrip();
    setData(count, first, second, binWidth);
}

PFftDisplayView::~PFftDisplayView() {
    for (UValue* value : std::initializer_list<UValue*> { decibelsValue.get(), logValue.get(), activeValue.get(),
                                                          noteValue.get(), minimumValue.get(), maximumValue.get() })
        if (value) value->removeDependent(this);
    if (curve1) curve1->clearPoints();
    if (curve2) curve2->clearPoints();
}

void PFftDisplayView::buildStrip() {
    const int top = getHeight() - stripHeight + displayMargin;
    const auto keepBottomLeft = [](UView* view) {
        view->setAutosizeFlags(AutosizeFollowBottom);
        return view;
    };
    const auto keepBottomRight = [](UView* view) {
        view->setAutosizeFlags(AutosizeFollowBottom | AutosizeFollowRight);
        return view;
    };
    addSubview(keepBottomLeft(new UCheckBox(URect(displayMargin, top, displayMargin + 90, top + displayRow),
                                            decibelsValue.get(), getTranslatedString(&decibelsTitle))));
    addSubview(
        keepBottomLeft(new UCheckBox(URect(displayMargin, top + displayRow, displayMargin + 90, top + 2 * displayRow),
                                     logValue.get(), getTranslatedString(&logTitle))));
    const int textLeft = displayMargin + 90;
    precision = new ULabel(URect(textLeft, top, textLeft + 110, top + displayRow), "", 0x1, 0);
    addSubview(keepBottomLeft(precision));
    addSubview(keepBottomLeft(new UOptionMenu(URect(textLeft, top + displayRow, textLeft + 110, top + 2 * displayRow),
                                              0, noteValue.get(), nullptr, 0)));
    const int boxLeft = textLeft + 115;
    auto* minimumBox = new UValueBox(URect(boxLeft, top, boxLeft + 150, top + displayRow), 0, minimumValue.get(),
                                     getTranslatedString(&minimumTitle), displayLabelWidth);
    auto* maximumBox = new UValueBox(URect(boxLeft, top + displayRow, boxLeft + 150, top + 2 * displayRow), 0,
                                     maximumValue.get(), getTranslatedString(&maximumTitle), displayLabelWidth);
    addSubview(keepBottomLeft(minimumBox));
    addSubview(keepBottomLeft(maximumBox));
    const int right = getWidth() - displayMargin;
    addSubview(keepBottomRight(new UCheckBox(URect(right - 80, top, right, top + displayRow), activeValue.get(),
                                             getTranslatedString(&activeTitle))));
    auto* close = new UTextButton(URect(right - 80, top + displayRow, right, top + 2 * displayRow), 0, nullptr,
                                  getTranslatedString(&displayCloseTitle));
    close->setClient(this, closeTag);
    addSubview(keepBottomRight(close));
}

std::string PFftDisplayView::getPrecisionText() const {
    char text[64];
    std::snprintf(text, sizeof text, "%s: %.2fHz", getTranslatedString(&precisionTitle), binWidth);
    return text;
}

void PFftDisplayView::setData(int newCount, const float* first, const float* second, double newBinWidth) {
    count = std::max(newCount, 0);
    binWidth = newBinWidth;
    topFrequency = static_cast<int>((count + 1) * binWidth);
    maxFrequency = std::min(maxFrequency, topFrequency);
    previousMinimum = minFrequency;
    previousMaximum = maxFrequency;
    if (graph) {
        removeSubview(graph);
        graph->release();
        graph = nullptr;
    }
    values1.assign(first, first + count);
    if (second)
        values2.assign(second, second + count);
    else
        values2.clear();
    if (!curve1) curve1.reset(new MLinearInterpolator);
    if (second && !curve2) curve2.reset(new MLinearInterpolator);
    if (!second) curve2.reset();
    const int rounded = static_cast<int>((count + 1) * binWidth + 0.5);
    minimumValue->setMin(0);
    minimumValue->setMax(std::max(0, rounded - minimumSpan));
    maximumValue->setMax(std::max(minimumSpan, rounded));
    maximumValue->setMin(minimumSpan);
    minimumValue->setValue(minFrequency);
    maximumValue->setValue(maxFrequency);
    if (precision) precision->setTitle(getPrecisionText().c_str());
    graph = new PCurveDisplay(URect(0, 0, getWidth(), getHeight() - stripHeight), curve1.get(), curve2.get());
    addSubview(graph);
    graph->setNoteMode(noteMode != 0);
    refresh(false);
}

bool PFftDisplayView::isActive() const {
    return activeValue && activeValue->getValue() != 0;
}

void PFftDisplayView::setActive(bool on) {
    activeValue->setValue(on ? 1 : 0);
}

double PFftDisplayView::level(float value) const {
    return decibels ? 20.0 * std::log10(static_cast<double>(value)) : value;
}

void PFftDisplayView::fillCurve(MLinearInterpolator* curve, const std::vector<float>& values, int first,
                                int last) const {
    if (!curve || values.empty() || first > last) return;
    const auto at = [&](int k) { return level(values[static_cast<std::size_t>(std::clamp(k, 0, count - 1))]); };
    if (!logFrequency) {
        curve->addPoint(MPoint(minFrequency, at(first)));
        for (int k = first; k <= last; ++k) curve->addPoint(MPoint((k + 1) * binWidth, at(k)));
        return;
    }
    const double s = binWidth / PSpectrumScale::logBase;
    int start = first;
    if (minFrequency < PSpectrumScale::logBase) {
        curve->addPoint(MPoint(0.0, at(0)));
        start = std::max(start, static_cast<int>(1.0 / s));
    }
    for (int k = start; k <= last; ++k) curve->addPoint(MPoint(std::log2((k + 1) * s), at(k)));
}

void PFftDisplayView::refresh(bool announce) {
    if (curve1) curve1->clearPoints();
    if (curve2) curve2->clearPoints();
    if (count < 2 || binWidth <= 0) return;
    int first = static_cast<int>(minFrequency / binWidth);
    int last = static_cast<int>(maxFrequency / binWidth);
    if (count < first + 2) first = count - 2;
    if (count < last + 1) last = count - 1;
    fillCurve(curve1.get(), values1, first, last);
    fillCurve(curve2.get(), values2, first, last);
    if (curve1) curve1->updateBounds();
    if (curve2) curve2->updateBounds();
    if (graph) {
        graph->setFrequencyScale(logFrequency, count * binWidth);
        graph->setDecibels(decibels);
    }
    if (announce && curve1) curve1->changed(0);
}

void PFftDisplayView::rangeChanged(std::int32_t tag) {
    int low = std::clamp(minimumValue->getValue(), 0, std::max(0, topFrequency - minimumSpan));
    int high = std::clamp(maximumValue->getValue(), minimumSpan, std::max(minimumSpan, topFrequency));
    if (high < low + minimumSpan) {
        if (tag == minimumTag)
            high = low + minimumSpan;
        else
            low = high - minimumSpan;
    }
    minFrequency = low;
    maxFrequency = high;
    minimumValue->setValue(low);
    maximumValue->setValue(high);
    if (low != previousMinimum || high != previousMaximum) {
        refresh(true);
        previousMinimum = low;
        previousMaximum = high;
    }
}

void PFftDisplayView::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) {
        UView::update(sender, message);
        return;
    }
    switch (value->getTag()) {
    case decibelsTag:
    case logFrequencyTag:
        decibels = decibelsValue->getValue() != 0;
        logFrequency = logValue->getValue() != 0;
        refresh(true);
        break;
    case noteModeTag:
        if (noteValue->getValue() != noteMode) {
            noteMode = noteValue->getValue();
            if (graph) graph->setNoteMode(noteMode != 0);
            if (curve1) curve1->changed(0);
        }
        break;
    case minimumTag:
    case maximumTag:
        // The boxes' own clamping writes them again; only a real change counts.
        if (minimumValue->getValue() != minFrequency || maximumValue->getValue() != maxFrequency)
            rangeChanged(value->getTag());
        break;
    case closeTag:
        if (UWindow* window = getWindow()) window->close();
        break;
    default: break;
    }
}

void PFftDisplayView::setDecibels(bool on) {
    decibelsValue->setValue(on ? 1 : 0);
}

void PFftDisplayView::setLogFrequency(bool on) {
    logValue->setValue(on ? 1 : 0);
}

void PFftDisplayView::setNoteMode(int mode) {
    noteValue->setValue(mode);
}

void PFftDisplayView::setMinimumFrequency(int hertz) {
    minimumValue->setValue(hertz);
}

void PFftDisplayView::setMaximumFrequency(int hertz) {
    maximumValue->setValue(hertz);
}
