#include "audio/PAudioImage.h"

#include "audio/PImageWorkerThread.h"
#include "audio/PPeakColumnCache.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioImage.h"
#include "audiofile/AudioStream.h"
#include "audiofile/PeakCursor.h"
#include "audiofile/PeakFilePaths.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

TARVEX_DEFINE_CLASS(PAudioImage, FThreadShared, 0)

namespace {

// The 16-bit sample block of the sample scan, shared by all images on the GUI thread.
std::vector<std::int16_t>& sampleBlock() {
    static std::vector<std::int16_t> block;
    return block;
}

std::int64_t truncated(double value) {
    return static_cast<std::int64_t>(value);
}

typedef std::uint8_t PairBytes __attribute__((vector_size(16)));
typedef std::uint32_t PairHalves __attribute__((vector_size(16)));
typedef std::uint64_t PairWords __attribute__((vector_size(16)));

PairBytes largest(PairBytes a, PairBytes b) {
    return a > b ? a : b;
}

// How many pairs stride bytes apart one vector holds, where the stride
// divides it (one, two, four or eight channels); else 0.
std::int64_t pairsPerVector(std::ptrdiff_t stride) {
    constexpr std::ptrdiff_t width = sizeof(PairBytes);
    return stride > 0 && stride <= width && (stride & (stride - 1)) == 0 ? width / stride : 0;
}

// The largest positive and negative byte of run pairs stride bytes apart,
// perVector of them a vector at a time where pairsPerVector allows. A vector
// is only read where the pair after it is part of the run, so no read leaves
// the block.
void maxOfPairs(const std::uint8_t* pair, std::int64_t run, std::ptrdiff_t stride, std::int64_t perVector,
                std::uint8_t& positive, std::uint8_t& negative) {
    std::int64_t k = 0;
    if (perVector > 0 && perVector < run) {
        PairBytes most {};
        for (; k + perVector < run; k += perVector, pair += sizeof(PairBytes)) {
            PairBytes bytes;
            std::memcpy(&bytes, pair, sizeof bytes);
            most = largest(most, bytes);
        }
        // Folding by halves down to one stride leaves this channel's pair in the first two bytes; the
        // folds move whole words, which the baseline instruction set shifts and shuffles directly.
        if (stride <= 8) most = largest(most, (PairBytes)__builtin_shuffle((PairWords)most, PairWords { 1, 1 }));
        if (stride <= 4) most = largest(most, (PairBytes)((PairWords)most >> 32));
        if (stride <= 2) most = largest(most, (PairBytes)((PairHalves)most >> 16));
        const std::uint32_t first = ((PairHalves)most)[0];
        positive = std::max(positive, static_cast<std::uint8_t>(first & 0xFF));
        negative = std::max(negative, static_cast<std::uint8_t>((first >> 8) & 0xFF));
    }
    for (; k < run; ++k, pair += stride) {
        positive = std::max(positive, pair[0]);
        negative = std::max(negative, pair[1]);
    }
}

}  // namespace

PAudioImage::PAudioImage(AudioStream* stream, FNPath* peakFilePath, bool load) {
    if (stream != nullptr) peakData.reset(new AudioImage(stream, peakFilePath, load));
}

PAudioImage::PAudioImage(AudioStream* stream, const PAudioImage& source, std::int64_t startFrame,
                         std::int64_t frameCount) {
    if (stream == nullptr) return;
    if (source.peakData) {
        peakData.reset(new AudioImage(stream, *source.peakData, startFrame, frameCount));
        peakData->setFlag(AudioImage::pairsChanged, true);
    } else {
        peakData.reset(new AudioImage(stream, nullptr, false));
    }
}

PAudioImage::PAudioImage(const PAudioImage& other) : FThreadShared(other), state(other.state.load()) {
    if (other.peakData) {
        other.peakData->retain();
        peakData.reset(other.peakData.get());
    }
}

PAudioImage::~PAudioImage() {
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
    // A change a job announced may still be queued.
    if (FDependencies* table = FDependencies::getGlobal()) table->removeDependent(this, nullptr);
}

