#include "zspdll/Streamer.h"

#include "zspdll/Engine.h"
#include "zspdll/RingArena.h"
#include "zspdll/SampleKernels.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstddef>

namespace zsp {

namespace {
// What a cut while playing keeps, so that the audio thread never waits for the refeed.
constexpr std::int64_t cutMarginFrames = 8192;
constexpr std::chrono::milliseconds streamerServicePeriod { 2 };
}  // namespace

Streamer::Streamer(Engine& owner) : engine(owner) {
}

Streamer::~Streamer() {
    stopThread();
}

// The streaming thread walks the channel list: a running one waits outside while it is rebuilt.
void Streamer::resize(int count, std::int64_t capacity) {
    const bool streaming = worker.running();
    if (streaming) worker.stop();
    resizeChannels(count, capacity);
    if (streaming) startThread();
}

void Streamer::resizeChannels(int count, std::int64_t capacity) {
    const std::int64_t start = positPosition.load();
    const int old = static_cast<int>(channels.size());
    if (count < old) {
        for (int i = count; i < old; ++i)
            for (auto& segment : channels[i]->segments) releaseSegment(segment);
        channels.resize(count);
    }
    // The channels that take new rings take them from one arena, made once the rings they
    // leave are given back; a channel that keeps its ring keeps the arena it came from.
    int fresh = std::max(count - static_cast<int>(channels.size()), 0);
    for (auto& channel : channels) {
        if (channel->samples().capacity() == capacity) continue;
        for (auto& segment : channel->segments) releaseSegment(segment);
        channel.reset();
        ++fresh;
    }
    const auto arena = fresh > 0 && capacity > 0 ? std::make_shared<RingArena>(fresh, capacity) : nullptr;
    int taken = 0;
    const auto made = [&] {
        auto channel = arena != nullptr ? std::make_unique<StreamChannel>(arena, taken++)
                                        : std::make_unique<StreamChannel>(capacity);
        channel->requestFlush(start);
        channel->serviceRequests();
        channel->writePosition = channel->fedPosition = start;
        return channel;
    };
    for (auto& channel : channels)
        if (channel == nullptr) channel = made();
    while (static_cast<int>(channels.size()) < count) channels.push_back(made());
    auto generations = std::make_unique<std::atomic<std::uint32_t>[]>(count);
    for (int i = 0; i < count; ++i) generations[i].store(i < old ? invalidateGeneration[i].load() : 0);
    seenInvalidate.resize(count, 0);
    for (int i = old; i < count; ++i) seenInvalidate[i] = 0;
    seenPosit.resize(count, positGeneration.load());
    invalidateGeneration = std::move(generations);
}

void Streamer::startThread() {
    worker.start(
        [this] {
            service();
            return !settled();
        },
        streamerServicePeriod);
}

void Streamer::stopThread() {
    worker.stop();
}

void Streamer::wake() {
    worker.wake();
}

void Streamer::posit(std::int64_t position) {
    positPosition.store(position);
    positGeneration.fetch_add(1);
    wake();
}

void Streamer::invalidate(int index) {
    if (index >= 0 && index < static_cast<int>(channels.size())) invalidateGeneration[index].fetch_add(1);
    wake();
}

void Streamer::locateParamFeeder(std::int64_t position) {
    // The feeder walks forward from here block by block: a position before the song's start
    // would have it walk for as long as that position is far from zero.
    paramLocatePosition.store(std::max<std::int64_t>(0, position));
    paramLocateGeneration.fetch_add(1);
    wake();
}

void Streamer::releaseFiles() {
    filesReleased = true;
    if (engine.threadless()) files.closeAll();
    wake();
}

void Streamer::service() {
    if (filesReleased.exchange(false)) {
        files.closeAll();
        dropReadAhead();
    }
    feedParams();
    for (int i = 0; i < static_cast<int>(channels.size()); ++i) serviceChannel(i);
    serviceScrub();
}

// A request counted after the count is read here is served in the next block, as one asked
// a moment later would be.
void Streamer::serviceRequests(int count) {
    const std::uint32_t asked = requestsAsked.load(std::memory_order_acquire);
    if (asked == requestsServed) return;
    requestsServed = asked;
    count = std::min(count, static_cast<int>(channels.size()));
    for (int c = 0; c < count; ++c) channels[c]->serviceRequests();
}

// A locate, a start, a scrub, a new feeder or changed material wakes the thread. A locate
// or change that came while its channel awaited the audio thread was put off, its wake
// spent on a pass that could not take it: the thread comes again for it.
bool Streamer::settled() const {
    if (!engine.standing() || engine.scrubber().active()) return false;
    const std::uint32_t positNow = positGeneration.load();
    for (int i = 0; i < static_cast<int>(channels.size()); ++i) {
        if (channels[i]->awaitingRequest) return false;
        // The right side of a stereo pair takes its requests with its left side.
        if ((i & 1) && engine.isStereo(i - 1)) continue;
        if (seenPosit[i] != positNow || seenInvalidate[i] != invalidateGeneration[i].load()) return false;
    }
    return true;
}

void Streamer::serviceChannel(int index) {
    // The right side of a stereo pair is streamed with its left side.
    if ((index & 1) && engine.isStereo(index - 1)) return;
    StreamChannel& left = *channels[index];
    StreamChannel* right =
        engine.isStereo(index) && index + 1 < static_cast<int>(channels.size()) ? channels[index + 1].get() : nullptr;
    // A scrubbed channel is fed by the scrub side alone, so that the feeder does not see
    // two readers of one source.
    const Scrubber& scrub = engine.scrubber();
    const bool scrubbed = scrub.active() && scrub.channel() == index;
    if (handleRequests(index, left, right) && !scrubbed) fill(index, left, right);
}

bool Streamer::handleRequests(int index, StreamChannel& left, StreamChannel* right) {
    const std::uint32_t positNow = positGeneration.load();
    const std::uint32_t invalidateNow = invalidateGeneration[index].load();
    if (!left.awaitingRequest && seenPosit[index] != positNow) {
        seenPosit[index] = positNow;
        seenInvalidate[index] = invalidateNow;
        const std::int64_t position = positPosition.load();
        left.requestFlush(position);
        if (right != nullptr) right->requestFlush(position);
        left.awaitingRequest = true;
        requestsAsked.fetch_add(1, std::memory_order_release);
    } else if (!left.awaitingRequest && seenInvalidate[index] != invalidateNow) {
        seenInvalidate[index] = invalidateNow;
        // A playing engine may be reading the margin right now; a standing one reads nothing.
        const bool keepNothing = engine.threadless() || engine.standing();
        const std::int64_t keep = keepNothing ? 0 : std::min(left.samples().readable(), cutMarginFrames);
        left.requestCut(keep);
        if (right != nullptr) right->requestCut(keep);
        left.awaitingRequest = true;
        requestsAsked.fetch_add(1, std::memory_order_release);
    }
    if (engine.threadless()) {
        left.serviceRequests();
        if (right != nullptr) right->serviceRequests();
    }
    if (!left.awaitingRequest) return true;
    if (left.requestPending() || (right != nullptr && right->requestPending())) return false;
    left.awaitingRequest = false;
    for (auto& segment : left.segments) releaseSegment(segment);
    left.segments.clear();
    // What follows a locate or a changed arrangement reads the files afresh.
    left.readAhead.drop();
    left.writePosition = left.fedPosition = left.resumePosition();
    return true;
}

void Streamer::fill(int index, StreamChannel& left, StreamChannel* right) {
    const VE_Feeder feeder = engine.feeder();
    if (feeder == nullptr) return;
    while (left.samples().writable() >= chunkFrames &&
           (right == nullptr || right->samples().writable() >= chunkFrames)) {
        const std::int64_t end = left.writePosition + chunkFrames;
        while (left.fedPosition < end) {
            appendingChannel = index;
            feeder(left.fedPosition, left.fedPosition + chunkFrames, index);
            appendingChannel = -1;
            left.fedPosition += chunkFrames;
        }
        renderIntoRings(left, right, chunkFrames);
        dropSegmentsBefore(left, end);
        // Written once: the consumer reads the flag at every block.
        if (!left.fed.load(std::memory_order_relaxed)) left.fed.store(true, std::memory_order_relaxed);
        if (right != nullptr && !right->fed.load(std::memory_order_relaxed))
            right->fed.store(true, std::memory_order_relaxed);
    }
}

// Decodes straight into the rings' free space, in pieces that neither ring wraps inside.
void Streamer::renderIntoRings(StreamChannel& left, StreamChannel* right, int frames) {
    for (int done = 0; done < frames;) {
        std::int64_t leftRoom = 0;
        std::int64_t rightRoom = frames;
        float* leftRun = left.samples().writeRun(leftRoom);
        float* rightRun = right != nullptr ? right->samples().writeRun(rightRoom) : nullptr;
        const int piece = static_cast<int>(std::min<std::int64_t>({ frames - done, leftRoom, rightRoom }));
        if (piece <= 0) return;
        renderSegments(left.segments, left.writePosition, piece, leftRun, rightRun, &left.readAhead);
        left.samples().commit(piece);
        if (right != nullptr) right->samples().commit(piece);
        left.writePosition += piece;
        done += piece;
    }
}

bool Streamer::append(const VE_Segment& segment) {
    std::vector<StreamChannel::Segment>* list = appendTarget;
    if (list == nullptr) {
        int index = segment.channel;
        if (index < 0 || index >= static_cast<int>(channels.size())) index = appendingChannel;
        if (index < 0 || index >= static_cast<int>(channels.size())) return false;
        list = &channels[index]->segments;
    }
    if (segment.length <= 0) return false;
    if (static_cast<int>(list->size()) >= maxSegments) {
        engine.raise(VE_ErrorTooManySegments, 0);
        return false;
    }
    StreamChannel::Segment entry { segment, segment.path != nullptr ? std::string(segment.path) : std::string() };
    entry.record.path = nullptr;
    list->push_back(std::move(entry));
    return true;
}

void Streamer::serviceScrub() {
    Scrubber& scrub = engine.scrubber();
    if (!scrub.active()) return;
    std::int64_t wanted[Scrubber::slotCount];
    const int count = scrub.missingChunks(wanted, Scrubber::slotCount);
    for (int i = 0; i < count; ++i) {
        float* left = nullptr;
        float* right = nullptr;
        if (!scrub.beginFill(wanted[i], left, right)) continue;
        const std::int64_t first = wanted[i] * Scrubber::chunkFrames;
        const int index = scrub.channel();
        if (const VE_Feeder feeder = scrub.feeder(); feeder != nullptr && index >= 0 && index < channelCount()) {
            appendTarget = &scrubSegments;
            appendingChannel = index;
            feeder(first, first + Scrubber::chunkFrames, index);
            appendingChannel = -1;
            appendTarget = nullptr;
        }
        renderSegments(scrubSegments, first, Scrubber::chunkFrames, left, right, nullptr);
        for (auto& segment : scrubSegments) releaseSegment(segment);
        scrubSegments.clear();
        scrub.finishFill(wanted[i]);
    }
}

// What no segment gives is silence; later segments overwrite earlier ones. When the first
// segment that reaches into the range covers all of it, only what it could not read
// needs clearing.
void Streamer::renderSegments(const std::vector<StreamChannel::Segment>& segments, std::int64_t from, int frames,
                              float* left, float* right, ReadAhead* ahead) {
    const auto silence = [left, right](int first, int count) {
        SampleKernels::clear(left + first, count);
        if (right != nullptr) SampleKernels::clear(right + first, count);
    };
    bool cleared = false;
    for (const auto& segment : segments) {
        if (segment.end() <= from || segment.record.position >= from + frames) continue;
        const bool covers = segment.record.position <= from && segment.end() >= from + frames;
        if (!cleared && !covers) {
            silence(0, frames);
            cleared = true;
        }
        const int written = renderSegment(segment, from, frames, left, right, ahead);
        if (!cleared) {
            silence(written, frames - written);
            cleared = true;
        }
    }
    if (!cleared) silence(0, frames);
}

int Streamer::renderSegment(const StreamChannel::Segment& segment, std::int64_t from, int frames, float* left,
                            float* right, ReadAhead* ahead) {
    const VE_Segment& r = segment.record;
    const std::int64_t start = std::max(from, r.position);
    const std::int64_t stop = std::min(from + frames, segment.end());
    if (start >= stop || r.format == VE_FormatSilence) return 0;
    SampleKernels::StoredFormat format;
    format.bits = r.bits;
    format.sampleType = r.sampleType;
    if (r.bits == 8)
        format.sampleType = (r.format == VE_FormatMono8Unsigned || r.format == VE_FormatMulti8Unsigned) ? 0 : 1;
    format.bigEndian = r.byteSwapped != 0;
    const int sourceChannels = std::max(1, r.sourceChannels);
    if (!format.valid() || sourceChannels > 64) return 0;
    const int count = static_cast<int>(stop - start);
    const std::int64_t frameBytes = static_cast<std::int64_t>(format.bytes()) * sourceChannels;
    const double engineRate = engine.sampleRate();
    if (r.memory == nullptr && r.sampleRate > 0.0 && engineRate > 0.0 && std::fabs(r.sampleRate - engineRate) > 0.5) {
        const double step = r.sampleRate / engineRate;
        const double position = static_cast<double>(r.fileOffset) + static_cast<double>(start - r.position) * step;
        const int reach = Resampler::reach(step);
        const std::int64_t firstSource =
            std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(position)) - reach);
        const std::int64_t lastSource = static_cast<std::int64_t>(std::ceil(position + (count - 1) * step)) + reach;
        const std::size_t sourceBytes = static_cast<std::size_t>((lastSource - firstSource + 1) * frameBytes);
        const unsigned char* source =
            readFile(segment.path, r.dataOffset + firstSource * frameBytes, sourceBytes, ahead, sourceChannels > 1);
        if (source == nullptr) return 0;
        const int sourceFrames = static_cast<int>(bytesRead / frameBytes);
        if (resampleSource.size() < static_cast<std::size_t>(sourceFrames)) resampleSource.resize(sourceFrames);
        const double at = position - static_cast<double>(firstSource);
        SampleKernels::decode(source, format, sourceChannels, 0, sourceFrames, r.gain, resampleSource.data());
        float* rightSource = nullptr;
        if (right != nullptr) {
            if (resampleSourceRight.size() < static_cast<std::size_t>(sourceFrames))
                resampleSourceRight.resize(sourceFrames);
            rightSource = resampleSourceRight.data();
            SampleKernels::decode(source, format, sourceChannels, sourceChannels > 1 ? 1 : 0, sourceFrames, r.gain2,
                                  rightSource);
        }
        resamplerFor(step).run(resampleSource.data(), rightSource, sourceFrames, at, left + (start - from),
                               right != nullptr ? right + (start - from) : nullptr, count);
        return count;
    }
    const std::int64_t firstFrame = r.fileOffset + (start - r.position);
    if (firstFrame < 0) return 0;
    const std::int64_t byteOffset = r.dataOffset + firstFrame * frameBytes;
    const std::size_t wanted = static_cast<std::size_t>(count * frameBytes);
    const unsigned char* stored = r.memory != nullptr
                                      ? r.memory + byteOffset
                                      : readFile(segment.path, byteOffset, wanted, ahead, sourceChannels > 1);
    if (stored == nullptr) return 0;
    const int readable = r.memory != nullptr ? count : static_cast<int>(bytesRead / frameBytes);
    float* leftAt = left + (start - from);
    SampleKernels::decode(stored, format, sourceChannels, 0, readable, r.gain, leftAt);
    if (right != nullptr) {
        float* rightAt = right + (start - from);
        SampleKernels::decode(stored, format, sourceChannels, sourceChannels > 1 ? 1 : 0, readable, r.gain2, rightAt);
    }
    return readable;
}

