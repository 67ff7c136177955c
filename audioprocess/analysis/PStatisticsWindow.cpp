#include "audioprocess/analysis/PStatisticsWindow.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UOnlineHelp.h"
#include "gui/controls/UHelpButton.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextLayout.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/ULabel.h"
#include "gui/views/USeparator.h"
#include "gui/windows/UDesktop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

TARVEX_DEFINE_CLASS(PStatisticsWindow, UDocWindow, 0)

namespace {

UTranslationRecord statisticsTitle { "Statistics" };
UTranslationRecord channelText { "Channel" };
UTranslationRecord statisticsLeftText { "Left" };
UTranslationRecord statisticsRightText { "Right" };
UTranslationRecord middleText { "Middle" };
UTranslationRecord minimumText { "Min. Sample Value:" };
UTranslationRecord maximumText { "Max. Sample Value:" };
UTranslationRecord peakText { "Peak Amplitude:" };
UTranslationRecord dcOffsetText { "DC Offset:" };
UTranslationRecord resolutionText { "Estimated Resolution:" };
UTranslationRecord sampleRateText { "SampleRate:" };
UTranslationRecord smallestRmsText { "Min. RMS Power:" };
UTranslationRecord largestRmsText { "Max. RMS Power:" };
UTranslationRecord averageText { "Average:" };
UTranslationRecord statisticsCloseText { "Close" };

constexpr float statisticsNoFigure { -1000.0f };
constexpr int statisticsFontIndex { 1 };
constexpr int statisticsMargin { 8 };
constexpr int statisticsButtonWidth { 80 };
constexpr int statisticsButtonHeight { 22 };

template <typename... Arguments>
std::string statisticsFormat(const char* pattern, Arguments... arguments) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, arguments...);
    return text;
}

std::string statisticsMinusInfinity() {
    return statisticsFormat("-%s dB", "oo");
}

std::string statisticsDecibels(float value) {
    return value <= statisticsNoFigure ? statisticsMinusInfinity() : statisticsFormat("%.2f dB", value);
}

// 20 log10 of a sample value, or none at or below 0.001.
float sampleDecibels(float sample) {
    return std::abs(sample) > 0.001f ? 20.0f * std::log10(std::abs(sample)) : statisticsNoFigure;
}

std::string statisticsFirstLetter(UTranslationRecord* text) {
    return std::string(getTranslatedString(text)).substr(0, 1);
}

}  // namespace

PStatisticsWindow::PStatisticsWindow(const URect& frame, const char* title, int channelCount)
    : UDocWindow(frame, windowStyle, title), channelCount(std::clamp(channelCount, 0, maximumChannels)) {
    build();
    clearValues();
}

PStatisticsWindow* PStatisticsWindow::openFor(const char* clipName, const std::vector<PStatisticsResult>& results) {
    if (results.empty() || results.size() > maximumChannels) return nullptr;
    const std::string title = std::string(getTranslatedString(&statisticsTitle)) + " - \"" + clipName + "\"";
    URect frame(0, 0, 320, 400);
    frame.offset(300, 300);
    auto* window = new PStatisticsWindow(frame, title.c_str(), static_cast<int>(results.size()));
    for (std::size_t c = 0; c < results.size(); ++c) window->showChannel(static_cast<int>(c), results[c]);
    window->center();
    window->show();
    if (UDesktop* desktop = UDesktop::get()) desktop->addOwnedWindow(window);
    return window;
}

std::array<std::string, PStatisticsWindow::rowCount> PStatisticsWindow::formatRows(const PStatisticsResult& result) {
    std::array<std::string, rowCount> rows;
    const float minimumDecibels = sampleDecibels(result.minimum);
    const float maximumDecibels = sampleDecibels(result.maximum);
    rows[minimumRow] = statisticsFormat("%.3f", result.minimum);
    rows[minimumDecibelRow] = statisticsDecibels(minimumDecibels);
    rows[maximumRow] = statisticsFormat("%.3f", result.maximum);
    rows[maximumDecibelRow] = statisticsDecibels(maximumDecibels);
    rows[peakRow] = statisticsDecibels(std::max(minimumDecibels, maximumDecibels));
    const bool hasOffset = std::abs(result.dcOffset) >= 0.000016f;
    rows[dcPercentRow] = statisticsFormat("%.2f %%", hasOffset ? result.dcOffsetPercent : 0.0f);
    rows[dcDecibelRow] = hasOffset ? statisticsFormat("%.2f dB", 20.0f * std::log10(std::abs(result.dcOffset)))
                                   : statisticsMinusInfinity();
    rows[resolutionRow] = statisticsFormat("%d Bit", static_cast<int>(std::lround(result.resolutionBits)));
    rows[sampleRateRow] = statisticsFormat("%.3f kHz", result.sampleRate * 0.001f);
    rows[smallestRmsRow] = statisticsDecibels(result.smallestRmsPower);
    rows[largestRmsRow] = statisticsDecibels(result.largestRmsPower);
    rows[averageRmsRow] = statisticsDecibels(result.averageRmsPower);
    return rows;
}

std::vector<std::string> PStatisticsWindow::channelHeaders(int channelCount) {
    if (channelCount == 2)
        return { statisticsFirstLetter(&statisticsLeftText), statisticsFirstLetter(&statisticsRightText) };
    if (channelCount == 1) return { statisticsFirstLetter(&middleText) };
    std::vector<std::string> headers;
    for (int c = 1; c <= channelCount; ++c) headers.push_back(std::to_string(c));
    return headers;
}

