#include "midi/MQuantizePattern.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(MQuantizePattern, MMidiQuantize, 0)

namespace {

constexpr std::int64_t bytesPerPosition { 8 };

}  // namespace

bool MQuantizePattern::isEqual(const CmObject* other) const {
    if (!other || !other->isKindOf("MQuantizePattern")) return false;
    return positions == static_cast<const MQuantizePattern*>(other)->positions;
}

bool MQuantizePattern::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::uint32_t count = 0;
    if (!stream->readUInt32(count)) return false;
    if (static_cast<std::int64_t>(count) * bytesPerPosition > stream->remaining()) return false;
    positions.clear();
    for (std::uint32_t index = 0; index < count; ++index) {
        double position = 0.0;
        if (!stream->readDouble(position)) return false;
        insert(position);
    }
    return archive->getError() == 0;
}

bool MQuantizePattern::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (!stream->writeUInt32(static_cast<std::uint32_t>(positions.size()))) return false;
    for (double position : positions)
        if (!stream->writeDouble(position)) return false;
    return archive->getError() == 0;
}

double MQuantizePattern::getLinePosition(int k) const {
    if (k < 0 || k >= getLineCount()) return 0.0;
    return positions[static_cast<std::size_t>(k)];
}

void MQuantizePattern::getDescription(CmText& text) const {
    text.assign(descriptionText);
}

void MQuantizePattern::insert(double position) {
    if (positions.size() >= maximumPositions) return;
    positions.insert(std::upper_bound(positions.begin(), positions.end(), position), position);
}
