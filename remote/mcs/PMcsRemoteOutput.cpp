// What the MCS-3000 shows: motor faders, lamps, the text display and the
// seven-segment display, all on one timeline of start times.

#include "remote/mcs/PMcsRemote.h"

#include "collect/FSharedHolder.h"
#include "devices/PPort.h"
#include "gui/values/UValue.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutputThread.h"
#include "midi/PSysexEvent.h"

#include <algorithm>

namespace {

constexpr const char* mcsModeTexts[] {
    "Pan     Send1   Send2   Send3   Send4   ",
    "Gain1   Freq1   Q1                      ",
    "Gain2   Freq2   Q2                      ",
    "Gain3   Freq3   Q3                      ",
};
constexpr int mcsKnobRow { 64 };
constexpr int mcsStripLampGroup { 32 };

}  // namespace

// Nothing of the remote's waits in the queue: the message may leave at once. Otherwise it
// queues behind the last one, after its pause.
double PMcsRemote::nextStart(double pause) {
    const double now = PMidiOutputThread::now();
    if (pause <= 0.0 && lastStart < now) return -1.0;
    lastStart = std::max(now, lastStart) + pause;
    return lastStart;
}

void PMcsRemote::sendTo(int channel, int controller, int value, double pause) {
    PPort* output = getOutput(0);
    if (!output) return;
    FSharedHolder<PMidiEvent> event(new PMidiEvent(static_cast<std::uint8_t>(controllerStatus | channel),
                                                   static_cast<std::uint8_t>(controller & dataMask),
                                                   static_cast<std::uint8_t>(value & dataMask)));
    event->setSource(this);
    event->setStart(nextStart(pause));
    output->deliver(event.get());
}

void PMcsRemote::send(int controller, int value, double pause) {
    sendTo(surfaceChannel, controller, value, pause);
}

void PMcsRemote::sendBytes(const std::uint8_t* bytes, int count) {
    PPort* output = getOutput(0);
    if (!output) return;
    FSharedHolder<PMidiEvent> event(new PSysexEvent(bytes, count));
    event->setSource(this);
    event->setStart(nextStart(0.0));
    output->deliver(event.get());
}

void PMcsRemote::sendFader(int strip) {
    const UValue* volume = strips[static_cast<std::size_t>(strip)].volume.get();
    if (!volume) return;
    const auto fader = static_cast<std::uint8_t>(faderFromVolume(volume->getValue()));
    std::uint8_t& last = lastFaderBytes[static_cast<std::size_t>(strip)];
    if (fader == last) return;
    last = fader;
    send(firstFader + strip, fader);
}

void PMcsRemote::sendStripLamps(int kind) {
    for (int index = 0; index < stripCount; ++index) {
        const Strip& strip = strips[static_cast<std::size_t>(index)];
        const UValue* value = kind == muteKind   ? strip.mute.get()
                              : kind == soloKind ? strip.solo.get()
                                                 : strip.record.get();
        const bool lit = value && value->getValue() != 0;
        send(lit ? stripKeyLit : stripKeyDark, (index / 8) * mcsStripLampGroup + index % 8 + kind);
    }
}

void PMcsRemote::sendSelectLamps() {
    for (int index = 0; index < stripCount; ++index)
        send(index == selectedStrip ? stripKeyLit : stripKeyDark,
             (index / 8) * mcsStripLampGroup + index % 8 + selectKind);
}

void PMcsRemote::sendKeyLamp(int key, bool lit) {
    send(lit ? keyPressed : keyReleased, key);
}

void PMcsRemote::sendBankLamps() {
    for (int key = firstBankKey; key <= lastBankKey; ++key) sendKeyLamp(key, key - firstBankKey == bank);
}

void PMcsRemote::sendTransportLamp(int slot) {
    static constexpr int lamps[] { startKey, stopKey, forwardKey, rewindKey, recordKey };
    const UValue* value = transportValues[static_cast<std::size_t>(slot)].get();
    if (slot < timeSlot && value) sendKeyLamp(lamps[slot], value->getValue() != 0);
}

void PMcsRemote::drawText(int position, const std::string& text) {
    send(displayPosition, position);
    for (char character : text) send(displayCharacter, static_cast<unsigned char>(character), characterPause);
}

void PMcsRemote::redrawDisplay() {
    for (int lamp = 0; lamp < knobModeLampCount; ++lamp) sendKeyLamp(firstKnobModeKey + lamp, lamp == knobMode);
    if (knobMode < 0 || knobMode > 3) return;
    drawText(0, mcsModeTexts[knobMode]);
    for (int knob = 0; knob < knobCount; ++knob) drawKnobField(knob);
}

void PMcsRemote::drawKnobField(int knob) {
    std::string field;
    if (const UValue* value = knobValues[static_cast<std::size_t>(knob)].get()) {
        CmText text;
        value->toString(text);
        field = text.getChars();
    }
    field.resize(knobFieldWidth, ' ');
    drawText(mcsKnobRow + knobFieldWidth * knob, field);
}

void PMcsRemote::showDigits(int position, const std::uint8_t* patterns, int count) {
    send(digitPosition, position);
    for (int index = 0; index < count; ++index) send(digitPattern, patterns[index]);
}

// The latest digit at position 0; the positions of digits not entered are dark.
void PMcsRemote::showEntry() {
    std::uint8_t patterns[maxEntryDigits] {};
    const int count = std::min(static_cast<int>(keypadEntry.size()), maxEntryDigits);
    for (int index = 0; index < count; ++index)
        patterns[index] = digitPatterns[static_cast<std::size_t>(keypadEntry[keypadEntry.size() - 1 - index] - '0')];
    showDigits(0, patterns, maxEntryDigits);
}

// The transport's time as the transport shows it, last digit first; other characters are left out.
void PMcsRemote::showTime() {
    const UValue* time = transportValues[timeSlot].get();
    if (!time) return;
    CmText text;
    time->toString(text);
    const std::string shown = text.getChars();
    std::uint8_t patterns[digitCount] {};
    int count = 0;
    for (auto character = shown.rbegin(); character != shown.rend() && count < digitCount; ++character)
        if (*character >= '0' && *character <= '9')
            patterns[count++] = digitPatterns[static_cast<std::size_t>(*character - '0')];
    showDigits(0, patterns, count);
}
