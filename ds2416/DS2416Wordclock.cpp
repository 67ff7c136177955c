#include "ds2416/DS2416Wordclock.h"

#include "collect/FClass.h"
#include "ds2416/DS2416ClockValue.h"
#include "ds2416/DS2416DigitalOutFormatValue.h"
#include "ds2416/DS2416FreqDetectionValue.h"
#include "ds2416/DS2416LEDValue.h"
#include "ds2416/DS2416VariSpeedValue.h"
#include "ds2416/windows/DS2416ClockView.h"
#include "platform/dspcard/Ds2416Card.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(DS2416Wordclock, DS2416BaseChannel, 0)

DS2416Wordclock::DS2416Wordclock(const char* name, DS2416Device* device, int channelId)
    : DS2416BaseChannel(name, device, channelId) {
    makeValue<DS2416FreqDetectionValue>(frequencyTag);
    makeValue<DS2416ClockValue>(clockSourceTag);
    makeValue<DS2416DigitalOutFormatValue>(digitalOutFormatTag);
    makeValue<DS2416VariSpeedValue>(variSpeedTag);
    makeValue<DS2416LEDValue>(firstLedTag);
    makeValue<DS2416LEDValue>(secondLedTag);
    char channelName[40];
    std::snprintf(channelName, sizeof channelName, "Wordclock Settings %d", getBoard() + 1);
    setChannelName(channelName);
    if (isShell()) return;
    slot(clockSourceTag)->setValue(card->getClock(getBoard()));
    slot(digitalOutFormatTag)->setValue(card->getDOFormat(getBoard()));
    slot(variSpeedTag)->setValue(card->getVariFS(getBoard()));
    sampleRateCode = card->getFscode(getBoard());
    startIdleTask();
}

CmObject* DS2416Wordclock::openWindow(int) {
    return new DS2416ClockView(getDS2416Device(), this);
}

UValue* DS2416Wordclock::getParameter(std::int32_t id) const {
    return id >= frequencyTag && id <= secondLedTag ? slot(id) : DS2416BaseChannel::getParameter(id);
}

void DS2416Wordclock::getTagRange(int& first, int& last) const {
    first = clockSourceTag;
    last = secondLedTag;
}

int DS2416Wordclock::sendToCard(std::int32_t id, int value) {
    if (isShell()) return 0;
    const int board = getBoard();
    switch (id) {
    case clockSourceTag:
        if (card->getClockSelPossible(board, value)) {
            card->setClock(board, value);
        } else {
            slot(clockSourceTag)->setValue(card->getClock(board));
        }
        break;
    case digitalOutFormatTag: card->setDOFormat(board, value); break;
    case variSpeedTag: card->setVariFS(board, value); break;
    case firstLedTag: card->setLed(board, 0, value != 0); break;
    case secondLedTag: card->setLed(board, 1, value != 0); break;
    default: break;
    }
    return 0;
}

// Plain sets: views follow the card and nothing goes back to it. The user choosing a
// source keeps the source the user sees.
void DS2416Wordclock::readCard() {
    slot(frequencyTag)->setValue(card->getFsdata(getBoard()));
    UValue* source = slot(clockSourceTag);
    if (!source->isUserEditLocked()) source->setValue(card->getClock(getBoard()));
}
