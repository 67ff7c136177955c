#include "zspmixer/ZSPSegmentFeeder.h"

#include "audiofile/AudioFile.h"
#include "audiofile/AudioStream.h"
#include "collect/CmText.h"
#include "devices/PAudioSegment.h"
#include "devices/PPort.h"
#include "storage/FNPath.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

namespace {

const char* const memoryStreamClass { "AudioMemoryStream" };

std::intptr_t timeArgument(const TTime& time) {
    return reinterpret_cast<std::intptr_t>(&time);
}

}  // namespace

ZSPSegmentFeeder::~ZSPSegmentFeeder() {
    for (Channel& state : channels) dropHeld(state);
    releaseMemoryBlocks(true);
}

ZSPSegmentFeeder::Channel* ZSPSegmentFeeder::channelAt(int channel) {
    return channel >= 0 && channel < channelCount ? &channels[static_cast<std::size_t>(channel)] : nullptr;
}

void ZSPSegmentFeeder::locate(std::int64_t position) {
    for (Channel& state : channels) state.fed.store(position);
    locateCount.fetch_add(1);
}

std::int64_t ZSPSegmentFeeder::fedPosition(int channel) const {
    return channel >= 0 && channel < channelCount ? channels[static_cast<std::size_t>(channel)].fed.load() : 0;
}

void ZSPSegmentFeeder::dropHeld(Channel& state) {
    if (state.held) state.held->release();
    state.held = nullptr;
}

std::int64_t ZSPSegmentFeeder::toSamples(double seconds) const {
    return static_cast<std::int64_t>(seconds * sampleRate.load() + 0.5);
}

void ZSPSegmentFeeder::feed(PPort* source, int channel, std::int64_t first, std::int64_t end) {
    Channel* state = channelAt(channel);
    if (!state || first >= end) return;
    if (const std::uint32_t located = locateCount.load(); state->seenLocate != located) {
        state->seenLocate = located;
        state->askedEnd = -1;
        dropHeld(*state);
    }
    const bool continues = first == state->askedEnd;
    state->askedEnd = end;
    if (!source) {
        appendSilence(channel, first, end);
        state->fed.store(end);
        return;
    }
    std::int64_t fed = state->fed.load();
    if (first < fed && continues) {
        // A segment that ran past the previous request already covers this much.
        first = fed;
    } else if (first < fed) {
        // The engine dropped what it had and asks again: the source starts over there, and
        // what was fed beyond it is gone too (an offline render starts so, after the rings
        // were filled ahead while the transport stood): a later request continues from what
        // this one feeds, not from the old end.
        dropHeld(*state);
        const TTime from(TTimeDomain::secondsDomain, static_cast<double>(first) / sampleRate.load());
        source->prepare(timeArgument(from));
        fed = first;
    }
    while (first < end) {
        PAudioSegment* segment = nextSegment(*state, source, end);
        if (!segment) break;
        if (toSamples(segment->getStart()) >= end) {
            state->held = segment;
            break;
        }
        first = appendSegment(segment, channel, first, end, source == sourceRatePort);
        segment->release();
    }
    if (first < end) {
        appendSilence(channel, first, end);
        first = end;
    }
    state->fed.store(std::max(first, fed));
}

PAudioSegment* ZSPSegmentFeeder::nextSegment(Channel& state, PPort* source, std::int64_t end) {
    if (PAudioSegment* held = state.held) {
        state.held = nullptr;
        return held;
    }
    const TTime until(TTimeDomain::secondsDomain, static_cast<double>(end) / sampleRate.load());
    CmObject* pulled = source->pullAt(timeArgument(until));
    if (!pulled) return nullptr;
    if (!pulled->isKindOf("PAudioSegment")) {
        pulled->release();
        return nullptr;
    }
    return static_cast<PAudioSegment*>(pulled);
}

