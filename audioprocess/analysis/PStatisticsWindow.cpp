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
UTranslationRecord leftText { "Left" };
UTranslationRecord rightText { "Right" };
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
UTranslationRecord closeText { "Close" };

constexpr float noFigure { -1000.0f };
constexpr int labelFontIndex { 1 };
constexpr int margin { 8 };
constexpr int buttonWidth { 80 };
constexpr int buttonHeight { 22 };

template <typename... Arguments>
std::string format(const char* pattern, Arguments... arguments) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, arguments...);
    return text;
}

std::string minusInfinity() {
    return format("-%s dB", "oo");
}

std::string decibels(float value) {
    return value <= noFigure ? minusInfinity() : format("%.2f dB", value);
}

// 20 log10 of a sample value, or none at or below 0.001.
float sampleDecibels(float sample) {
    return std::abs(sample) > 0.001f ? 20.0f * std::log10(std::abs(sample)) : noFigure;
}

std::string firstLetter(UTranslationRecord* text) {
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
    rows[minimumRow] = format("%.3f", result.minimum);
    rows[minimumDecibelRow] = decibels(minimumDecibels);
    rows[maximumRow] = format("%.3f", result.maximum);
    rows[maximumDecibelRow] = decibels(maximumDecibels);
    rows[peakRow] = decibels(std::max(minimumDecibels, maximumDecibels));
    const bool hasOffset = std::abs(result.dcOffset) >= 0.000016f;
    rows[dcPercentRow] = format("%.2f %%", hasOffset ? result.dcOffsetPercent : 0.0f);
    rows[dcDecibelRow] = hasOffset ? format("%.2f dB", 20.0f * std::log10(std::abs(result.dcOffset))) : minusInfinity();
    rows[resolutionRow] = format("%d Bit", static_cast<int>(std::lround(result.resolutionBits)));
    rows[sampleRateRow] = format("%.3f kHz", result.sampleRate * 0.001f);
    rows[smallestRmsRow] = decibels(result.smallestRmsPower);
    rows[largestRmsRow] = decibels(result.largestRmsPower);
    rows[averageRmsRow] = decibels(result.averageRmsPower);
    return rows;
}

std::vector<std::string> PStatisticsWindow::channelHeaders(int channelCount) {
    if (channelCount == 2) return { firstLetter(&leftText), firstLetter(&rightText) };
    if (channelCount == 1) return { firstLetter(&middleText) };
    std::vector<std::string> headers;
    for (int c = 1; c <= channelCount; ++c) headers.push_back(std::to_string(c));
    return headers;
}

void PStatisticsWindow::build() {
    const UScheme* scheme = getScheme();
    UFont labelFont;
    if (scheme) labelFont = scheme->getFont(labelFontIndex);
    for (UTranslationRecord* text : { &minimumText, &resolutionText, &sampleRateText, &smallestRmsText }) {
        UPoint size;
        measureText(getTranslatedString(text), labelFont, 0, &size);
        labelWidth = std::max(labelWidth, static_cast<int>(size.x));
        rowHeight = std::max(rowHeight, static_cast<int>(size.y) + 2);
    }
    labelWidth += labelColumnPadding;
    const int width = margin + labelWidth + channelCount * channelColumnWidth + margin;
    auto* frame = new UFrame(URect(margin, margin, margin + width, margin + 400), 1, nullptr);
    addSubview(frame);
    int top = margin;
    frame->addSubview(new ULabel(URect(margin, top, margin + labelWidth, top + rowHeight),
                                 getTranslatedString(&channelText), ULabel::alignLeft, 0));
    const std::vector<std::string> headers = channelHeaders(channelCount);
    for (int c = 0; c < channelCount; ++c) {
        const int left = margin + labelWidth + c * channelColumnWidth;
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
    frame->setFrame(URect(margin, margin, margin + width, margin + top + margin), false);

    int buttonTop = frame->getFrame().bottom + margin;
    const int right = frame->getFrame().right;
    auto* close = new UTextButton(URect(right - buttonWidth, buttonTop, right, buttonTop + buttonHeight), 0, nullptr,
                                  getTranslatedString(&closeText));
    close->setClient(this, closeTag);
    addSubview(close);
    if (UOnlineHelp::isAvailable())
        addSubview(new UHelpButton(URect(margin, buttonTop, margin + buttonWidth, buttonTop + buttonHeight), 0, nullptr,
                                   helpTopic));
    sizeToFitSubviews(margin, margin);
}

int PStatisticsWindow::addRow(UView* frame, int top, const char* label, int lines) {
    const UScheme* scheme = getScheme();
    auto* title = new ULabel(URect(margin, top, margin + labelWidth, top + rowHeight), label, ULabel::alignLeft, 0);
    if (scheme) title->setFont(scheme->getFont(labelFontIndex));
    frame->addSubview(title);
    UFont bold;
    if (scheme) bold = scheme->getFont(labelFontIndex);
    bold.setStyle(static_cast<std::int16_t>(bold.getStyle() | UFont::styleBold));
    for (int line = 0; line < lines; ++line, ++nextValueRow) {
        const int y = top + line * rowHeight;
        for (int c = 0; c < channelCount; ++c) {
            const int left = margin + labelWidth + c * channelColumnWidth;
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
    frame->addSubview(new USeparator(URect(margin, top + 3, width - margin, top + 5)));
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
