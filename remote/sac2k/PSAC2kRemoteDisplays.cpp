// The SAC-2k's displays: the text rows and what each line shows, the flush
// that sends only what changed, the dial labels, the lamp groups and the
// seven-segment time display.

#include "devices/PChannel.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"
#include "remote/PUniRemoteBank.h"
#include "remote/PUniRemoteBankValueEntry.h"
#include "remote/sac2k/PSAC2kControlMap.h"
#include "remote/sac2k/PSAC2kRemote.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <cctype>
#include <cstring>

const std::array<PSAC2kRemote::Lamp, 14> PSAC2kRemote::layerLamps { {
    { "Pan", 0x13 },
    { "EQ4", 0x14 },
    { "EQ3", 0x16 },
    { "EQ2", 0x18 },
    { "EQ1", 0x1A },
    { "Send1", 0x15 },
    { "Send2", 0x17 },
    { "Send3", 0x19 },
    { "Send4", 0x1B },
    { "EQ", 0x27 },
    { "Send", 0x28 },
    { "Insert", 0x29 },
    { "MIDI", 0x2A },
    { "Instr", 0x2B },
} };
const std::array<PSAC2kRemote::Lamp, 2> PSAC2kRemote::muteSoloLamps { { { "Mute", -1 }, { "Solo", 0x00 } } };
const std::array<PSAC2kRemote::Lamp, 2> PSAC2kRemote::recallStoreLamps { { { "Recall", -1 }, { "Store", 0x2E } } };
const std::array<PSAC2kRemote::Lamp, 4> PSAC2kRemote::bankLamps { {
    { "Instr", 0x1F },
    { "Group", 0x21 },
    { "ZSP", 0x1C },
    { "MIDI", 0x1D },
} };
const std::array<std::uint8_t, 10> PSAC2kRemote::digitPatterns { 0x7D, 0x28, 0x37, 0x2F, 0x6A,
                                                                 0x4F, 0x5F, 0x29, 0x7F, 0x6F };

void PSAC2kRemote::setRowText(const char* text, int display, int row, int column, int width) {
    if (display < 0 || display >= displayCount || row < 0 || row >= PSAC2kDisplay::rowCount || column < 0 ||
        width < 0 || column + width > PSAC2kDisplay::width)
        return;
    auto& target = displays[display].rowText[row];
    const std::size_t length = text ? std::strlen(text) : 0;
    for (int i = 0; i < width; ++i)
        target[column + i] = static_cast<std::size_t>(i) < length ? static_cast<char>(text[i] & 0x7F) : ' ';
    displays[display].displayDirty = true;
}

void PSAC2kRemote::setLineRow(int row) {
    if (row < 0 || row >= PSAC2kDisplay::rowCount) return;
    for (PSAC2kDisplay& display : displays) {
        if (display.lineRow == row) continue;
        display.lineRow = row;
        display.displayDirty = true;
    }
}

void PSAC2kRemote::endValueRow() {
    for (PSAC2kDisplay& display : displays) {
        if (display.savedLineRow < 0 || now() - display.valueRowTime <= valueRowTimeout) continue;
        setLineRow(display.savedLineRow);
        display.savedLineRow = -1;
    }
}

void PSAC2kRemote::flushDisplay() {
    for (int d = 0; d < displayCount; ++d) {
        if (!displays[d].displayDirty) continue;
        flushLine(d, 0);
        flushLine(d, 1);
        displays[d].displayDirty = false;
    }
}

// From the first to the last changed column; unchanged columns between them go again.
void PSAC2kRemote::flushLine(int d, int line) {
    PSAC2kDisplay& display = displays[d];
    const auto& row = display.rowText[line == 0 ? PSAC2kDisplay::nameRow : display.lineRow];
    auto& sent = display.sentLines[line];
    int first = 0;
    while (first < PSAC2kDisplay::width && sent[first] == row[first]) ++first;
    if (first == PSAC2kDisplay::width) return;
    int last = PSAC2kDisplay::width - 1;
    while (last > first && sent[last] == row[last]) --last;
    sent = row;
    constexpr int lineOffset { 64 };
    sendController(midiChannel, displayPositionController + displayControllerStride * d, first + lineOffset * line);
    for (int column = first; column <= last; ++column)
        sendController(midiChannel, displayCharacterController + displayControllerStride * d, row[column]);
}