// Segments at a few rates may take turns chunk by chunk; each keeps its kernel tabulated.
Resampler& Streamer::resamplerFor(double step) {
    for (Resampler& resampler : resamplers)
        if (resampler.step() == step) return resampler;
    Resampler& replaced = resamplers[nextResampler];
    nextResampler = (nextResampler + 1) % resamplers.size();
    replaced.prepare(step);
    return replaced;
}

const unsigned char* Streamer::readFile(const std::string& path, std::int64_t offset, std::size_t wanted,
                                        ReadAhead* ahead, bool interleaved) {
    bytesRead = 0;
    if (ahead != nullptr) {
        if (const unsigned char* held = ahead->find(path, offset, wanted, bytesRead)) return held;
        if (interleaved)
            if (const unsigned char* held = heldElsewhere(path, offset, wanted)) return held;
    }
    const int fd = fileFor(path);
    if (fd < 0) return nullptr;
    if (ahead != nullptr && wanted <= ahead->capacity()) return ahead->fill(fd, path, offset, wanted, bytesRead);
    if (bytes.size() < wanted) bytes.resize(wanted);
    while (bytesRead < wanted) {
        const ssize_t n =
            pread(fd, bytes.data() + bytesRead, wanted - bytesRead, offset + static_cast<off_t>(bytesRead));
        if (n <= 0) break;
        bytesRead += static_cast<std::size_t>(n);
    }
    return bytes.data();
}

