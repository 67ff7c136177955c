// What goes to the console: lamps, fader positions, knob rings, meters, names and the displays.

#include "remote/zoneport/PZonePortRemote.h"

#include "collect/CmText.h"
#include "devices/PChannel.h"
#include "gui/values/UValue.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

constexpr int lampZoneController { 0x0C };
constexpr int lampPortController { 0x2C };
constexpr int lampOnBit { 0x40 };
constexpr int firstFaderLow { 0x20 };
constexpr int firstRing { 0x10 };
constexpr int firstEqRing { 0x18 };
constexpr int ringSteps { 11 };
constexpr int ringCentreBit { 0x40 };
constexpr int panCentreLow { 0x3F00 };
constexpr int panCentreHigh { 0x3FFF };
constexpr int meterStatus { 0xA0 };
constexpr int meterRightBit { 0x10 };
constexpr double meterScale { 0.00036622 };
constexpr std::uint8_t nameKind { 0x10 };
constexpr std::uint8_t timeKind { 0x11 };
constexpr std::uint8_t chunkKind { 0x12 };
constexpr std::uint8_t sysexHeader[] { 0xF0, 0x00, 0x00, 0x66, 0x05, 0x00 };
constexpr int nameWidth { 4 };
constexpr int panMode { 2 };

// Text bytes above 0x7F would break the message's framing: the console shows '?' for them.
std::uint8_t consoleCharacter(char c) {
    const auto byte = static_cast<std::uint8_t>(c);
    return byte > 0x7F ? '?' : byte;
}

}  // namespace

void PZonePortRemote::sendLamp(int channel, int zone, int port, bool on) {
    sendController(channel, lampZoneController, zone);
    sendController(channel, lampPortController, port | (on ? lampOnBit : 0));
}

void PZonePortRemote::sendFader(int strip, float normalized) {
    const auto position = static_cast<std::int32_t>(normalized * faderRange);
    const int wire = wireFromPosition(position);
    const int channel = strip / stripsPerChannel;
    const int fader = strip % stripsPerChannel;
    sendController(channel, fader, wire >> 2);
    sendController(channel, firstFaderLow + fader, (wire & 3) << 5);
}

// Ports 1 select, 2 mute, 3 solo, 4 automation (read or write), 5 send on, 7 record.
void PZonePortRemote::sendStripLamp(int strip, int port) {
    bool on = false;
    const auto isOn = [&](StripValue kind) {
        const UValue* value = stripValues[kind][strip].get();
        return value && value->getValue() != 0;
    };
    switch (port) {
    case 1: on = stripChannel(strip) && channelOffset + strip == selectedChannel; break;
    case 2: on = isOn(mute); break;
    case 3: on = isOn(solo); break;
    case 4: on = isOn(read) || isOn(write); break;
    case 5: on = isOn(sendOn); break;
    case 7: on = isOn(record); break;
    default: return;
    }
    sendLamp(strip / stripsPerChannel, strip % stripsPerChannel, port, on);
}

void PZonePortRemote::sendStripLamps(int port) {
    for (int strip = 0; strip < stripCount; ++strip) sendStripLamp(strip, port);
}

void PZonePortRemote::sendRing(int strip) {
    int ring = 0;
    if (const UValue* value = stripValues[knob][strip].get()) {
        ring = value->getValue() * ringSteps / faderRange + 1;
        if (knobMode == panMode) {
            if (value->getValue() >= panCentreLow && value->getValue() <= panCentreHigh) ring |= ringCentreBit;
        } else if (const UValue* pre = stripValues[prePost][strip].get(); pre && pre->getValue() != 0) {
            ring |= ringCentreBit;
        }
    }
    sendController(strip / stripsPerChannel, firstRing + strip % stripsPerChannel, ring);
}

void PZonePortRemote::sendRings() {
    for (int strip = 0; strip < stripCount; ++strip) sendRing(strip);
}

void PZonePortRemote::sendEqRing(int index) {
    int ring = 0;
    if (const UValue* value = eqValues[index].get(); value && value->getMax() > value->getMin())
        ring = (value->getValue() - value->getMin()) * ringSteps / (value->getMax() - value->getMin()) + 1;
    sendController(0, firstEqRing + index, ring);
}

void PZonePortRemote::sendMeter(int strip, bool right) {
    int level = 0;
    if (const UValue* value = stripValues[right ? meterRight : meter][strip].get())
        level = static_cast<int>(std::floor(std::clamp(value->getValue(), 0, int(faderRange)) * meterScale + 0.5));
    sendMessage(meterStatus, strip, (right ? meterRightBit : 0) | level);
}

void PZonePortRemote::sendMeters() {
    for (int strip = 0; strip < stripCount; ++strip) {
        sendMeter(strip, false);
        sendMeter(strip, true);
    }
}

