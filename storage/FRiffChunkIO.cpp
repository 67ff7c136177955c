#include "storage/FRiffChunkIO.h"

#include "collect/FStream.h"

namespace {

constexpr std::int64_t formSizeOffset = 4;

}  // namespace

bool FRiffChunkIO::writeFormHeader(std::int32_t formType, std::int32_t size) {
    stream->rewind();
    return stream->writeInt32(formMagic) && stream->writeInt32(size) && stream->writeInt32(formType);
}

// Sizes that no longer fit the format's 32 bits are refused instead of wrapped.
bool FRiffChunkIO::finishForm() {
    const std::int64_t size = stream->tell() - formHeaderSize;
    if (size < 0 || size > INT32_MAX) return false;
    return stream->seek(formSizeOffset, FStream::fromStart) == formSizeOffset &&
           stream->writeInt32(static_cast<std::int32_t>(size));
}

bool FRiffChunkIO::beginChunk(std::int32_t identifier, std::int32_t size) {
    chunkStart = stream->tell();
    return chunkStart >= 0 && stream->writeInt32(identifier) && stream->writeInt32(size);
}

bool FRiffChunkIO::finishChunk() {
    const std::int64_t size = stream->tell() - chunkStart - chunkHeaderSize;
    if (size < 0 || size > INT32_MAX) return false;
    const std::int64_t sizeField = chunkStart + 4;
    return stream->seek(sizeField, FStream::fromStart) == sizeField &&
           stream->writeInt32(static_cast<std::int32_t>(size)) &&
           stream->seek(size, FStream::fromCurrent) == sizeField + 4 + size;
}

bool FRiffChunkIO::readFormHeader(std::int32_t& formType, std::int32_t& size) {
    formType = 0;
    size = 0;
    stream->rewind();
    std::int32_t magic = 0;
    return stream->readInt32(magic) && magic == formMagic && stream->readInt32(size) && stream->readInt32(formType);
}

bool FRiffChunkIO::readChunkHeader(std::int32_t& identifier, std::int32_t& size) {
    identifier = 0;
    size = 0;
    return stream->readInt32(identifier) && stream->readInt32(size);
}
