// Opens arbitrary bytes as the peak file of a small WAVE file, as waveform
// views do: the header is checked against the audio, the image loads the
// pairs, is shifted as after an insert and a removal, and saves itself again;
// the same bytes are then read as an archived peak record.

#include "audiofile/AudioFile.h"
#include "audiofile/AudioImage.h"
#include "audiofile/PeakFileHeader.h"
#include "audiofile/PeakFilePaths.h"
#include "collect/FInitializer.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "storage/FNPath.h"

#include <sys/time.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t audioFrames = 1000;
constexpr int audioChannels = 2;
constexpr int maxRecordBytes = 1 << 16;

std::string scratchFolder;

std::string scratchFile(const char* name) {
    return scratchFolder + "/" + name;
}

void removeScratch() {
    std::remove(scratchFile("Take.wav").c_str());
    std::remove(scratchFile("Take.peak").c_str());
    std::remove(scratchFolder.c_str());
}

// The audio file, written once and dated an hour back so every peak file written later is newer.
void makeAudio() {
    char folder[] = "/tmp/tarvex-peak-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    scratchFolder = folder;
    std::atexit(&removeScratch);
    FSharedHolder<FNPath> path(new FNPath(scratchFile("Take.wav").c_str(), FNPath::fileKind));
    FSharedHolder<AudioFile> audio(new AudioFile(path.get()));
    audio->setChannelCount(audioChannels);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(audioFrames * audioChannels));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i * 977);
    if (!audio->create() || audio->writeFrames(audioFrames, samples.data()) != audioFrames || !audio->close())
        std::abort();
    const struct timeval earlier[2] = { { 0, 0 }, { 0, 0 } };
    if (utimes(scratchFile("Take.wav").c_str(), earlier) != 0) std::abort();
}

bool writeInput(const std::uint8_t* data, std::size_t size) {
    FILE* out = std::fopen(scratchFile("Take.peak").c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

void readRecord(AudioFile* audio, const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> copy(data, data + std::min<std::size_t>(size, maxRecordBytes));
    FMemoryStream bytes(copy.data(), static_cast<int>(copy.size()));
    FStreamArchive archive(&bytes, false);
    FSharedHolder<AudioImage> image(new AudioImage(audio, nullptr, false));
    image->readPeaks(&archive);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = FInitializer::runInitializers() && (makeAudio(), true);
    (void)started;
    if (!writeInput(data, size)) return 0;
    FSharedHolder<FNPath> audioPath(new FNPath(scratchFile("Take.wav").c_str(), FNPath::fileKind));
    FSharedHolder<AudioFile> audio(new AudioFile(audioPath.get()));
    FSharedHolder<FNPath> peakPath(new FNPath(scratchFile("Take.peak").c_str(), FNPath::fileKind));
    PeakFileHeader header;
    readPeakFileHeaderAt(peakPath.get(), header);
    isPeakFileCurrent(peakPath.get(), audio.get(), nullptr);
    FSharedHolder<AudioImage> image(new AudioImage(audio.get(), peakPath.get(), true));
    image->update(300, 128);
    image->update(300, -500);
    image->saveCurrent();
    readRecord(audio.get(), data, size);
    return 0;
}
