// ZspSynth: the channel block of the mixer's stored state. Each output with a channel is
// stored as its index and the channel's own archive, length first.

#include "zspinterfaces/instruments/ZspSynth.h"

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "collect/FStreamArchive.h"
#include "zspinterfaces/AEngineLayout.h"
#include "zspmixer/ZSPChannel.h"

namespace {

// Past the last submixer place: a placeholder numbered so reaches no engine channel,
// whatever it sets while it reads.
constexpr int placeholderNumber = AEngineLayout::engineChannels;

}  // namespace

bool ZspSynth::writeTo(FStream& stream) const {
    std::int32_t count = 0;
    for (int i = 0; i < usedOutputs; ++i) count += channels[i] != nullptr ? 1 : 0;
    if (!stream.writeInt32(count)) return false;
    for (int i = 0; i < usedOutputs; ++i) {
        if (channels[i] == nullptr) continue;
        FSharedHolder<FMemoryStream> block(new FMemoryStream);
        block->swap = stream.swap;
        {
            FStreamArchive archive(block.get(), true);
            if (!channels[i]->writeTo(&archive)) return false;
        }
        if (!stream.writeInt32(i) || !stream.writeInt32(block->getLength()) ||
            !stream.writeBytes(block->getData(), block->getLength()))
            return false;
    }
    return true;
}

bool ZspSynth::skipBytes(FStream& stream, std::int32_t length) {
    if (length < 0 || length > stream.remaining()) return false;
    return stream.seek(length, FStream::fromCurrent) >= 0;
}

bool ZspSynth::readFrom(FStream& stream) {
    std::int32_t count = 0;
    if (!stream.readInt32(count) || count < 0 || count > maxOutputs) return false;
    FSharedHolder<ZSPChannel> placeholder(new ZSPChannel(placeholderName, nullptr, placeholderNumber, false));
    for (std::int32_t n = 0; n < count; ++n) {
        std::int32_t output = 0;
        std::int32_t length = 0;
        if (!stream.readInt32(output) || output < 0 || output >= maxOutputs || !stream.readInt32(length)) return false;
        if (length < 0 || length > largestChannelRecord || length > stream.remaining()) return false;
        if (length == 0) continue;
        ZSPChannel* target = output >= usedOutputs ? placeholder.get() : channels[output];
        if (target == nullptr) {
            if (!skipBytes(stream, length)) return false;
            continue;
        }
        FSharedHolder<FMemoryStream> block(new FMemoryStream);
        block->swap = stream.swap;
        if (!block->reserve(length) || !stream.copyTo(block.get(), length)) return false;
        block->rewind();
        FStreamArchive archive(block.get(), false);
        // A record the channel cannot take leaves the rest of the block readable.
        target->readFrom(&archive);
    }
    return true;
}