PAudioImage* PAudioImage::open(AudioStream* stream, const FNPath* folder, const FNPath* alternativeFolder) {
    AudioImage* found = openAudioImage(stream, folder, nullptr);
    if (found == nullptr && alternativeFolder != nullptr) {
        found = openAudioImage(stream, alternativeFolder, nullptr);
        FSharedHolder<FNPath> target(found ? makePeakFilePath(stream, folder, nullptr) : nullptr);
        FFileSystem* files = FFileSystem::getCurrent();
        if (target && files->move(found->getPath(), target.get(), false)) {
            found->setPath(target.get());
            found->saveCurrent();
        }
    }
    if (found == nullptr) return nullptr;
    auto* image = new PAudioImage();
    image->peakData.reset(found);
    return image;
}

bool PAudioImage::isValid() const {
    return peakData && !hasState(busy) && !peakData->isOutOfDate() && !peakData->hasFlag(AudioImage::building);
}

namespace {

// Images whose last reference a worker handed to the GUI thread and that it has not
// dropped yet.
std::mutex awaitingLock;
std::vector<PAudioImage*> awaitingRelease;

// True when the image was waiting, and no longer is.
bool takeAwaiting(PAudioImage* image) {
    const std::lock_guard hold(awaitingLock);
    const auto found = std::find(awaitingRelease.begin(), awaitingRelease.end(), image);
    if (found == awaitingRelease.end()) return false;
    awaitingRelease.erase(found);
    return true;
}

}  // namespace

int PAudioImage::handleMessage(FMessage* message) {
    if (message != nullptr && message->isNamed(releaseMessageName)) {
        if (takeAwaiting(this)) release();
        return 1;
    }
    if (message == nullptr || !message->isNamed(workMessageName)) return 0;
    startWork(this, message->getIntAttribute(workAttribute));
    return 1;
}

void PAudioImage::releaseFromWorker(PAudioImage* image) {
    FMessenger* messenger = FMessenger::getGlobal();
    // With one reference left nobody else can retain it meanwhile: the GUI thread drops it.
    if (image->getRefCount() == 1 && messenger != nullptr) {
        {
            const std::lock_guard hold(awaitingLock);
            awaitingRelease.push_back(image);
        }
        messenger->post(image, new FMessage(releaseMessageName));
    } else {
        image->release();
    }
}

void PAudioImage::releaseAwaiting() {
    std::vector<PAudioImage*> taken;
    {
        const std::lock_guard hold(awaitingLock);
        taken.swap(awaitingRelease);
    }
    // The destructor takes the image's queued messages with it.
    for (PAudioImage* image : taken) image->release();
}

void PAudioImage::setState(std::uint16_t bit, bool on) {
    if (on)
        state.fetch_or(bit);
    else
        state.fetch_and(static_cast<std::uint16_t>(~bit));
}

int PAudioImage::getChannelCount() const {
    return peakData && peakData->getStream() ? peakData->getStream()->getChannelCount() : 0;
}

bool PAudioImage::ensureReady() {
    if (!peakData || hasState(busy) || peakData->hasFlag(AudioImage::building)) return false;
    if (hasState(recording)) return true;
    if (!peakData->isOutOfDate()) return true;
    if (peakData->hasFlag(AudioImage::buildFailed)) return false;
    AudioStream* stream = peakData->getStream();
    if (stream == nullptr || !stream->isValid()) return false;
    if (peakData->load()) return true;
    setState(busy, true);
    postWork(this, workBringUpToDate);
    return false;
}

void PAudioImage::postWork(PAudioImage* image, int code) {
    FMessenger* messenger = FMessenger::getGlobal();
    if (image == nullptr || messenger == nullptr) return;
    auto* message = new FMessage(workMessageName);
    message->addIntAttribute(workAttribute, code);
    messenger->post(image, message);
}

