#pragma once

// Opens arbitrary bytes as an audio file, as the program opens audio files: the
// header is read through the handler registry (the file's name chooses the
// format), the samples are read through an accessor that converts them (width,
// channels and rate), and a file that opened is given a region and an origin
// time and closed, so that its header is rewritten in place.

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

namespace audiofilefuzzing {

constexpr std::int64_t blockFrames = 256;
constexpr int maxBlocks = 64;
constexpr int maxSuffixes = 8;

inline std::string scratchFolder;
inline std::string scratchFile;

inline void removeScratch() {
    std::remove(scratchFile.c_str());
    std::remove(scratchFolder.c_str());
}

// One file in a folder of this process's own, rewritten for every input and
// removed when the process ends.
inline const std::string& scratchPath(const char* name) {
    if (scratchFile.empty()) {
        char folder[] = "/tmp/tarvex-audio-fuzz-XXXXXX";
        if (mkdtemp(folder) == nullptr) std::abort();
        scratchFolder = folder;
        scratchFile = scratchFolder + "/" + name;
        std::atexit(&removeScratch);
    }
    return scratchFile;
}

inline bool writeInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

// Odd inputs resample through the sinc filter, even ones linearly.
inline void readSamples(AudioFile* file, bool quality) {
    AudioAccessor accessor(file, 0, quality);
    if (!accessor.isValid()) return;
    accessor.setSampleRate(48000.0f);
    accessor.setChannelCount(2);
    accessor.setSampleType(AudioStream::floatSamples);
    accessor.setBitsPerSample(32);
    std::vector<float> block(static_cast<std::size_t>(blockFrames) * 2);
    for (int i = 0; i < maxBlocks && accessor.readFrames(blockFrames, block.data()) > 0; ++i) { }
}

inline void rewriteHeader(AudioFile* file) {
    if (!file->open(AudioStream::openReadWrite)) return;
    file->addRegion(0, 1);
    file->setDoubleAttribute(AudioAttribute::originTimeName, 1.5);
    file->close();
}

// The input as the file of that name.
inline int fuzzAudioFile(const char* name, const std::uint8_t* data, std::size_t size) {
    static const bool started = FInitializer::runInitializers();
    (void)started;
    const std::string& path = scratchPath(name);
    if (!writeInput(path, data, size)) return 0;
    FSharedHolder<FNPath> native(new FNPath(path.c_str(), FNPath::fileKind));
    FSharedHolder<AudioFile> file(new AudioFile(native.get()));
    if (!file->isValid()) return 0;
    CmText suffix;
    for (int channel = 0; channel < file->getChannelCount() && channel < maxSuffixes; ++channel)
        file->getChannelSuffix(channel, suffix);
    readSamples(file.get(), (size & 1) != 0);
    rewriteHeader(file.get());
    return 0;
}

}  // namespace audiofilefuzzing
