#include "audiofile/AudioImage.h"

#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioImageProgress.h"
#include "audiofile/AudioImageRecorder.h"
#include "audiofile/AudioPeakKernels.h"
#include "audiofile/AudioStream.h"
#include "audiofile/PeakCursor.h"
#include "audiofile/PeakFileHeader.h"
#include "audiofile/PeakFilePaths.h"
#include "collect/CmText.h"
#include "collect/CmTime.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "storage/FFileStream.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

TARVEX_DEFINE_CLASS(AudioImage, FShared, 0)

namespace {

constexpr int readFlags = FFileStream::readAccess | FFileStream::shareRead;
constexpr int saveFlags =
    FFileStream::readAccess | FFileStream::writeAccess | FFileStream::shareRead | FFileStream::retryWritable;
constexpr int maxTransfer = 1 << 30;  // stream transfers take int counts

FFileSystem* files() {
    return FFileSystem::getCurrent();
}

}  // namespace

std::uint64_t AudioImage::nextSerial() {
    static std::atomic<std::uint64_t> last { 0 };
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

AudioImage::AudioImage(AudioStream* newStream, FNPath* newPath, bool loadNow) {
    setStream(newStream);
    setPath(newPath);
    if (loadNow && stream && path) {
        setFlag(fileExpected, true);
        load();
    }
}

AudioImage::AudioImage(AudioStream* newStream, const AudioImage& source, std::int64_t startFrame,
                       std::int64_t frameCount) {
    setStream(newStream);
    if (!stream) return;
    const std::int64_t bytes = reserve(frameCount);
    const std::int64_t first = (startFrame / framesPerPeak) * channelCount();
    PeakCursor from(const_cast<AudioImage*>(&source));
    PeakCursor to(this);
    std::int64_t copied = 0;
    for (; copied < bytes / 2 && first + copied < source.pairCount; ++copied) {
        const std::uint8_t* pair = from.pairAt(first + copied);
        std::uint8_t* target = to.pairAt(copied);
        if (pair == nullptr || target == nullptr) break;
        target[0] = pair[0];
        target[1] = pair[1];
    }
    pairCount = copied;
    setFlag(pairsChanged, true);
}

AudioImage::AudioImage(const AudioImage& other)
    : FShared(), blocks(other.blocks), pairCount(other.pairCount), flags(other.flags.load()) {
    setStream(other.stream.get());
    setPath(other.path.get());
}

AudioImage::~AudioImage() = default;

bool AudioImage::readFrom(FArchive* archive) {
    auto* read = static_cast<FNPath*>(archive->readObject("FNPath", true));
    path.reset(read);
    if (read != nullptr) setFlag(fileExpected, true);
    return archive->getError() == 0;
}

bool AudioImage::writeTo(FArchive* archive) const {
    archive->writeObject(path.get(), true);
    return archive->getError() == 0;
}

void AudioImage::setStream(AudioStream* newStream) {
    if (newStream != nullptr) newStream->retain();
    stream.reset(newStream);
    noteChange();
}

void AudioImage::setPath(FNPath* newPath) {
    if (newPath != nullptr) newPath->retain();
    path.reset(newPath);
}

void AudioImage::setFlag(std::uint32_t flag, bool on) {
    if (on)
        flags.fetch_or(flag);
    else
        flags.fetch_and(~flag);
}

bool AudioImage::isReady() const {
    return !isOutOfDate() && !hasFlag(building) && !hasFlag(buildFailed);
}

int AudioImage::channelCount() const {
    return stream ? stream->getChannelCount() : 0;
}

std::uint8_t* AudioImage::pairAt(std::int64_t index) const {
    if (index < 0) return nullptr;
    for (const auto& block : blocks) {
        const std::int64_t pairs = static_cast<std::int64_t>(block.size()) / 2;
        if (index < pairs) return const_cast<std::uint8_t*>(block.data()) + 2 * index;
        index -= pairs;
    }
    return nullptr;
}

void AudioImage::setPair(std::int64_t index, std::uint8_t positive, std::uint8_t negative) {
    std::uint8_t* pair = pairAt(index);
    if (pair == nullptr) return;
    pair[0] = positive;
    pair[1] = negative;
    noteChange();
}

void AudioImage::setPairCount(std::int64_t count) {
    pairCount = count;
    noteChange();
}

std::int64_t AudioImage::bytesFor(std::int64_t frames) const {
    if (!stream) return 0;
    if (frames == -1) frames = stream->getLength();
    if (frames <= 0) return 0;
    return channelCount() * ((framesPerPeak + frames - 1) / framesPerPeak) * 2;
}

bool AudioImage::isOutOfDate() const {
    return pairCount * 2 < bytesFor(-1);
}

std::int64_t AudioImage::reserve(std::int64_t frames) {
    const std::int64_t bytes = bytesFor(frames);
    std::int64_t need = bytes;
    // An emptied block (clear keeps one) would end every later load early.
    std::erase_if(blocks, [](const std::vector<std::uint8_t>& block) { return block.empty(); });
    std::size_t kept = 0;
    for (; kept < blocks.size() && need > 0; ++kept) need -= std::min<std::int64_t>(need, blocks[kept].size());
    blocks.resize(kept);
    try {
        while (need > 0) {
            const std::int64_t size = std::min(need, maxBlockBytes);
            blocks.emplace_back(static_cast<std::size_t>(size), 0);
            need -= size;
        }
    } catch (const std::bad_alloc&) {
        blocks.clear();
        noteChange();
        return 0;
    }
    noteChange();
    return bytes;
}

bool AudioImage::ensureCapacity(std::int64_t frames, std::int64_t chunk) {
    const std::int64_t step = channelCount() * chunk;
    if (step <= 0) return false;
    const std::int64_t target = step * ((bytesFor(frames) + 2 * step / 3) / step + 1);
    std::erase_if(blocks, [](const std::vector<std::uint8_t>& block) { return block.empty(); });
    std::int64_t wanted = target;
    for (const auto& block : blocks) {
        if (static_cast<std::int64_t>(block.size()) > wanted) {
            wanted = 0;
            break;
        }
        wanted -= static_cast<std::int64_t>(block.size());
    }
    if (wanted <= 0) return true;
    try {
        blocks.emplace_back(static_cast<std::size_t>(blocks.empty() ? wanted : std::max(wanted, step)), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    noteChange();
    return true;
}

std::unique_ptr<AudioImageRecorder> AudioImage::createRecorder() {
    return std::make_unique<AudioImageRecorder>(this);
}

void AudioImage::clear() {
    if (blocks.size() > 1) blocks.resize(1);
    if (!blocks.empty()) blocks.front().clear();
    pairCount = 0;
    noteChange();
}

bool AudioImage::build(std::int64_t startFrame, std::int64_t frameCount) {
    if (!stream) return false;
    const std::int64_t length = stream->getLength();
    if (pairCount == 0 && length != 0) startFrame = frameCount = 0;
    AudioAccessor accessor(stream.get(), 0, false);
    if (!accessor.isValid()) {
        setFlag(buildFailed, true);
        return false;
    }
    accessor.setBitsPerSample(16);
    accessor.setSampleType(AudioStream::signedSamples);
    accessor.setChannelLayout(AudioStream::interleaved);
    const std::int64_t offset =
        (startFrame != 0 && startFrame < framesPerPeak) ? startFrame : startFrame % framesPerPeak;
    if (frameCount > 0) frameCount += offset;
    startFrame -= offset;
    accessor.setPosition(startFrame);
    if (accessor.getPosition() != startFrame) {
        setFlag(buildFailed, true);
        return false;
    }
    setFlag(building, true);
    const std::int64_t remaining = std::max<std::int64_t>(0, length - startFrame);
    frameCount =
        frameCount <= 0 ? remaining : std::min(remaining, frameCount + framesPerPeak - (frameCount % framesPerPeak));
    const std::int64_t available = reserve(-1) / 2;
    AudioImageProgress* progress = AudioImageProgress::forBuild(stream->getFrameSize() * frameCount);
    if (progress) {
        FNPath* file = stream->getPath();
        progress->begin(file ? file->getNameText().getChars() : "", frameCount);
    }
    const bool scanned = scanFrames(accessor, frameCount, (startFrame / framesPerPeak) * channelCount(), progress);
    if (progress) progress->end();
    pairCount = std::min(pairCount, available);
    noteChange();
    setFlag(building, false);
    if (scanned) setFlag(pairsChanged, true);
    return scanned;
}

bool AudioImage::scanFrames(AudioAccessor& accessor, std::int64_t frameCount, std::int64_t nextPair,
                            AudioImageProgress* progress) {
    std::int64_t total = 0;
    const int channels = channelCount();
    std::vector<std::int16_t> samples;
    std::vector<std::uint8_t> pairs;
    try {
        samples.resize(static_cast<std::size_t>(channels * framesPerRead));
        pairs.resize(static_cast<std::size_t>(2 * channels * (framesPerRead / framesPerPeak)));
    } catch (const std::bad_alloc&) {
        return false;
    }
    PeakCursor cursor(this);
    while (frameCount > 0) {
        const std::int64_t read = accessor.readFrames(std::min(frameCount, framesPerRead), samples.data());
        if (read <= 0) {
            setFlag(buildFailed, true);
            clear();
            return false;
        }
        frameCount -= read;
        total += read;
        if (progress) progress->advance(total);
        AudioPeakKernels::scanPeaks(samples.data(), channels, read, framesPerPeak, pairs.data());
        const std::int64_t made = ((read + framesPerPeak - 1) / framesPerPeak) * channels;
        for (std::int64_t i = 0; i < made; ++i) cursor.setPair(nextPair + i, pairs[2 * i], pairs[2 * i + 1]);
        nextPair += made;
    }
    pairCount = std::max(pairCount, nextPair);
    noteChange();
    return true;
}

bool AudioImage::update(std::int64_t startFrame, std::int64_t deltaFrames) {
    if (!stream) return false;
    if (pairCount == 0 && stream->getLength() != 0) return build(0, 0);
    if (deltaFrames == 0) return true;
    const int channels = channelCount();
    std::int64_t shift = channels * ((std::llabs(deltaFrames) + framesPerPeak / 2) / framesPerPeak);
    const std::int64_t first = (startFrame / framesPerPeak) * channels;
    const std::int64_t before = pairCount;
    PeakCursor from(this);
    PeakCursor to(this);
    if (deltaFrames < 0) {
        shift = -std::min(shift, pairCount);
        for (std::int64_t i = first - shift; i < pairCount; ++i) {
            const std::uint8_t* pair = from.pairAt(i);
            if (pair != nullptr) to.setPair(i + shift, pair[0], pair[1]);
        }
        if (blocks.size() > 1) reserve(-1);
    } else {
        reserve(-1);
        for (std::int64_t i = pairCount - 1; i >= first; --i) {
            const std::uint8_t* pair = from.pairAt(i);
            if (pair != nullptr) to.setPair(i + shift, pair[0], pair[1]);
        }
        // A rescan that failed has cleared the pairs or left them unshifted: the image stays out of date.
        if (!build(startFrame, deltaFrames)) return false;
    }
    // Rounding the change to whole peaks may count more pairs than the blocks hold.
    pairCount = std::clamp<std::int64_t>(before + shift, 0, reserve(-1) / 2);
    noteChange();
    setFlag(pairsChanged, true);
    return true;
}

bool AudioImage::ensureCurrent() {
    if (!stream || stream->areHeaderUpdatesSuppressed()) return false;
    if (isOutOfDate() && !load()) {
        if (!build(0, 0)) return false;
        saveComplete();
    }
    return true;
}

bool AudioImage::isPeakFileNewer() {
    if (!path || !files()->exists(path.get())) {
        setFlag(fileExpected, false);
        return false;
    }
    setFlag(fileOlder, true);
    CmTime peakTime;
    CmTime audioTime;
    FNPath* audioPath = stream ? stream->getPath() : nullptr;
    if (audioPath == nullptr || !files()->getFileTimes(path.get(), &peakTime, nullptr) ||
        !files()->getFileTimes(audioPath, &audioTime, nullptr))
        return false;
    if (audioTime.getSeconds() > peakTime.getSeconds()) return false;
    setFlag(fileOlder, false);
    return true;
}

bool AudioImage::load() {
    if (!hasFlag(fileExpected)) return false;
    if (!path || !stream) {
        setFlag(fileExpected, false);
        return false;
    }
    if (!isPeakFileNewer()) return false;
    setFlag(fileExpected, false);
    FFileStream* file = files()->openFile(path.get(), readFlags);
    if (file == nullptr) return false;
    PeakFileHeader header;
    bool loaded = header.readFrom(file) && header.isValid();
    // Sized by the stream, never by the file's header.
    const std::int64_t bytes = loaded ? reserve(-1) : 0;
    if (loaded && bytes > 0)
        loaded = file->seek(header.headerSize, FFileStream::fromStart) == header.headerSize && fillBlocks(file, bytes);
    files()->closeFile(file);
    // A load that failed part way may have overwritten pairs.
    noteChange();
    if (!loaded) return false;
    pairCount = bytes / 2;
    noteChange();
    setFlag(fileExpected, true);
    return true;
}

bool AudioImage::fillBlocks(FStream* source, std::int64_t bytes) {
    for (auto& block : blocks) {
        if (bytes <= 0) break;
        const int want =
            static_cast<int>(std::min<std::int64_t>({ bytes, static_cast<std::int64_t>(block.size()), maxTransfer }));
        if (want == 0) return false;
        const int read = source->read(block.data(), want);
        if (read <= 0) return false;
        bytes -= want;
    }
    return true;
}

bool AudioImage::writeBlocks(FStream* target, std::int64_t bytes) const {
    for (const auto& block : blocks) {
        if (bytes <= 0) break;
        const int size = static_cast<int>(std::min<std::int64_t>(bytes, static_cast<std::int64_t>(block.size())));
        if (target->write(block.data(), size) != size) return false;
        bytes -= size;
    }
    return true;
}

FFileStream* AudioImage::openForSaving(bool& created) {
    created = !hasFlag(fileExpected);
    if (created) return files()->createFile(path.get(), saveFlags);
    if (!files()->exists(path.get())) {
        setFlag(fileExpected, false);
        return nullptr;
    }
    return files()->openFile(path.get(), saveFlags);
}

bool AudioImage::save(bool completeOnly) {
    if (!path || !stream) return false;
    if (completeOnly && isOutOfDate()) return false;
    bool created = false;
    FFileStream* file = openForSaving(created);
    if (file == nullptr) return false;
    setFlag(fromArchive, false);
    PeakFileHeader header;
    fillPeakFileHeader(stream.get(), header, nullptr);
    bool written = header.writeTo(file);
    if (written && (completeOnly || created)) {
        written = writeBlocks(file, pairCount * 2);
        if (written) setFlag(pairsChanged, false);
    }
    written = files()->closeFile(file) && written;
    if (written) setFlag(fileExpected, true);
    return written;
}

bool AudioImage::renamePeakFile(const FNPath* newPath) {
    if (!path || newPath == nullptr) return false;
    if (!files()->rename(path.get(), newPath->getNameText().getChars())) return false;
    path->setName(newPath->getNameText().getChars());
    return saveCurrent();
}

void AudioImage::relocate() {
    if (!path || !stream) return;
    FNPath folder(*path);
    folder.ascend();
    FSharedHolder<FNPath> newPath(makePeakFilePath(stream.get(), &folder, nullptr));
    if (!newPath || newPath->sameAs(path.get())) return;
    if (hasFlag(fileExpected) && !isOutOfDate() && files()->exists(path.get()))
        renamePeakFile(newPath.get());
    else
        path->setName(newPath->getNameText().getChars());
}

bool AudioImage::writePeaks(FArchive* archive) const {
    FStream* out = archive->getStream();
    const auto bytes = static_cast<std::int32_t>(pairCount * 2);
    const bool written =
        out->writeInt32(framesPerPeak) && out->writeInt32(bytes) && out->writeInt32(bytes) && writeBlocks(out, bytes);
    return written && archive->getError() == 0;
}

bool AudioImage::readPeaks(FArchive* archive) {
    FStream* in = archive->getStream();
    std::int32_t storedFrames = 0;
    std::int32_t count = 0;
    if (!in->readInt32(storedFrames) || !in->readInt32(count) || !in->readInt32(count)) return false;
    // The count is checked against the stream before anything is sized.
    if (storedFrames != framesPerPeak || count != bytesFor(-1)) return false;
    const std::int64_t bytes = reserve(-1);
    if (bytes != count) return false;
    pairCount = bytes / 2;
    const bool filled = fillBlocks(in, bytes);
    noteChange();
    if (!filled) return false;
    flags.store(fromArchive);
    return archive->getError() == 0;
}