// "Ch 12" -> "Ch12", "Ch 123" -> "C123", "Ch 1234" -> "1234"; anything else its first four characters.
std::string PZonePortRemote::shortName(const char* name) {
    const std::string text(name ? name : "");
    if (text.size() >= 5 && text.compare(0, 3, "Ch ") == 0) {
        const std::string digits = text.substr(3);
        const bool allDigits = std::all_of(digits.begin(), digits.end(),
                                           [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        if (allDigits && digits.size() == 2) return "Ch" + digits;
        if (allDigits && digits.size() == 3) return "C" + digits;
        if (allDigits && digits.size() == 4) return digits;
    }
    std::string shown = text.substr(0, nameWidth);
    shown.resize(nameWidth, ' ');
    return shown;
}

void PZonePortRemote::sendName(int strip) {
    const PChannel* channel = stripChannel(strip);
    const std::string shown = channel ? shortName(channel->getNameText().getChars()) : std::string(nameWidth, ' ');
    std::vector<std::uint8_t> body { nameKind, static_cast<std::uint8_t>(strip) };
    for (char c : shown) body.push_back(consoleCharacter(c));
    sendSysexBody(body);
}

void PZonePortRemote::sendNames() {
    for (int strip = 0; strip < stripCount; ++strip) sendName(strip);
}

std::array<std::uint8_t, PZonePortRemote::timeDigits> PZonePortRemote::timeBytes(const char* text) {
    std::array<std::uint8_t, timeDigits> bytes {};
    int written = 0;
    for (const char* c = text; c && *c && written < timeDigits; ++c)
        if (std::isdigit(static_cast<unsigned char>(*c)))
            bytes[timeDigits - 1 - written++] = static_cast<std::uint8_t>(*c - '0');
    return bytes;
}

// The keypad entry while one is made, else the transport's time.
void PZonePortRemote::sendTimeDisplay() {
    std::string text;
    if (keypadActive) {
        text = std::string(timeDigits - std::min<std::size_t>(keypadEntry.size(), timeDigits), '0') + keypadEntry;
    } else if (const UValue* time = transportValues[6].get()) {
        CmText shown;
        time->toString(shown);
        text = shown.getChars();
    }
    std::vector<std::uint8_t> body { timeKind };
    for (std::uint8_t byte : timeBytes(text.c_str())) body.push_back(byte);
    sendSysexBody(body);
}

// Port 0: formats 2-7, port 1: 8 and 9, port 2: format 0.
void PZonePortRemote::sendTimeFormatLamps() {
    const UValue* format = transportValues[7].get();
    if (!format) return;
    const int kind = format->getValue();
    sendLamp(0, 22, 0, kind >= 2 && kind <= 7);
    sendLamp(0, 22, 1, kind == 8 || kind == 9);
    sendLamp(0, 22, 2, kind == 0);
}

// Start, Stop, Forward, Rewind and Record light zone 14 ports 4, 3, 2, 1, 5; Cycle zone 15 port 3.
void PZonePortRemote::sendTransportLamp(int index) {
    static constexpr int ports[] { 4, 3, 2, 1, 5, 3 };
    const UValue* value = transportValues[index].get();
    if (!value || index > 5) return;
    sendLamp(0, index == 5 ? 15 : 14, ports[index], value->getValue() != 0);
}

void PZonePortRemote::showLine(const char* text, int line, bool centre) {
    std::string shown(text ? text : "");
    if (centre && shown.size() < displayWidth) shown.insert(0, (displayWidth - shown.size()) / 2, ' ');
    shown.resize(displayWidth, ' ');
    for (int column = 0; column < displayWidth / chunkWidth; ++column)
        sendChunk(line * 4 + column, shown.substr(column * chunkWidth, chunkWidth));
}

void PZonePortRemote::sendChunk(int chunk, const std::string& text) {
    std::vector<std::uint8_t> body { chunkKind, static_cast<std::uint8_t>(chunk) };
    for (int i = 0; i < chunkWidth; ++i)
        body.push_back(consoleCharacter(i < static_cast<int>(text.size()) ? text[i] : ' '));
    sendSysexBody(body);
}

void PZonePortRemote::showEqDisplay() {
    showLine(eqHeaders[eqBand], 0, false);
    for (int field = 0; field < 4; ++field) showEqField(field);
}

// Field j shows EQ value j, or else value j + 4 (field 0: the band's enable), then its ring.
void PZonePortRemote::showEqField(int index) {
    const UValue* value = eqValues[index] ? eqValues[index].get() : eqValues[index + 4].get();
    std::string text;
    if (value) {
        CmText shown;
        value->toString(shown);
        text = shown.getChars();
    }
    text.resize(chunkWidth, ' ');
    sendChunk(4 + index, text);
    sendEqRing(index);
}

void PZonePortRemote::sendSysexBody(const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> message(std::begin(sysexHeader), std::end(sysexHeader));
    message.insert(message.end(), body.begin(), body.end());
    message.push_back(sysexEnd);
    sendSysex(message.data());
}
