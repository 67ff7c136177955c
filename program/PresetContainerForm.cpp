#include "program/PresetContainerForm.h"

#include "collect/CmContainer.h"
#include "collect/FArchive.h"
#include "collect/FStream.h"

namespace {

// Each element takes at least a 32-bit reference.
constexpr std::int64_t smallestStoredElement { 4 };

}  // namespace

bool PresetContainerForm::writeHead(FArchive* archive, std::int32_t count) {
    FStream* stream = archive->getStream();
    return stream->writeInt16(static_cast<std::int16_t>(CmContainer::Ownership::owns)) && stream->writeInt32(count);
}

bool PresetContainerForm::readHead(FArchive* archive, std::int32_t& count) {
    FStream* stream = archive->getStream();
    std::int16_t mode = 0;
    if (!stream->readInt16(mode) || mode < static_cast<std::int16_t>(CmContainer::Ownership::none) ||
        mode > static_cast<std::int16_t>(CmContainer::Ownership::shares) || !stream->readInt32(count))
        return false;
    return count >= 0 && count <= stream->remaining() / smallestStoredElement;
}