std::int64_t ZSPSegmentFeeder::appendSegment(PAudioSegment* segment, int channel, std::int64_t first, std::int64_t end,
                                             bool atSourceRate) {
    if (segment->getLength() <= 0.0) return first;
    const std::int64_t start = toSamples(segment->getStart());
    const std::int64_t stop = toSamples(segment->getEnd());
    if (stop <= first || stop <= start) return first;
    VE_Segment record;
    bool inMemory = false;
    if (!describe(segment, record, inMemory)) return first;
    if (start > first) {
        appendSilence(channel, first, start);
        first = start;
    }
    record.channel = channel;
    record.position = first;
    record.fileOffset = toSamples(segment->getOffset()) + (first - start);
    if (atSourceRate && !inMemory) {
        const double fileRate = static_cast<AudioStream*>(segment->getTarget())->getSampleRate();
        const double engineRate = sampleRate.load();
        if (fileRate > 0.0 && engineRate > 0.0 && std::fabs(fileRate - engineRate) > 0.5) {
            record.sampleRate = fileRate;
            record.fileOffset = std::llround(segment->getOffset() * fileRate +
                                             static_cast<double>(first - start) * fileRate / engineRate);
        }
    }
    record.length = stop - first;
    if (const std::int64_t limit = feedLimit.load(); limit >= 0 && record.position + record.length > limit) {
        record.length = limit - record.position;
        if (record.length < 1) {
            appendSilence(channel, first, end);
            return std::max(first, end);
        }
    }
    if (inMemory) {
        // The block holds exactly the frames to play.
        auto* stream = static_cast<AudioStream*>(segment->getTarget());
        const std::size_t bytes = static_cast<std::size_t>(record.length) * stream->getFrameSize();
        auto* block = new (std::nothrow) unsigned char[memoryHeader + bytes] {};
        if (!block || stream->seek(record.fileOffset) < 0 ||
            stream->readFrames(record.length, block + memoryHeader) != record.length) {
            delete[] block;
            return first;
        }
        record.memory = block;
        record.fileOffset = 0;
        {
            const std::lock_guard<std::mutex> hold(blockLock);
            memoryBlocks.push_back(block);
        }
    }
    if (append(&record) == 0) {
        // The engine keeps no record it refused, so it will never mark the block.
        if (record.memory) forgetMemoryBlock(record.memory);
        return first;
    }
    return record.position + record.length;
}

// Files and memory streams play; any other kind of stream is left out.
bool ZSPSegmentFeeder::describe(PAudioSegment* segment, VE_Segment& record, bool& inMemory) {
    CmObject* target = segment->getTarget();
    if (!target) return false;
    inMemory = target->isKindOf(memoryStreamClass);
    if (!inMemory && !target->isKindOf("AudioFile")) return false;
    auto* stream = static_cast<AudioStream*>(target);
    record.sampleRate = sampleRate.load();
    record.bits = stream->getBitsPerSample();
    record.sourceChannels = stream->getChannelCount();
    const int type = stream->getSampleType();
    record.sampleType = static_cast<std::int16_t>(type == 0 || type == 1 ? type : VE_SampleFloat);
    record.format = formatCode(record.bits, record.sourceChannels, type);
    record.gain = record.gain2 = segment->getGain();
    if (inMemory) {
        record.dataOffset = memoryHeader;
        return true;
    }
    auto* file = static_cast<AudioFile*>(stream);
    // Reads the header once, so that the sample data's offset is known.
    if (!file->isValid()) return false;
    CmText full;
    if (!file->getPath() || !file->getPath()->getFullPath(full)) return false;
    const auto length = static_cast<std::size_t>(full.getLength());
    if (length + 1 > pathBuffer.size()) return false;
    std::memcpy(pathBuffer.data(), full.getChars(), length + 1);
    record.path = pathBuffer.data();
    record.dataOffset = file->getDataOffset();
    record.byteSwapped = file->isByteSwapped() ? 1 : 0;
    return true;
}

void ZSPSegmentFeeder::appendSilence(int channel, std::int64_t first, std::int64_t end) {
    if (end <= first) return;
    VE_Segment silence;
    silence.sampleRate = sampleRate.load();
    silence.channel = channel;
    silence.position = first;
    silence.length = end - first;
    silence.format = VE_FormatSilence;
    append(&silence);
}

std::int16_t ZSPSegmentFeeder::formatCode(int bits, int channels, int sampleType) {
    const bool multi = channels >= 2;
    if (bits == 8 && sampleType == AudioStream::signedSamples)
        return multi ? VE_FormatMulti8Signed : VE_FormatMono8Signed;
    if (bits == 8) return multi ? VE_FormatMulti8Unsigned : VE_FormatMono8Unsigned;
    if (bits == 32) return multi ? VE_FormatMulti32 : VE_FormatMono32;
    return multi ? VE_FormatMulti : VE_FormatMono;
}

void ZSPSegmentFeeder::releaseMemoryBlocks(bool all) {
    const std::lock_guard<std::mutex> hold(blockLock);
    for (auto block = memoryBlocks.end(); block != memoryBlocks.begin();) {
        --block;
        if (!all && std::atomic_ref<unsigned char>((*block)[0]).load(std::memory_order_acquire) == 0) continue;
        delete[] * block;
        block = memoryBlocks.erase(block);
    }
}

void ZSPSegmentFeeder::forgetMemoryBlock(unsigned char* block) {
    {
        const std::lock_guard<std::mutex> hold(blockLock);
        memoryBlocks.erase(std::remove(memoryBlocks.begin(), memoryBlocks.end(), block), memoryBlocks.end());
    }
    delete[] block;
}

std::size_t ZSPSegmentFeeder::pendingMemoryBlocks() const {
    const std::lock_guard<std::mutex> hold(blockLock);
    return memoryBlocks.size();
}
