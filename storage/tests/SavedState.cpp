#include "storage/tests/SavedState.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(SavedState, CmObject, 0)

bool SavedState::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return stream->writeInt32(static_cast<std::int32_t>(bytes.size())) &&
           stream->writeBytes(bytes.data(), static_cast<int>(bytes.size()));
}

bool SavedState::readFrom(FArchive* archive) {
    ++reads;
    FStream* stream = archive->getStream();
    std::int32_t size = 0;
    if (!stream->readInt32(size) || size < 0 || size > stream->remaining()) return false;
    std::string read(static_cast<std::size_t>(size), '\0');
    if (!stream->readBytes(read.data(), size)) return false;
    bytes.swap(read);
    return true;
}

std::string SavedState::pattern(int size) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (int i = 0; i < size; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>('a' + i % 26 + (i / 26) % 7);
    return bytes;
}