bool PSAC2kRemote::selectLamp(const char* text, const Lamp* table, int count) {
    if (!text) return false;
    const Lamp* found = nullptr;
    for (int i = 0; i < count && !found; ++i)
        if (std::strstr(text, table[i].name)) found = &table[i];
    if (!found) return false;
    for (int i = 0; i < count; ++i)
        if (table[i].lamp >= 0) sendController(midiChannel, &table[i] == found ? lampOn : lampOff, table[i].lamp);
    return true;
}

void PSAC2kRemote::showDialNames() {
    for (int dial = 1; dial <= PSAC2kControlMap::dialCount; ++dial) {
        std::string label;
        dialLabel(dial, label);
        setRowText(label.c_str(), (dial - 1) / cellsPerRow, PSAC2kDisplay::labelRow,
                   ((dial - 1) % cellsPerRow) * cellWidth, cellWidth);
    }
}

// The parameter's label as its controller words it for a field of ten characters.
void PSAC2kRemote::dialLabel(int dial, std::string& label) const {
    label.assign(static_cast<std::size_t>(cellWidth), ' ');
    const PUniRemoteBank* bank = getCurrentBank();
    if (!bank) return;
    const PUniDescription* entry =
        bank->findEntry(PSAC2kControlMap::firstDialText2 + dial - 1, PUniDescription::anyLayer);
    if (!entry || entry->getKind() != PUniDescription::kindValue) return;
    const auto& target = static_cast<const PUniRemoteBankValueEntry&>(*entry);
    const PController* controller = resolveController(*bank, target.getDevice(), target.getChan());
    CmText text;
    if (controller && controller->getParameterText(target.getTag(), text, cellWidth))
        label = fitText(text.getChars(), cellWidth, alignCentre);
}

PController* PSAC2kRemote::resolveController(const PUniRemoteBank& bank, int device, std::int32_t chan) const {
    const char* name = bank.deviceName(device);
    if (!name) return nullptr;
    PStudio* studio = PStudio::get();
    PDevice* found =
        getNameText() == name ? const_cast<PSAC2kRemote*>(this) : (studio ? studio->findDeviceByName(name) : nullptr);
    if (!found) return nullptr;
    if (chan == PUniRemoteBankValueEntry::deviceChannel) return found;
    if (chan == PUniRemoteBankValueEntry::selectedChannel) return getSelectedChannel(device);
    const int shift = const_cast<PSAC2kRemote*>(this)->getChannelShift().getValue();
    return found->getChannel(bank.mapChannel(chan + shift, shift));
}

// Only the digits from the first that differs from what the display shows, right to left.
void PSAC2kRemote::showTime() {
    if (!timeValue || !timeValue->isKindOf("TTimeValue")) return;
    const TTime& time = static_cast<const TTimeValue*>(timeValue)->getTime();
    CmText text;
    if (const TGTransport* transport = TGTransport::get()) {
        TTime(transport->getDisplayDomain(), time).format(text);
    } else {
        time.format(text);
    }
    std::string digits;
    for (const char* c = text.getChars(); c && *c; ++c)
        if (std::isdigit(static_cast<unsigned char>(*c))) digits += *c;
    std::size_t same = 0;
    while (same < digits.size() && same < shownDigits.size() && digits[same] == shownDigits[same]) ++same;
    sendController(midiChannel, timePositionController, 0);
    for (int position = timeDigitCount - 1; position >= static_cast<int>(same); --position)
        if (static_cast<std::size_t>(position) < digits.size())
            sendController(midiChannel, timeDigitController, digitPatterns[digits[position] - '0']);
    shownDigits = digits;
}
