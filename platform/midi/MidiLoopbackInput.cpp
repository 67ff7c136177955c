#include "platform/midi/MidiLoopbackInput.h"

bool MidiLoopbackInput::open(MidiInputReceiver* newReceiver) {
    std::lock_guard<std::mutex> hold(receiverLock);
    receiver = newReceiver;
    return receiver != nullptr;
}

void MidiLoopbackInput::close() {
    std::lock_guard<std::mutex> hold(receiverLock);
    receiver = nullptr;
}

bool MidiLoopbackInput::isOpen() const {
    std::lock_guard<std::mutex> hold(receiverLock);
    return receiver != nullptr;
}

bool MidiLoopbackInput::feed(double time, const std::uint8_t* bytes, int count) {
    std::lock_guard<std::mutex> hold(receiverLock);
    if (!receiver) return false;
    receiver->receiveBytes(time, bytes, count);
    return true;
}