void PAudioImage::startWork(PAudioImage* image, int code) {
    if (image == nullptr) return;
    PImageWorkerThread* builder = PImageWorkerThread::instance();
    if (builder == nullptr) builder = PImageWorkerThread::create();
    builder->addJob(image, code);
}

bool PAudioImage::retryFailedBuild() {
    if (!peakData || !peakData->hasFlag(AudioImage::buildFailed)) return false;
    peakData->setFlag(AudioImage::buildFailed, false);
    postWork(this, workBringUpToDate);
    return true;
}

bool PAudioImage::getPeakColumns(std::uint8_t* buffer, std::int64_t startColumn, int count, double framesPerColumn,
                                 PPeakColumnCache* cache) {
    return peakColumns(buffer, startColumn, count, framesPerColumn, false, cache, getChannelCount());
}

bool PAudioImage::peakColumns(std::uint8_t* buffer, std::int64_t startColumn, int count, double framesPerColumn,
                              bool pick, PPeakColumnCache* cache, int channels) {
    if (pick) {
        if (!ensureReady()) return false;
        if (!hasState(recording) && !peakData->ensureCurrent()) return false;
        aggregateCached(buffer, startColumn, count, framesPerColumn, true, cache, channels);
        return true;
    }
    // A file being recorded is neither read back nor built: its pairs so far are what there is.
    if (hasState(recording) && framesPerColumn > 0.0) {
        if (!ensureReady()) return false;
        aggregateCached(buffer, startColumn, count, framesPerColumn, false, cache, channels);
        return true;
    }
    if (framesPerColumn < 1.0 || !ensureReady()) return false;
    if (framesPerColumn < AudioImage::framesPerPeak)
        return columnsFromSamples(buffer, startColumn, count, framesPerColumn);
    if (!peakData->ensureCurrent()) return false;
    aggregateCached(buffer, startColumn, count, framesPerColumn, false, cache, channels);
    return true;
}

bool PAudioImage::getPeakColumnsForRange(std::uint8_t* buffer, std::int64_t startFrame, std::int64_t frameCount,
                                         int columns) {
    if (columns <= 0) return false;
    const double framesPerColumn = static_cast<double>(frameCount) / columns;
    if (framesPerColumn < 1.0) return false;
    return getPeakColumns(buffer, truncated(static_cast<double>(startFrame) / framesPerColumn), columns,
                          framesPerColumn);
}

bool PAudioImage::pickPeakColumns(std::uint8_t* buffer, std::int64_t startColumn, int count, double framesPerColumn,
                                  PPeakColumnCache* cache) {
    return peakColumns(buffer, startColumn, count, framesPerColumn, true, cache, getChannelCount());
}

bool PAudioImage::columnsFromSamples(std::uint8_t* buffer, std::int64_t startColumn, int count,
                                     double framesPerColumn) {
    AudioAccessor accessor(peakData->getStream(), 0, false);
    if (!accessor.isValid()) return false;
    accessor.setBitsPerSample(16);
    accessor.setSampleType(AudioStream::signedSamples);
    accessor.setChannelLayout(AudioStream::interleaved);
    const int channels = accessor.getChannelCount();
    const std::int64_t span = static_cast<std::int64_t>(std::ceil(framesPerColumn));
    const std::int64_t needed = truncated(count * framesPerColumn + scanSlackFrames);
    std::int64_t block = maxScanBlockFrames;
    while (needed < block && block / 2 >= span) block /= 2;
    std::vector<std::int16_t>& samples = sampleBlock();
    if (samples.size() < static_cast<std::size_t>(block * channels))
        samples.resize(static_cast<std::size_t>(block * channels));

    std::int64_t blockStart = truncated(framesPerColumn * static_cast<double>(startColumn));
    std::int64_t framesRead = 0;
    auto readBlock = [&]() {
        accessor.setPosition(blockStart);
        framesRead = accessor.readFrames(block, samples.data());
        return framesRead > 0;
    };
    if (!readBlock()) return false;
    for (int i = 0; i < count; ++i) {
        const std::int64_t first = truncated(framesPerColumn * static_cast<double>(startColumn + i));
        if (block < first - blockStart + span) {
            blockStart = first;
            if (!readBlock()) return false;
        }
        const std::int64_t end = std::min(first - blockStart + span, framesRead);
        for (int c = 0; c < channels; ++c) {
            int positive = 0;
            int negative = 0;
            for (std::int64_t f = first - blockStart; f < end; ++f) {
                const int value = samples[static_cast<std::size_t>(f * channels + c)];
                if (value >= 1)
                    positive = std::max(positive, value);
                else
                    negative = std::max(negative, std::min(-value, 32767));
            }
            *buffer++ = static_cast<std::uint8_t>(positive >> 7);
            *buffer++ = static_cast<std::uint8_t>(negative >> 7);
        }
    }
    return true;
}

