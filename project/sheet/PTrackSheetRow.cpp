#include "project/sheet/PTrackSheetRow.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PTrackSheetRow, CmObject, 0)

PTrackSheetRow::PTrackSheetRow(const char* timeText, int columnCount, double seconds)
    : timeText(timeText ? timeText : ""), seconds(seconds), cells(columnCount > 0 ? columnCount : 0) {
}

PTrackSheetRow::Cell& PTrackSheetRow::cell(int column) {
    if (column < 0) column = 0;
    if (column >= getCellCount()) cells.resize(static_cast<std::size_t>(column) + 1);
    return cells[static_cast<std::size_t>(column)];
}

void PTrackSheetRow::setCell(MEvent* event, int kind, int column) {
    Cell& target = cell(column);
    target.event = event;
    target.kind = static_cast<std::uint8_t>(kind);
}

void PTrackSheetRow::setLength(double length, int column) {
    cell(column).length = length;
}

const PTrackSheetRow::Cell& PTrackSheetRow::cellAt(int column) {
    return cell(column);
}
