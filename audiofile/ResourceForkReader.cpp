#include "audiofile/ResourceForkReader.h"

#include "collect/FStream.h"

#include <algorithm>
#include <cstring>

ResourceForkReader::ResourceForkReader(FStream* stream, std::int64_t base, std::int64_t size)
    : stream(stream), base(std::max<std::int64_t>(base, 0)) {
    if (stream == nullptr) return;
    const std::int64_t streamSize = stream->getSize();
    const std::int64_t available = std::max<std::int64_t>(streamSize - this->base, 0);
    this->size = size < 0 ? available : std::min(size, available);
}

bool ResourceForkReader::holds(std::int64_t position, std::int64_t count) const {
    return position >= 0 && count >= 0 && position <= size && count <= size - position;
}

bool ResourceForkReader::seekTo(std::int64_t position) {
    if (!holds(position, 0)) return false;
    return stream->seek(base + position, FStream::fromStart) == base + position;
}

bool ResourceForkReader::open() {
    opened = false;
    if (stream == nullptr || !holds(0, forkHeaderSize)) return false;
    stream->swap = 1;
    std::int32_t data = 0, map = 0;
    if (!seekTo(0) || !stream->readInt32(data) || !stream->readInt32(map)) return false;
    // The map header and the type count behind it must be there.
    if (data < 0 || map < 0 || !holds(data, 0) || !holds(map, mapHeaderSize)) return false;
    std::int16_t types = 0, names = 0;
    if (!seekTo(map + typeListOffsetField) || !stream->readInt16(types) || !stream->readInt16(names)) return false;
    if (types < 0 || !holds(static_cast<std::int64_t>(map) + types, 2)) return false;
    dataOffset = data;
    mapOffset = map;
    typeListOffset = types;
    nameListOffset = names;
    opened = true;
    return true;
}

int ResourceForkReader::getResource(const char* type, int id, void* buffer, int maximum) {
    if (!opened || type == nullptr || buffer == nullptr || maximum <= 0) return 0;
    const std::int64_t typeList = mapOffset + typeListOffset;
    std::int16_t lastType = 0;
    if (!seekTo(typeList) || !stream->readInt16(lastType)) return 0;
    // The count is stored less one: -1 means an empty list.
    const int typeCount = lastType + 1;
    // A list that states more entries than the fork holds is damaged as a whole.
    if (!holds(typeList + 2, static_cast<std::int64_t>(typeCount) * typeEntrySize)) return 0;
    for (int t = 0; t < typeCount; ++t) {
        const std::int64_t entry = typeList + 2 + static_cast<std::int64_t>(t) * typeEntrySize;
        char name[typeSize];
        std::int16_t lastReference = 0, referenceList = 0;
        if (!holds(entry, typeEntrySize) || !seekTo(entry) || !stream->readBytes(name, typeSize) ||
            !stream->readInt16(lastReference) || !stream->readInt16(referenceList))
            return 0;
        if (std::memcmp(name, type, typeSize) != 0) continue;
        // Types behind the first match are not searched.
        const int referenceCount = lastReference + 1;
        if (!holds(typeList + referenceList, static_cast<std::int64_t>(referenceCount) * referenceSize)) return 0;
        for (int r = 0; r < referenceCount; ++r) {
            const std::int64_t reference = typeList + referenceList + static_cast<std::int64_t>(r) * referenceSize;
            std::int16_t resourceId = 0, nameOffset = 0;
            std::uint32_t attributesAndOffset = 0;
            if (!holds(reference, referenceSize) || !seekTo(reference) || !stream->readInt16(resourceId) ||
                !stream->readInt16(nameOffset) || !stream->readUInt32(attributesAndOffset))
                return 0;
            if (resourceId != id) continue;
            const std::int64_t at = dataOffset + (attributesAndOffset & 0xFFFFFFu);
            std::uint32_t length = 0;
            if (!holds(at, 4) || !seekTo(at) || !stream->readUInt32(length) || !holds(at + 4, length)) return 0;
            const int count = static_cast<int>(std::min<std::int64_t>(length, maximum));
            return stream->read(buffer, count) == count ? count : 0;
        }
        return 0;
    }
    return 0;
}
