#pragma once

// The window of one statistics run: a column per channel (at most eight) of
// twelve value texts under the row labels, and a Close button.

#include "audioprocess/analysis/PStatisticsResult.h"
#include "gui/windows/UDocWindow.h"

#include <array>
#include <string>
#include <vector>

class ULabel;

class PStatisticsWindow : public UDocWindow {
    TARVEX_CLASS(PStatisticsWindow)

    static constexpr int rowCount { 12 };
    static constexpr int maximumChannels { 8 };
    static constexpr std::uint32_t windowStyle { 250 };
    static constexpr int channelColumnWidth { 75 };
    static constexpr int labelColumnMinimum { 120 };
    static constexpr int labelColumnPadding { 20 };
    static constexpr std::int32_t closeTag { 1 };
    static constexpr const char* helpTopic { "statistics" };
    // Rows of a channel's column.
    enum Row : int {
        minimumRow,
        minimumDecibelRow,
        maximumRow,
        maximumDecibelRow,
        peakRow,
        dcPercentRow,
        dcDecibelRow,
        resolutionRow,
        sampleRateRow,
        smallestRmsRow,
        largestRmsRow,
        averageRmsRow
    };

    PStatisticsWindow() = default;
    PStatisticsWindow(const URect& frame, const char* title, int channelCount);

    // A new window titled after the clip, centred, shown and owned by the
    // desktop, with one column per result.
    static PStatisticsWindow* openFor(const char* clipName, const std::vector<PStatisticsResult>& results);
    // The twelve texts of a channel's column.
    static std::array<std::string, rowCount> formatRows(const PStatisticsResult& result);
    // The column headers: L and R for two channels, M for one, else numbers.
    static std::vector<std::string> channelHeaders(int channelCount);

    void clearValues();
    void showChannel(int channel, const PStatisticsResult& result);
    void update(CmObject* sender, FChangeMessage message) override;

    int getChannelCount() const { return channelCount; }
    // The text shown in a channel's row; empty outside the table.
    std::string getValueText(int channel, int row) const;

private:
    void build();
    int addRow(UView* frame, int top, const char* label, int lines);
    int addSeparator(UView* frame, int top, int width);

    int channelCount { 0 };
    int labelWidth { labelColumnMinimum };
    int rowHeight { 16 };
    int nextValueRow { 0 };
    std::array<std::array<ULabel*, rowCount>, maximumChannels> values {};
};
