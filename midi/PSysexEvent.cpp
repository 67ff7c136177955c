#include "midi/PSysexEvent.h"

#include "collect/FClass.h"
#include "midi/PSysexChunk.h"

TARVEX_DEFINE_CLASS(PSysexEvent, PMidiEvent, 0)

PSysexEvent::PSysexEvent() : PMidiEvent(sysexType, 0, 0) {
}

PSysexEvent::PSysexEvent(const std::uint8_t* bytes, int count) : PSysexEvent() {
    setData(bytes, count);
}

PSysexEvent::PSysexEvent(PSysexChunk* chunk) : PSysexEvent() {
    if (chunk) chunk->retain();
    setPayload(chunk);
}

PSysexChunk* PSysexEvent::getChunk() const {
    return static_cast<PSysexChunk*>(getPayload());
}

PSysexChunk* PSysexEvent::chunkForWriting() {
    if (!getChunk()) setPayload(new PSysexChunk());
    return getChunk();
}

bool PSysexEvent::setData(const std::uint8_t* bytes, int count) {
    return chunkForWriting()->setBytes(bytes, count);
}

bool PSysexEvent::appendByte(std::uint8_t byte) {
    return chunkForWriting()->appendByte(byte);
}

bool PSysexEvent::appendBytes(const std::uint8_t* bytes, int count) {
    return chunkForWriting()->appendBytes(bytes, count);
}

int PSysexEvent::getByteCount() const {
    return getChunk() ? getChunk()->getLength() : 0;
}

const std::uint8_t* PSysexEvent::getData() const {
    return getChunk() ? getChunk()->getBytes() : nullptr;
}

std::uint8_t PSysexEvent::byteAt(int index) const {
    return getChunk() ? getChunk()->byteAt(index) : 0;
}
