// Opens arbitrary bytes as a WAVE file, as the program opens audio files: the
// header is read through the handler registry, the samples are read through an
// accessor that converts them (width, channels and rate), and a file that
// opened is given a region and an origin time and closed, so that its header
// is rewritten in place.

#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioFile.h"
#include "collect/CmText.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "storage/FNPath.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t blockFrames = 256;
constexpr int maxBlocks = 64;
constexpr int maxSuffixes = 8;

std::string scratchFolder;

void removeScratch() {
    std::remove((scratchFolder + "/input.wav").c_str());
    std::remove(scratchFolder.c_str());
}

// One file in a folder of this process's own, rewritten for every input and
// removed when the process ends.
const std::string& scratchPath() {
    static const std::string path = [] {
        char folder[] = "/tmp/tarvex-wave-fuzz-XXXXXX";
        if (mkdtemp(folder) == nullptr) std::abort();
        scratchFolder = folder;
        std::atexit(&removeScratch);
        return scratchFolder + "/input.wav";
    }();
    return path;
}

bool writeInput(const std::uint8_t* data, std::size_t size) {
    FILE* out = std::fopen(scratchPath().c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

// Odd inputs resample through the sinc filter, even ones linearly.
void readSamples(AudioFile* file, bool quality) {
    AudioAccessor accessor(file, 0, quality);
    if (!accessor.isValid()) return;
    accessor.setSampleRate(48000.0f);
    accessor.setChannelCount(2);
    accessor.setSampleType(AudioStream::floatSamples);
    accessor.setBitsPerSample(32);
    std::vector<float> block(static_cast<std::size_t>(blockFrames) * 2);
    for (int i = 0; i < maxBlocks && accessor.readFrames(blockFrames, block.data()) > 0; ++i) { }
}

void rewriteHeader(AudioFile* file) {
    if (!file->open(AudioStream::openReadWrite)) return;
    file->addRegion(0, 1);
    file->setDoubleAttribute(AudioAttribute::originTimeName, 1.5);
    file->close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = FInitializer::runInitializers();
    (void)started;
    if (!writeInput(data, size)) return 0;
    FSharedHolder<FNPath> path(new FNPath(scratchPath().c_str(), FNPath::fileKind));
    FSharedHolder<AudioFile> file(new AudioFile(path.get()));
    if (!file->isValid()) return 0;
    CmText suffix;
    for (int channel = 0; channel < file->getChannelCount() && channel < maxSuffixes; ++channel)
        file->getChannelSuffix(channel, suffix);
    readSamples(file.get(), (size & 1) != 0);
    rewriteHeader(file.get());
    return 0;
}