void PStatisticsWindow::build() {
    const UScheme* scheme = getScheme();
    UFont labelFont;
    if (scheme) labelFont = scheme->getFont(statisticsFontIndex);
    for (UTranslationRecord* text : { &minimumText, &resolutionText, &sampleRateText, &smallestRmsText }) {
        UPoint size;
        measureText(getTranslatedString(text), labelFont, 0, &size);
        labelWidth = std::max(labelWidth, static_cast<int>(size.x));
        rowHeight = std::max(rowHeight, static_cast<int>(size.y) + 2);
    }
    labelWidth += labelColumnPadding;
    const int width = statisticsMargin + labelWidth + channelCount * channelColumnWidth + statisticsMargin;
    auto* frame = new UFrame(
        URect(statisticsMargin, statisticsMargin, statisticsMargin + width, statisticsMargin + 400), 1, nullptr);
    addSubview(frame);
    int top = statisticsMargin;
    frame->addSubview(new ULabel(URect(statisticsMargin, top, statisticsMargin + labelWidth, top + rowHeight),
                                 getTranslatedString(&channelText), ULabel::alignLeft, 0));
    const std::vector<std::string> headers = channelHeaders(channelCount);
    for (int c = 0; c < channelCount; ++c) {
        const int left = statisticsMargin + labelWidth + c * channelColumnWidth;
        frame->addSubview(new ULabel(URect(left, top, left + channelColumnWidth, top + rowHeight),
                                     headers[static_cast<std::size_t>(c)].c_str(), ULabel::alignRight, 0));
    }
    top = addSeparator(frame, top + rowHeight, width);
    top = addRow(frame, top, getTranslatedString(&minimumText), 2);
    top = addRow(frame, top, getTranslatedString(&maximumText), 2);
    top = addRow(frame, top, getTranslatedString(&peakText), 1);
    top = addSeparator(frame, top, width);
    top = addRow(frame, top, getTranslatedString(&dcOffsetText), 2);
    top = addRow(frame, top, getTranslatedString(&resolutionText), 1);
    top = addRow(frame, top, getTranslatedString(&sampleRateText), 1);
    top = addSeparator(frame, top, width);
    top = addRow(frame, top, getTranslatedString(&smallestRmsText), 1);
    top = addRow(frame, top, getTranslatedString(&largestRmsText), 1);
    top = addRow(frame, top, getTranslatedString(&averageText), 1);
    frame->setFrame(
        URect(statisticsMargin, statisticsMargin, statisticsMargin + width, statisticsMargin + top + statisticsMargin),
        false);

    int buttonTop = frame->getFrame().bottom + statisticsMargin;
    const int right = frame->getFrame().right;
    auto* close =
        new UTextButton(URect(right - statisticsButtonWidth, buttonTop, right, buttonTop + statisticsButtonHeight), 0,
                        nullptr, getTranslatedString(&statisticsCloseText));
    close->setClient(this, closeTag);
    addSubview(close);
    if (UOnlineHelp::isAvailable())
        addSubview(new UHelpButton(URect(statisticsMargin, buttonTop, statisticsMargin + statisticsButtonWidth,
                                         buttonTop + statisticsButtonHeight),
                                   0, nullptr, helpTopic));
    sizeToFitSubviews(statisticsMargin, statisticsMargin);
}

int PStatisticsWindow::addRow(UView* frame, int top, const char* label, int lines) {
    const UScheme* scheme = getScheme();
    auto* title = new ULabel(URect(statisticsMargin, top, statisticsMargin + labelWidth, top + rowHeight), label,
                             ULabel::alignLeft, 0);
    if (scheme) title->setFont(scheme->getFont(statisticsFontIndex));
    frame->addSubview(title);
    UFont bold;
    if (scheme) bold = scheme->getFont(statisticsFontIndex);
    bold.setStyle(static_cast<std::int16_t>(bold.getStyle() | UFont::styleBold));
    for (int line = 0; line < lines; ++line, ++nextValueRow) {
        const int y = top + line * rowHeight;
        for (int c = 0; c < channelCount; ++c) {
            const int left = statisticsMargin + labelWidth + c * channelColumnWidth;
            auto* value =
                new ULabel(URect(left, y, left + channelColumnWidth, y + rowHeight), "-", ULabel::alignRight, 0);
            value->setFont(bold);
            frame->addSubview(value);
            values[static_cast<std::size_t>(c)][static_cast<std::size_t>(nextValueRow)] = value;
        }
    }
    return top + lines * rowHeight;
}

int PStatisticsWindow::addSeparator(UView* frame, int top, int width) {
    frame->addSubview(new USeparator(URect(statisticsMargin, top + 3, width - statisticsMargin, top + 5)));
    return top + 8;
}

void PStatisticsWindow::clearValues() {
    for (int c = 0; c < channelCount; ++c)
        for (ULabel* value : values[static_cast<std::size_t>(c)])
            if (value) value->setTitle("-");
}

void PStatisticsWindow::showChannel(int channel, const PStatisticsResult& result) {
    if (channel < 0 || channel >= channelCount) return;
    const std::array<std::string, rowCount> rows = formatRows(result);
    for (int row = 0; row < rowCount; ++row)
        if (ULabel* value = values[static_cast<std::size_t>(channel)][static_cast<std::size_t>(row)])
            value->setTitle(rows[static_cast<std::size_t>(row)].c_str());
}

std::string PStatisticsWindow::getValueText(int channel, int row) const {
    if (channel < 0 || channel >= channelCount || row < 0 || row >= rowCount) return {};
    const ULabel* value = values[static_cast<std::size_t>(channel)][static_cast<std::size_t>(row)];
    return value ? value->getTitle().getChars() : std::string();
}

void PStatisticsWindow::update(CmObject* sender, FChangeMessage message) {
    if (auto* value = dynamic_cast<UValue*>(sender); value && message == UValue::valueChanged) {
        if (value->getTag() == closeTag) close();
        return;
    }
    UDocWindow::update(sender, message);
}
