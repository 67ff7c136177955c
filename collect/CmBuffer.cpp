#include "collect/CmBuffer.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

TARVEX_DEFINE_CLASS(CmBuffer, CmObject, 0)

CmBuffer::CmBuffer(std::uint32_t n, std::uint8_t fill) {
    resizeFilled(n, fill, true);
}

CmBuffer::CmBuffer(const void* source, std::uint32_t n) {
    if (source && resize(n) == n && n > 0) std::memcpy(data, source, n);
}

CmBuffer::CmBuffer(const CmBuffer& other) : CmObject(other) {
    assign(&other);
}

CmBuffer& CmBuffer::operator=(const CmBuffer& other) {
    assign(&other);
    return *this;
}

CmBuffer::~CmBuffer() {
    std::free(data);
}

CmObject* CmBuffer::clone() const {
    return new CmBuffer(*this);
}

bool CmBuffer::isEqual(const CmObject* other) const {
    const auto* buffer = dynamic_cast<const CmBuffer*>(other);
    return buffer != nullptr && equalBytes(buffer);
}

void CmBuffer::assign(const CmBuffer* other) {
    if (other == this || other == nullptr) return;
    if (resize(other->size) != other->size) return;
    if (size > 0) std::memcpy(data, other->data, size);
    length = other->length;
    growStep = other->growStep;
}

std::uint32_t CmBuffer::resize(std::uint32_t n) {
    if (n == size) return size;
    if (n == 0) {
        std::free(std::exchange(data, nullptr));
        size = 0;
        length = 0;
        return 0;
    }
    // A refused growth keeps the block and its contents.
    auto* grown = static_cast<std::uint8_t*>(std::realloc(data, n));
    if (grown == nullptr) return size;
    if (n > size) std::memset(grown + size, 0, n - size);
    data = grown;
    size = n;
    if (length > size) length = size;
    return size;
}

std::uint32_t CmBuffer::resizeFilled(std::uint32_t n, std::uint8_t fill, bool whole) {
    const std::uint32_t oldSize = size;
    resize(n);
    if (size == 0) return 0;
    if (whole)
        std::memset(data, fill, size);
    else if (size > oldSize)
        std::memset(data + oldSize, fill, size - oldSize);
    return size;
}

void CmBuffer::fill(std::uint8_t byte) {
    if (size > 0) std::memset(data, byte, size);
}

bool CmBuffer::setLength(std::uint32_t n) {
    if (n > size) return false;
    length = n;
    return true;
}

bool CmBuffer::appendByte(std::uint8_t byte) {
    if (length == size) {
        const std::uint64_t stepped = std::uint64_t { size } + growStep;
        if (stepped > UINT32_MAX || resize(static_cast<std::uint32_t>(stepped)) == length) return false;
    }
    data[length++] = byte;
    return true;
}

bool CmBuffer::appendBytes(const void* source, std::uint32_t n) {
    if (source == nullptr) return false;
    const std::uint64_t needed = std::uint64_t { length } + n;
    if (needed > UINT32_MAX) return false;
    if (needed > size) {
        // One step beyond what is needed, so that runs of appends reallocate rarely.
        const std::uint64_t stepped = std::uint64_t { size } + growStep + n;
        const auto target = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::max(stepped, needed), UINT32_MAX));
        if (resize(target) < needed) return false;
    }
    if (n > 0) std::memcpy(data + length, source, n);
    length = static_cast<std::uint32_t>(needed);
    return true;
}

bool CmBuffer::appendString(const char* text) {
    if (text == nullptr) return false;
    const std::size_t n = std::strlen(text);
    return n <= UINT32_MAX && appendBytes(text, static_cast<std::uint32_t>(n));
}

bool CmBuffer::moveBytes(std::uint32_t from, std::uint32_t to, std::uint32_t n) {
    if (n == 0 || std::uint64_t { from } + n > size) return false;
    const std::uint64_t end = std::uint64_t { to } + n;
    if (end > UINT32_MAX) return false;
    if (end > size && resize(static_cast<std::uint32_t>(end)) < end) return false;
    std::memmove(data + to, data + from, n);
    return true;
}

bool CmBuffer::insertZeros(std::uint32_t n) {
    const std::uint32_t oldSize = size;
    if (std::uint64_t { oldSize } + n > UINT32_MAX || resize(oldSize + n) != oldSize + n) return false;
    if (n == 0) return true;
    std::memmove(data + n, data, oldSize);
    std::memset(data, 0, n);
    length += n;
    return true;
}

std::uint8_t* CmBuffer::byteAt(std::uint32_t index) {
    if (index < size) return data + index;
    // One per thread, so that readers on several threads do not race on it.
    thread_local std::uint8_t zero = 0;
    zero = 0;
    return &zero;
}

std::uint8_t* CmBuffer::detach() {
    size = 0;
    length = 0;
    return std::exchange(data, nullptr);
}

bool CmBuffer::equalBytes(const CmBuffer* other) const {
    if (other == this) return true;
    if (other == nullptr || other->size != size) return false;
    return size == 0 || std::memcmp(data, other->data, size) == 0;
}

bool CmBuffer::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (size > INT32_MAX) return false;
    return stream->writeUInt32(size) && stream->writeUInt32(length) && stream->writeBytes(data, static_cast<int>(size));
}

bool CmBuffer::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::uint32_t storedSize = 0;
    std::uint32_t storedLength = 0;
    if (!stream->readUInt32(storedSize) || !stream->readUInt32(storedLength) || storedLength > storedSize) return false;
    const std::int64_t available = stream->remaining();
    if (available < 0 || storedSize > available || resize(storedSize) != storedSize) return false;
    if (!stream->readBytes(data, static_cast<int>(storedSize))) return false;
    length = storedLength;
    return true;
}
