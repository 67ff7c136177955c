// The Tovrane's outgoing side: its system-exclusive messages, the display
// shadow and what changed of it, display cells, text fitting and lamp groups.

#include "gui/values/UValue.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/tovrane/PTovraneRemote.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

constexpr std::uint8_t tovraneHeader[] { 0xF0, 0x39, 0x48 };
constexpr std::uint8_t tovraneTextCommand { 0x01 };
constexpr std::uint8_t tovraneEncoderCommand { 0x05 };
constexpr std::uint8_t tovraneContrastCommand { 0x08 };
constexpr std::uint8_t tovraneBrightnessCommand { 0x0C };
constexpr int tovraneCellColumns { 5 };
constexpr int tovraneShortText { 5 };
constexpr int tovraneLongText { 10 };
constexpr int tovraneWideAddress { 256 };

}  // namespace

std::uint8_t PTovraneRemote::sysexChecksum(const std::uint8_t* bytes, int count) {
    unsigned sum = 0;
    for (int i = 0; i < count; ++i) sum += bytes[i];
    return static_cast<std::uint8_t>(sum & 0x7F);
}

namespace {

// F0 39 48, the command, the data, the checksum from 0x39 on, F7.
void sendTovraneSysex(PTovraneRemote& remote, std::uint8_t command, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> bytes(std::begin(tovraneHeader), std::end(tovraneHeader));
    bytes.push_back(command);
    for (std::uint8_t byte : data) bytes.push_back(byte & 0x7F);
    bytes.push_back(PTovraneRemote::sysexChecksum(bytes.data() + 1, static_cast<int>(bytes.size()) - 1));
    bytes.push_back(0xF7);
    remote.sendSysex(bytes.data());
}

}  // namespace

void PTovraneRemote::sendEncoderSetup(int encoder, int mode, int resolution, int steps) {
    if (encoder < 1 || encoder > dialCount) return;
    EncoderSetup& setup = encoderSetup[encoder - 1];
    if (setup.mode == mode && setup.resolution == resolution && setup.steps == steps) return;
    setup.mode = mode;
    setup.resolution = resolution;
    setup.steps = steps;
    sendTovraneSysex(*this, tovraneEncoderCommand,
                     { static_cast<std::uint8_t>(encoder), static_cast<std::uint8_t>(mode),
                       static_cast<std::uint8_t>(resolution & 0x7F),
                       static_cast<std::uint8_t>((resolution / 128) & 0x7F), static_cast<std::uint8_t>(steps & 0x7F),
                       static_cast<std::uint8_t>((steps / 128) & 0x7F) });
}

void PTovraneRemote::sendContrast(int contrast, int touchSense) {
    sendTovraneSysex(*this, tovraneContrastCommand,
                     { static_cast<std::uint8_t>(contrast & 0x7F), static_cast<std::uint8_t>(touchSense & 0x7F) });
}

void PTovraneRemote::sendBrightness(int brightness) {
    sendTovraneSysex(*this, tovraneBrightnessCommand, { static_cast<std::uint8_t>(brightness & 0x7F) });
}

void PTovraneRemote::setRowText(const char* text, int row, int column, int width) {
    if (row < 0 || row >= rowCount || column < 0 || column >= rowWidth) return;
    width = std::min(width, rowWidth - column);
    if (width <= 0) return;
    const char* source = text ? text : "";
    bool ended = false;
    for (int i = 0; i < width; ++i) {
        if (!ended && source[i] == '\0') ended = true;
        rowText[row][column + i] = ended ? ' ' : static_cast<char>(source[i] & 0x7F);
    }
    if (lineRows[0] == row || lineRows[1] == row) displayDirty = true;
}

void PTovraneRemote::setLineRow(int line, int row) {
    if (line < 0 || line >= lineCount || row < 0 || row >= rowCount) return;
    if (lineRows[line] == row) return;
    lineRows[line] = static_cast<std::int16_t>(row);
    displayDirty = true;
}

// Per line, the span from the first to the last changed column (unchanged ones between are sent again).
void PTovraneRemote::flushDisplay() {
    if (!displayDirty) return;
    for (int line = 0; line < lineCount; ++line) {
        const auto& row = rowText[lineRows[line]];
        auto& sent = sentLines[line];
        int first = 0;
        while (first < rowWidth && row[first] == sent[first]) ++first;
        if (first == rowWidth) continue;
        int last = rowWidth - 1;
        while (row[last] == sent[last]) --last;
        std::vector<std::uint8_t> data { static_cast<std::uint8_t>(line * rowWidth + first + 1),
                                         static_cast<std::uint8_t>(last - first + 1) };
        for (int column = first; column <= last; ++column) {
            data.push_back(static_cast<std::uint8_t>(row[column]));
            sent[column] = row[column];
        }
        sendTovraneSysex(*this, tovraneTextCommand, data);
    }
    displayDirty = false;
}

void PTovraneRemote::sendControlText(const PUniRemoteControlEntry& entry, int control, UValue* value) {
    CmText text;
    value->toDisplayString(text);
    const int limit = entry.getAddr() >= tovraneWideAddress ? tovraneLongText : tovraneShortText;
    showControlText(entry, control, std::string(text.getChars()).substr(0, limit).c_str());
}

void PTovraneRemote::showControlText(const PUniRemoteControlEntry& entry, int, const char* text) {
    const int cell = entry.getAddr();
    if (cell < 0 || cell >= cellCount) return;
    const int width = (*cellWidths)[cell];
    if (width == 0) return;
    setRowText(fitText(text, width, alignCentre).c_str(), cell / 8, (cell % 8) * tovraneCellColumns, width);
}

std::string PTovraneRemote::fitText(const char* source, int width, int alignment) {
    if (width <= tovraneShortText) alignment = alignRight;
    if (width > tovraneLongText) alignment = alignLeft;
    return PUniRemote::fitText(source, width, alignment);
}

bool PTovraneRemote::selectLamp(const char* text, Lamp* table, int count) {
    int lit = -1;
    if (text) {
        const std::string_view searched(text);
        for (int i = 0; i < count && lit < 0; ++i)
            if (searched.find(table[i].name) != std::string_view::npos) lit = i;
        if (lit < 0) return false;
    }
    for (int i = 0; i < count; ++i) {
        Lamp& lamp = table[i];
        const bool on = (lamp.code & 1) != 0;
        if (i == lit && !on) {
            lamp.code |= 1;
            sendController(0, lamp.code / 256, (lamp.code | 1) & 0x7F);
        } else if (i != lit && on) {
            lamp.code &= ~1;
            sendController(0, lamp.code / 256, lamp.code & 0x3E);
        }
    }
    return true;
}