// The key is taken before the pairs are read: a change while they are read leaves the
// columns under a count that no longer holds.
void PAudioImage::aggregateCached(std::uint8_t* buffer, std::int64_t startColumn, int count, double framesPerColumn,
                                  bool pick, PPeakColumnCache* cache, int channels) const {
    if (cache == nullptr || count <= 0) {
        aggregatePeaks(buffer, startColumn, count, framesPerColumn, pick, channels);
        return;
    }
    const PPeakColumnCache::Key key = PPeakColumnCache::keyFor(*peakData, startColumn, count, framesPerColumn, pick);
    const auto bytes = static_cast<std::size_t>(std::int64_t { count } * 2 * channels);
    if (const std::uint8_t* kept = cache->find(key, bytes)) {
        std::memcpy(buffer, kept, bytes);
        return;
    }
    aggregatePeaks(buffer, startColumn, count, framesPerColumn, pick, channels);
    cache->store(key, buffer, bytes);
}

void PAudioImage::aggregatePeaks(std::uint8_t* buffer, std::int64_t startColumn, int count, double framesPerColumn,
                                 bool pick, int channels) const {
    const double step = framesPerColumn / AudioImage::framesPerPeak;
    double position = static_cast<double>(startColumn) * framesPerColumn / AudioImage::framesPerPeak;
    const std::int64_t half = truncated(std::ceil(step) * 0.5);
    const std::int64_t last = peakData->getPairCount() - 1;
    // A column's pairs and the next column's lie in the same block nearly always: the cursor keeps it, and
    // the pairs of one channel within a block are read as one strided run.
    PeakCursor cursor(peakData.get());
    const std::ptrdiff_t stride = 2 * channels;
    const std::int64_t perVector = pairsPerVector(stride);
    for (int column = 0; column < count; ++column, buffer += 2 * channels) {
        const std::int64_t p = truncated(position);
        position += step;
        const std::int64_t aligned = p - (p & 1);
        std::fill(buffer, buffer + 2 * channels, std::uint8_t { 0 });
        if (aligned < 0) continue;
        // Below one peak per column (only while recording) a column still shows the peak it lies in.
        const std::int64_t peaks =
            pick ? 1 : std::max<std::int64_t>(1, truncated(position - static_cast<double>(aligned) + 0.5));
        const std::int64_t first = pick ? aligned + half : aligned;
        for (int c = 0; c < channels; ++c) {
            std::int64_t index = first * channels + c;
            const std::int64_t stop = std::min((first + peaks - 1) * channels + c, last);
            std::uint8_t positive = 0;
            std::uint8_t negative = 0;
            while (index <= stop) {
                std::int64_t inBlock = 0;
                const std::uint8_t* pair = cursor.runAt(index, inBlock);
                if (pair == nullptr) break;
                // Both are at least 0, so one division serves; a mono image needs none.
                const std::int64_t reach = std::min(stop - index, inBlock - 1);
                const std::int64_t run = (channels == 1 ? reach : reach / channels) + 1;
                maxOfPairs(pair, run, stride, perVector, positive, negative);
                index += run * channels;
            }
            buffer[2 * c] = positive;
            buffer[2 * c + 1] = negative;
        }
    }
}