// The other channels of an interleaved file are read by the channels that play them.
const unsigned char* Streamer::heldElsewhere(const std::string& path, std::int64_t offset, std::size_t wanted) {
    for (const auto& stream : channels)
        if (const unsigned char* held = stream->readAhead.find(path, offset, wanted, bytesRead)) return held;
    return nullptr;
}

void Streamer::dropReadAhead() {
    for (const auto& stream : channels) stream->readAhead.drop();
}

std::int64_t Streamer::fileReads() const {
    std::int64_t reads = 0;
    for (const auto& stream : channels) reads += stream->readAhead.reads();
    return reads;
}

void Streamer::dropSegmentsBefore(StreamChannel& stream, std::int64_t position) {
    auto& list = stream.segments;
    auto kept = std::remove_if(list.begin(), list.end(), [this, position](StreamChannel::Segment& segment) {
        if (segment.end() > position) return false;
        releaseSegment(segment);
        return true;
    });
    list.erase(kept, list.end());
}

void Streamer::releaseSegment(StreamChannel::Segment& segment) {
    unsigned char* block = segment.record.memory;
    if (block == nullptr) return;
    segment.record.memory = nullptr;
    // The block is done with only when no other segment still reads it.
    for (const auto& stream : channels)
        for (const auto& other : stream->segments)
            if (other.record.memory == block) return;
    for (const auto& other : scrubSegments)
        if (other.record.memory == block) return;
    // The feeder frees marked blocks on another thread: the mark publishes that no read follows.
    std::atomic_ref<unsigned char>(block[0]).store(1, std::memory_order_release);
}

void Streamer::feedParams() {
    const std::uint32_t locate = paramLocateGeneration.load();
    if (locate != seenParamLocate) {
        seenParamLocate = locate;
        paramFedPosition = std::max<std::int64_t>(0, paramLocatePosition.load());
    }
    const VE_ParamFeeder feeder = engine.paramFeeder();
    const int frames = engine.blockSize();
    if (feeder == nullptr || frames <= 0) return;
    const std::int64_t ahead = static_cast<std::int64_t>(frames) * (engine.threadless() ? 1 : 8);
    const std::int64_t next = std::max<std::int64_t>(0, engine.nextBlockPosition());
    // Blocks long played need no parameters: one pass feeds at most the look-ahead on either
    // side of the next block, however far the fed position fell behind.
    paramFedPosition = std::max(paramFedPosition, next - ahead);
    const std::int64_t horizon = next + ahead;
    while (paramFedPosition < horizon) {
        feeder(paramFedPosition, paramFedPosition + frames);
        paramFedPosition += frames;
    }
}

int Streamer::fileFor(const std::string& path) {
    if (path.empty()) return -1;
    const int fd = files.get(path);
    if (fd < 0) engine.raise(VE_ErrorSystem, errno);
    return fd;
}

}  // namespace zsp
