#include "devices/PMixerSetFolder.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PMixerSetFolder, CmObject, 0)

namespace {

// A stored count beyond any mixer's channels is damage, not a folder to allocate.
constexpr std::int32_t largestStoredCount { 1 << 16 };

}  // namespace

PMixerSetFolder::PMixerSetFolder(int count, const char* folderName) : name(folderName) {
    setChannelCount(count);
}

void PMixerSetFolder::setChannelCount(int count) {
    count = std::max(count, 0);
    if (static_cast<std::size_t>(count) > channelFlags.size())
        channelFlags.resize(static_cast<std::size_t>(count), shownMask);
    channelCount = count;
}

bool PMixerSetFolder::testChannelBits(int channel, std::int32_t mask) const {
    return channel >= 0 && channel < channelCount && (channelFlags[channel] & mask) != 0;
}

bool PMixerSetFolder::setChannelBits(int channel, std::int32_t mask, bool on) {
    if (channel < 0 || channel >= channelCount) return false;
    const std::int32_t before = channelFlags[channel];
    channelFlags[channel] = on ? (before | mask) : (before & ~mask);
    return channelFlags[channel] != before;
}

bool PMixerSetFolder::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t count = 0;
    if (!stream->readInt32(count) || !stream->readInt32(folderFlags)) return false;
    if (count < 0 || count > largestStoredCount) return false;
    setChannelCount(count);
    for (int channel = 0; channel < count; ++channel)
        if (!stream->readInt32(channelFlags[channel])) return false;
    return archive->readText(name);
}

bool PMixerSetFolder::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (!stream->writeInt32(channelCount) || !stream->writeInt32(folderFlags)) return false;
    for (int channel = 0; channel < channelCount; ++channel)
        if (!stream->writeInt32(channelFlags[channel])) return false;
    return archive->writeText(name);
}
