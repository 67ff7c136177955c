#include "platform/midi/MidiLoopbackOutput.h"

#include "collect/FClock.h"

#include <utility>

bool MidiLoopbackOutput::open() {
    if (refusing.load(std::memory_order_acquire)) return false;
    opened.store(true, std::memory_order_release);
    openCount.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

void MidiLoopbackOutput::send(const std::uint8_t* bytes, int count, double time) {
    if (!isOpen() || count <= 0) return;
    SentMessage message;
    message.bytes.assign(bytes, bytes + count);
    message.dueTime = time;
    message.sentTime = static_cast<double>(readMonotonicNanoseconds()) * 1e-9;
    std::lock_guard<std::mutex> hold(sentLock);
    sent.push_back(std::move(message));
}

std::vector<MidiLoopbackOutput::SentMessage> MidiLoopbackOutput::takeSent() {
    std::lock_guard<std::mutex> hold(sentLock);
    return std::exchange(sent, {});
}

std::vector<MidiLoopbackOutput::SentMessage> MidiLoopbackOutput::sentSoFar() const {
    std::lock_guard<std::mutex> hold(sentLock);
    return sent;
}
