#include "collect/FStream.h"

#include "collect/FClass.h"

#include <algorithm>
#include <cstring>
#include <new>

TARVEX_DEFINE_CLASS_NO_FACTORY(FStream, FShared, 0)

namespace {

constexpr int copyPieceSize = 8;

// Values travel as their bytes in the processor's order, reversed end for end
// when the stream's swap flag is set; the caller's variable is never changed.
template <class T>
bool readValue(FStream& stream, T& value) {
    unsigned char bytes[sizeof(T)];
    if (stream.read(bytes, sizeof(T)) != static_cast<int>(sizeof(T))) return false;
    if (stream.swap) std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return true;
}

template <class T>
bool writeValue(FStream& stream, T value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if (stream.swap) std::reverse(bytes, bytes + sizeof(T));
    return stream.write(bytes, sizeof(T)) == static_cast<int>(sizeof(T));
}

template <class T>
bool readValues(FStream& stream, T* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!readValue(stream, values[i])) return false;
    return true;
}

template <class T>
bool writeValues(FStream& stream, const T* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!writeValue(stream, values[i])) return false;
    return true;
}

bool copyBetween(FStream* from, FStream* to, std::int64_t count) {
    if (from == nullptr || to == nullptr) return count <= 0;
    char piece[copyPieceSize];
    while (count > 0) {
        const int size = count >= copyPieceSize ? copyPieceSize : 1;
        const int got = from->read(piece, size);
        if (got <= 0 || to->write(piece, got) != got || got != size) return false;
        count -= size;
    }
    return true;
}

}  // namespace

std::int64_t FStream::remaining() {
    const std::int64_t size = getSize();
    const std::int64_t position = tell();
    if (size < 0 || position < 0) return -1;
    return size > position ? size - position : 0;
}

bool FStream::readBool(bool& value) {
    std::int16_t stored = 0;
    if (!readValue(*this, stored)) return false;
    value = stored != 0;
    return true;
}

bool FStream::writeBool(bool value) {
    return writeValue<std::int16_t>(*this, value ? 1 : 0);
}
bool FStream::readInt8(std::int8_t& value) {
    return readValue(*this, value);
}
bool FStream::writeInt8(std::int8_t value) {
    return writeValue(*this, value);
}
bool FStream::readChar(char& value) {
    return readValue(*this, value);
}
bool FStream::writeChar(char value) {
    return writeValue(*this, value);
}
bool FStream::readInt16(std::int16_t& value) {
    return readValue(*this, value);
}
bool FStream::writeInt16(std::int16_t value) {
    return writeValue(*this, value);
}
bool FStream::readUInt16(std::uint16_t& value) {
    return readValue(*this, value);
}
bool FStream::writeUInt16(std::uint16_t value) {
    return writeValue(*this, value);
}
bool FStream::readInt32(std::int32_t& value) {
    return readValue(*this, value);
}
bool FStream::writeInt32(std::int32_t value) {
    return writeValue(*this, value);
}
bool FStream::readUInt32(std::uint32_t& value) {
    return readValue(*this, value);
}
bool FStream::writeUInt32(std::uint32_t value) {
    return writeValue(*this, value);
}
bool FStream::readInt64(std::int64_t& value) {
    return readValue(*this, value);
}
bool FStream::writeInt64(std::int64_t value) {
    return writeValue(*this, value);
}
bool FStream::readFloat(float& value) {
    return readValue(*this, value);
}
bool FStream::writeFloat(float value) {
    return writeValue(*this, value);
}
bool FStream::readDouble(double& value) {
    return readValue(*this, value);
}
bool FStream::writeDouble(double value) {
    return writeValue(*this, value);
}

bool FStream::readBytes(void* buffer, int count) {
    return count >= 0 && read(buffer, count) == count;
}

bool FStream::writeBytes(const void* buffer, int count) {
    return count >= 0 && write(buffer, count) == count;
}

int FStream::readBlock(void* buffer, int elementSize, int elementCount) {
    const std::int64_t bytes = static_cast<std::int64_t>(elementSize) * elementCount;
    if (elementSize < 0 || elementCount < 0 || bytes > INT32_MAX) return 0;
    return read(buffer, static_cast<int>(bytes));
}

int FStream::writeBlock(const void* buffer, int elementSize, int elementCount) {
    const std::int64_t bytes = static_cast<std::int64_t>(elementSize) * elementCount;
    if (elementSize < 0 || elementCount < 0 || bytes > INT32_MAX) return 0;
    return write(buffer, static_cast<int>(bytes));
}

bool FStream::readInt16s(std::int16_t* values, int count) {
    return readValues(*this, values, count);
}
bool FStream::writeInt16s(const std::int16_t* values, int count) {
    return writeValues(*this, values, count);
}
bool FStream::readInt32s(std::int32_t* values, int count) {
    return readValues(*this, values, count);
}
bool FStream::writeInt32s(const std::int32_t* values, int count) {
    return writeValues(*this, values, count);
}
bool FStream::readUInt32s(std::uint32_t* values, int count) {
    return readValues(*this, values, count);
}
bool FStream::writeUInt32s(const std::uint32_t* values, int count) {
    return writeValues(*this, values, count);
}
bool FStream::readFloats(float* values, int count) {
    return readValues(*this, values, count);
}
bool FStream::writeFloats(const float* values, int count) {
    return writeValues(*this, values, count);
}
bool FStream::readDoubles(double* values, int count) {
    return readValues(*this, values, count);
}
bool FStream::writeDoubles(const double* values, int count) {
    return writeValues(*this, values, count);
}

bool FStream::writeCString(const char* text) {
    if (text == nullptr) return writeInt32(0);
    const std::size_t length = std::strlen(text);
    if (length >= INT32_MAX) return false;
    const int count = static_cast<int>(length) + 1;
    return writeInt32(count) && writeBytes(text, count);
}

// The block ends in a NUL whatever was stored, because callers look names up
// with it; a count the stream cannot hold is refused before anything is allocated.
std::unique_ptr<char[]> FStream::readNewBuffer() {
    std::int32_t count = 0;
    if (!readInt32(count) || count <= 0) return nullptr;
    const std::int64_t available = remaining();
    if (available < 0 || count > available) return nullptr;
    std::unique_ptr<char[]> block(new (std::nothrow) char[static_cast<std::size_t>(count)]);
    if (!block || !readBytes(block.get(), count)) return nullptr;
    block[static_cast<std::size_t>(count) - 1] = '\0';
    return block;
}

bool FStream::copyFrom(FStream* source, std::int64_t count) {
    return copyBetween(source, this, count);
}

bool FStream::copyTo(FStream* target, std::int64_t count) {
    return copyBetween(this, target, count);
}
