#include "storage/FRiffArchive.h"

#include "collect/CmObject.h"
#include "collect/FStream.h"
#include "collect/FStreamArchive.h"

#include <cstring>
#include <vector>

namespace {

// Each name of a "ROOT" chunk is an int32 count and that many characters.
constexpr std::int32_t countSize = 4;

bool writeCountedName(FStream* stream, const CmText& text) {
    const int length = text.getLength();
    return stream->writeInt32(length) && stream->writeBytes(text.getChars(), length);
}

}  // namespace

FRiffArchive::~FRiffArchive() = default;

bool FRiffArchive::addObject(const char* name, CmObject* object) {
    if (name == nullptr || object == nullptr) return false;
    directory.push_back(Entry { CmText(name), CmText(object->getClassName()), object, 0 });
    return true;
}

bool FRiffArchive::write(std::int32_t formType) {
    chunkIO = std::make_unique<FRiffChunkIO>(stream);
    bool complete = chunkIO->writeFormHeader(formType, 0);
    for (const Entry& entry : directory) {
        if (!complete) break;
        complete = writeEntry(entry);
    }
    complete = chunkIO->finishForm() && complete;
    chunkIO.reset();
    return complete;
}

bool FRiffArchive::writeEntry(const Entry& entry) {
    if (!chunkIO->beginChunk(rootCode, 0)) return false;
    const bool named = writeCountedName(stream, entry.name) && writeCountedName(stream, entry.className);
    if (!chunkIO->finishChunk() || !named) return false;
    if (!chunkIO->beginChunk(archCode, 0)) return false;
    bool archived = false;
    {
        FStreamArchive archive(stream, true);
        archived = archive.writeSharedObject(entry.object);
    }
    return chunkIO->finishChunk() && archived;
}

// Every size is checked against the form and the stream before it is used, so
// a damaged file ends the read with false instead of a huge allocation or a
// move backwards.
bool FRiffArchive::read(std::int32_t formType) {
    directory.clear();
    chunkIO = std::make_unique<FRiffChunkIO>(stream);
    std::int32_t storedType = 0;
    std::int32_t formSize = 0;
    if (!chunkIO->readFormHeader(storedType, formSize) || storedType != formType || formSize < 0) {
        chunkIO.reset();
        return false;
    }
    std::int64_t left = formSize;
    while (left > 0) {
        std::int32_t identifier = 0;
        std::int32_t size = 0;
        if (!chunkIO->readChunkHeader(identifier, size) || size < 0 || size > stream->remaining() ||
            size + std::int64_t { FRiffChunkIO::chunkHeaderSize } > left) {
            chunkIO.reset();
            return false;
        }
        const std::int64_t chunkEnd = stream->tell() + size;
        if ((identifier == rootCode && !readRootChunk(chunkEnd, size)) ||
            stream->seek(chunkEnd, FStream::fromStart) != chunkEnd) {
            chunkIO.reset();
            return false;
        }
        left -= size + FRiffChunkIO::chunkHeaderSize;
    }
    return true;
}

// The two names must fit inside the chunk; the entry's archive follows the chunk.
bool FRiffArchive::readRootChunk(std::int64_t chunkEnd, std::int32_t size) {
    std::int32_t budget = size;
    Entry entry;
    if (!readCountedName(budget, entry.name) || !readCountedName(budget, entry.className)) return false;
    entry.position = chunkEnd;
    directory.push_back(std::move(entry));
    return true;
}

bool FRiffArchive::readCountedName(std::int32_t& budget, CmText& text) {
    std::int32_t length = 0;
    if (budget < countSize || !stream->readInt32(length)) return false;
    budget -= countSize;
    if (length < 0 || length > budget) return false;
    std::vector<char> characters(static_cast<std::size_t>(length));
    if (!stream->readBytes(characters.data(), length)) return false;
    budget -= length;
    text.assign(characters.data(), length);
    return true;
}

int FRiffArchive::indexOf(const char* name) const {
    if (name == nullptr) return -1;
    for (std::size_t i = 0; i < directory.size(); ++i)
        if (std::strcmp(directory[i].name.getChars(), name) == 0) return static_cast<int>(i);
    return -1;
}

const char* FRiffArchive::getNameAt(int index) const {
    if (index < 0 || index >= getCount()) return nullptr;
    return directory[static_cast<std::size_t>(index)].name.getChars();
}

const char* FRiffArchive::getClassNameAt(int index) const {
    if (index < 0 || index >= getCount()) return nullptr;
    return directory[static_cast<std::size_t>(index)].className.getChars();
}

CmObject* FRiffArchive::loadObject(const char* name) {
    const int index = indexOf(name);
    if (!chunkIO || index < 0) return nullptr;
    Entry& entry = directory[static_cast<std::size_t>(index)];
    std::int32_t identifier = 0;
    std::int32_t size = 0;
    if (stream->seek(entry.position, FStream::fromStart) != entry.position ||
        !chunkIO->readChunkHeader(identifier, size)) {
        chunkIO.reset();
        return nullptr;
    }
    FStreamArchive archive(stream, false);
    entry.object = archive.readSharedObject(entry.className.getChars());
    return entry.object;
}
