#pragma once

// One row of the track sheet: a time and, per audio track column, the mark of
// what that track's event does at that time.

#include "collect/CmObject.h"
#include "collect/CmText.h"

#include <cstdint>
#include <vector>

class MEvent;

class PTrackSheetRow : public CmObject {
    TARVEX_CLASS(PTrackSheetRow)

    enum Kind : std::uint8_t { start = 0, running = 1, end = 2, shortStart = 3 };
    struct Cell {
        MEvent* event { nullptr };  // not retained; null: an empty cell
        std::uint8_t kind { start };
        double length { 0.0 };  // seconds; start cells only
    };

    PTrackSheetRow() = default;
    // The time, in seconds, orders the rows; the text is what the sheet shows.
    PTrackSheetRow(const char* timeText, int columnCount, double seconds = 0.0);
    PTrackSheetRow(const PTrackSheetRow& other) = default;
    PTrackSheetRow& operator=(const PTrackSheetRow& other) = default;

    CmObject* clone() const override { return new PTrackSheetRow(*this); }

    // A column at or past the count grows the row; a negative column is column 0.
    void setCell(MEvent* event, int kind, int column);
    void setLength(double seconds, int column);
    const Cell& cellAt(int column);
    void clearCell(int column) { cell(column) = Cell(); }

    const CmText& getTimeText() const { return timeText; }
    double getSeconds() const { return seconds; }
    int getCellCount() const { return static_cast<int>(cells.size()); }

private:
    Cell& cell(int column);

    CmText timeText;
    double seconds { 0.0 };
    std::vector<Cell> cells;
};
