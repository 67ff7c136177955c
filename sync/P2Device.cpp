#include "sync/P2Device.h"

#include "sync/P2DeviceSetupView.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "devices/PStudio.h"
#include "gui/application/UController.h"
#include "gui/windows/UAlert.h"
#include "transport/TTime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

TARVEX_DEFINE_CLASS(P2Device, PDevice, 0)

UTranslationRecord P2Device::openFailedRecord { P2Device::openFailedText };

namespace {

const FInitializer p2DeviceHook(&P2Device::startUp, P2Device::startUpHookName);

// A known reply and the data bytes its reader takes.
struct P2Reply {
    std::uint8_t group;
    std::uint8_t command;
    int dataBytes;
};

constexpr P2Reply p2Replies[] {
    { 0x10, 0x01, 0 }, { 0x10, 0x12, 1 }, { 0x10, 0x11, 2 }, { 0x70, 0x00, 4 }, { 0x70, 0x04, 4 },
    { 0x70, 0x05, 4 }, { 0x70, 0x06, 4 }, { 0x70, 0x07, 4 }, { 0x70, 0x08, 4 }, { 0x70, 0x09, 4 },
    { 0x70, 0x0D, 0 }, { 0x70, 0x10, 4 }, { 0x70, 0x11, 4 }, { 0x70, 0x12, 4 }, { 0x70, 0x13, 4 },
    { 0x70, 0x14, 4 }, { 0x70, 0x16, 4 }, { 0x70, 0x20, 4 }, { 0x70, 0x36, 1 },
};

std::uint8_t p2Bcd(std::int64_t value) {
    const auto clamped = static_cast<int>(std::clamp<std::int64_t>(value, 0, 99));
    return static_cast<std::uint8_t>(((clamped / 10) << 4) | (clamped % 10));
}

double p2SecondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

P2Device::~P2Device() {
    if (port.isOpen()) {
        if (UController* controller = UController::get()) controller->removeIdleTask(this);
        port.close();
    }
}

void P2Device::setPortIndex(std::int32_t index) {
    portIndex = std::clamp<std::int32_t>(index, 0, SerialPort::portCount - 1);
}

int P2Device::handleMessage(FMessage* message) {
    if (message->isId(idleMessageId)) {
        pollPort();
        return 1;
    }
    return 0;
}

bool P2Device::activate() {
    std::int32_t stored = portIndex;
    if (const PStudio* studio = PStudio::get();
        studio && studio->readIntSetting(getNameText().getChars(), serialPortKey, stored))
        setPortIndex(stored);
    return PDevice::activate();
}

bool P2Device::deactivate() {
    if (port.isOpen()) closePort();
    return PDevice::deactivate();
}

bool P2Device::reactivate(std::intptr_t ignored) {
    const bool wasOpen = port.isOpen();
    const bool done = PDevice::reactivate(ignored);
    if (wasOpen) {
        closePort();
        openPort();
    }
    return done;
}

CmObject* P2Device::openWindow(int kind) {
    return kind == setupViewKind ? new P2DeviceSetupView(this) : nullptr;
}

std::string P2Device::openFailureText(int portIndex) {
    const std::string name = SerialPort::portName(portIndex);
    const char* format = getTranslatedString(&openFailedRecord);
    std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, format, name.c_str())) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, name.c_str());
    text.pop_back();
    return text;
}

bool P2Device::openPort() {
    if (port.isOpen()) return true;
    fill = 0;
    replyAwaited = 0;
    if (!port.open(SerialPort::portPath(portIndex))) {
        UAlert::show(openFailureText(portIndex).c_str());
        return false;
    }
    if (UController* controller = UController::get()) controller->addIdleTask(this);
    return true;
}

void P2Device::closePort() {
    if (!port.isOpen()) return;
    if (UController* controller = UController::get()) controller->removeIdleTask(this);
    port.close();
}

int P2Device::readPort(std::uint8_t* buffer, int count) {
    const int got = port.read(buffer, count);
    lastReadTime = p2SecondsNow();
    return got;
}

void P2Device::pollPort() {
    std::uint8_t chunk[readChunk];
    for (int got; (got = readPort(chunk, readChunk)) > 0;) receiveBytes(chunk, got);
}

int P2Device::writePort(const std::uint8_t* bytes, int count) {
    return port.write(bytes, count);
}

void P2Device::receiveBytes(const std::uint8_t* bytes, int count) {
    count = std::min(count, receiveBufferSize - fill);
    std::memcpy(receiveBuffer + fill, bytes, static_cast<std::size_t>(std::max(count, 0)));
    fill += std::max(count, 0);
    parsedEnd = 0;
    parseFrames();
    if (fill <= keptBytes && parsedEnd == 0) return;
    const int left = fill - parsedEnd;
    const int kept = std::min(left, keptBytes);
    std::memmove(receiveBuffer, receiveBuffer + fill - kept, static_cast<std::size_t>(kept));
    fill = kept;
}

void P2Device::parseFrames() {
    for (int at = 0; at < fill;) {
        const std::uint8_t first = receiveBuffer[at];
        const int group = first >> 4;
        if (group != 1 && group < 7) {
            ++at;
            continue;
        }
        const int length = (first & 0x0F) + 3;
        if (at + length > fill) {
            ++at;
            continue;
        }
        const std::uint8_t* frame = receiveBuffer + at;
        std::uint8_t sum = 0;
        for (int i = 0; i < length - 1; ++i) sum = static_cast<std::uint8_t>(sum + frame[i]);
        if (sum != frame[length - 1] || !isKnownReply(frame, length)) {
            ++at;
            continue;
        }
        handleFrame(frame, length);
        at += length;
        parsedEnd = at;
    }
}

bool P2Device::isKnownReply(const std::uint8_t* frame, int length) {
    if (length < 3 || frame[0] >= 0x80) return false;
    const std::uint8_t group = frame[0] & 0xF0;
    const int dataBytes = frame[0] & 0x0F;
    for (const P2Reply& reply : p2Replies)
        if (reply.group == group && reply.command == frame[1]) return dataBytes >= reply.dataBytes;
    return false;
}

void P2Device::handleFrame(const std::uint8_t*, int) {
}

void P2Device::appendChecksum(std::uint8_t* frame) {
    const int end = (frame[0] & 0x0F) + 2;
    std::uint8_t sum = 0;
    for (int i = 0; i < end; ++i) sum = static_cast<std::uint8_t>(sum + frame[i]);
    frame[end] = sum;
}

void P2Device::buildTimecodeCommand(const TTime& time, std::uint8_t first, std::uint8_t second, std::uint8_t* frame) {
    TTimeComponents fields {};
    TTime whole(time.getDomain(), std::max(0.0, time.getValue()));
    whole.splitComponents(fields);
    frame[0] = first;
    frame[1] = second;
    frame[2] = p2Bcd(fields[3]);
    const int kind = time.getKind();
    if (kind == TTimeDomain::dropFrames2997 || kind == TTimeDomain::dropFrames30) frame[2] |= dropFrameBit;
    frame[3] = p2Bcd(fields[2]);
    frame[4] = p2Bcd(fields[1]);
    frame[5] = p2Bcd(fields[0]);
    appendChecksum(frame);
}
