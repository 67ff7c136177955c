// The DS2416 device's record in the studio's device settings (version 3): header,
// channel records, window setups and channel names. Every count and length is held
// against the bytes the record has left before anything is read or allocated.

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FStream.h"
#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/DS2416BusAuxSetup.h"
#include "ds2416/DS2416ChannelWindowSetup.h"
#include "ds2416/DS2416Device.h"
#include "ds2416/DS2416MeterModeValue.h"
#include "ds2416/DS2416MixerSetup.h"
#include "gui/values/UStringValue.h"

#include <vector>

namespace {

constexpr std::int64_t recordIntSize { 4 };
constexpr std::int64_t recordPairSize { 8 };

std::int64_t recordLeft(FStream* stream, std::int64_t end) {
    const std::int64_t position = stream->tell();
    return position < 0 || position > end ? 0 : end - position;
}

bool recordReadInt(FStream* stream, std::int64_t end, std::int32_t& value) {
    return recordLeft(stream, end) >= recordIntSize && stream->readInt32(value);
}

}  // namespace

bool DS2416Device::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    const PAutomation* automation = getAutomation();
    if (!stream->writeInt32(recordVersion)) return false;
    const std::int64_t lengthAt = stream->tell();
    bool written = stream->writeInt32(0) && stream->writeInt32(headerCount) &&
                   stream->writeInt32(meterMode->getValue()) && stream->writeInt32(meterSpeed->getValue()) &&
                   stream->writeInt32(meterPeakHold->getValue()) &&
                   stream->writeInt32(automation != nullptr && automation->getRead() ? 1 : 0);
    written = written && stream->writeInt32(getNumChannels());
    for (int i = 0; written && i < getNumChannels(); ++i) {
        const auto* channel = static_cast<const DS2416BaseChannel*>(getChannel(i));
        written = stream->writeInt32(channel->getChannelId()) && channel->writeTo(archive);
    }
    written = written && mixerSetup->writeTo(archive) && busAuxSetup->writeTo(archive) &&
              channelWindowSetup->writeTo(archive);
    written = written && stream->writeInt32(getNumChannels());
    for (int i = 0; written && i < getNumChannels(); ++i) {
        const auto* channel = static_cast<const DS2416BaseChannel*>(getChannel(i));
        const CmText& name = channel->getNameText();
        const std::int32_t size = name.isEmpty() ? 0 : name.getLength() + 1;
        written = stream->writeInt32(channel->getChannelId()) && stream->writeInt32(size) &&
                  (size == 0 || stream->writeBytes(name.getChars(), size));
    }
    if (!written) return false;
    const std::int64_t end = stream->tell();
    const auto length = static_cast<std::int32_t>(end - lengthAt);
    return stream->seek(lengthAt, FStream::fromStart) == lengthAt && stream->writeInt32(length) &&
           stream->seek(end, FStream::fromStart) == end;
}

bool DS2416Device::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t version = 0;
    std::int32_t length = 0;
    if (!stream->readInt32(version)) return false;
    const std::int64_t lengthAt = stream->tell();
    if (!stream->readInt32(length)) return false;
    // The length must end inside the stream.
    if (length < recordIntSize || length > stream->remaining() + recordIntSize) return false;
    const std::int64_t end = lengthAt + length;
    std::int32_t count = 0;
    if (!recordReadInt(stream, end, count) || count < 3 || count > recordLeft(stream, end) / recordIntSize)
        return false;
    std::int32_t header[3] {};
    for (std::int32_t& value : header) recordReadInt(stream, end, value);
    meterMode->userSetValue(header[0]);
    meterSpeed->userSetValue(header[1]);
    meterPeakHold->userSetValue(header[2]);
    if (count > 3) {
        std::int32_t read = 0;
        recordReadInt(stream, end, read);
        // A stored Read switch is taken without the alert a user's switch brings.
        if (PAutomation* automation = getAutomation()) automation->setRead(read != 0);
        stream->seek((count - 4) * recordIntSize, FStream::fromCurrent);
    }
    bool usable = readChannelRecords(stream, archive, end);
    if (usable && version >= 2) usable = readSetups(archive, end);
    if (usable && version >= 3) usable = readChannelNames(stream, end);
    stream->seek(end, FStream::fromStart);
    return usable;
}

bool DS2416Device::skipChannelRecord(FStream* stream, std::int64_t end) {
    std::int32_t pairs = 0;
    if (!recordReadInt(stream, end, pairs)) return false;
    if (pairs < 0 || pairs > DS2416BaseChannel::parameterSlots || pairs * recordPairSize > recordLeft(stream, end)) {
        return false;
    }
    return stream->seek(pairs * recordPairSize, FStream::fromCurrent) >= 0;
}

bool DS2416Device::readChannelRecords(FStream* stream, FArchive* archive, std::int64_t end) {
    std::int32_t count = 0;
    if (!recordReadInt(stream, end, count) || count < 0 || count > channelIdCount) return false;
    if (count * 2 * recordIntSize > recordLeft(stream, end)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = -1;
        if (!recordReadInt(stream, end, id)) return false;
        DS2416BaseChannel* channel = getChannelById(id);
        if (channel == nullptr) {
            if (!skipChannelRecord(stream, end)) return false;
            continue;
        }
        // The channel checks its pair count against the stream's bytes; the record's
        // end is nearer, so check it here first.
        const std::int64_t at = stream->tell();
        std::int32_t pairs = 0;
        if (!recordReadInt(stream, end, pairs) || pairs < 0 || pairs * recordPairSize > recordLeft(stream, end)) {
            return false;
        }
        stream->seek(at, FStream::fromStart);
        if (!channel->readFrom(archive)) return false;
    }
    return true;
}

bool DS2416Device::readSetups(FArchive* archive, std::int64_t end) {
    FStream* stream = archive->getStream();
    const bool read =
        mixerSetup->readFrom(archive) && busAuxSetup->readFrom(archive) && channelWindowSetup->readFrom(archive);
    return read && stream->tell() <= end;
}

bool DS2416Device::readChannelNames(FStream* stream, std::int64_t end) {
    std::int32_t count = 0;
    if (!recordReadInt(stream, end, count) || count < 0 || count > channelIdCount) return false;
    if (count * 2 * recordIntSize > recordLeft(stream, end)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = -1;
        std::int32_t size = 0;
        if (!recordReadInt(stream, end, id) || !recordReadInt(stream, end, size)) return false;
        if (size < 0 || size > recordLeft(stream, end)) return false;
        std::vector<char> bytes(static_cast<std::size_t>(size) + 1, '\0');
        if (size > 0 && !stream->readBytes(bytes.data(), size)) return false;
        DS2416BaseChannel* channel = getChannelById(id);
        if (channel != nullptr && size > 0) channel->setChannelName(bytes.data());
    }
    return true;
}
