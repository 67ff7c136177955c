#pragma once

// One of the SAC-2k's three two-line displays: three rows of text the
// driver writes, which row line 1 shows, and the lines as last sent, so that
// a flush sends only what changed.

#include <array>
#include <chrono>

struct PSAC2kDisplay {
    static constexpr int width { 40 };
    static constexpr int rowCount { 3 };
    static constexpr int lineCount { 2 };
    // Differs from every character, so the next flush sends the whole line.
    static constexpr char unsent { '\xFF' };
    // Rows: the names' cells (and the remote's state), the values' cells, the labels.
    enum Row : int { nameRow = 0, valueRow = 1, labelRow = 2 };

    // Everything sent again, the rows blank.
    void reset() {
        for (auto& line : sentLines) line.fill(unsent);
        for (auto& row : rowText) row.fill(' ');
        displayDirty = true;
    }

    std::array<std::array<char, width>, lineCount> sentLines { filled(unsent), filled(unsent) };
    std::array<std::array<char, width>, rowCount> rowText { filled(' '), filled(' '), filled(' ') };
    int lineRow { valueRow };
    bool displayDirty { true };
    std::chrono::steady_clock::time_point valueRowTime {};
    int savedLineRow { -1 };

private:
    static std::array<char, width> filled(char c) {
        std::array<char, width> line {};
        line.fill(c);
        return line;
    }
};
