#pragma once

// Helpers of the audio file tests: the handlers registered as at start-up,
// native paths in a temporary folder, WAVE files made through AudioFile, and
// little- and big-endian bytes for hand-made headers.

#include "audiofile/AudioFile.h"
#include "audiofile/WaveFileHandler.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::TemporaryFolder;
using testsupport::writeFile;

// Runs the start-up hooks once: the WAVE handler is registered by one of them.
inline void registerAudioHandlers() {
    FInitializer::runInitializers();
}

inline FSharedHolder<FNPath> nativePath(const std::string& fullPath) {
    return FSharedHolder<FNPath>(new FNPath(fullPath.c_str(), FNPath::fileKind));
}

inline FSharedHolder<AudioFile> audioFileAt(const std::string& fullPath) {
    return FSharedHolder<AudioFile>(new AudioFile(nativePath(fullPath).get()));
}

// The format of a WAVE file the tests write.
struct WaveFormat {
    float rate { 44100.0f };
    int bits { 16 };
    int channels { 1 };
};

// Creates the file in that format, writes the frames and closes it; the regions
// and attributes the file is given before creation go into its header.
inline bool writeWave(AudioFile* file, const WaveFormat& format, const void* frames, std::int64_t count) {
    file->setSampleRate(format.rate);
    file->setBitsPerSample(format.bits);
    file->setChannelCount(format.channels);
    if (!file->create()) return false;
    const bool written = count == 0 || file->writeFrames(count, frames) == count;
    return file->close() && written;
}

inline bool writeWave(const std::string& path, const WaveFormat& format, const void* frames, std::int64_t count) {
    return writeWave(audioFileAt(path).get(), format, frames, count);
}

// Bytes as a RIFF file holds them.
struct LittleEndian {
    std::string bytes;
    LittleEndian& u8(int value) {
        bytes += static_cast<char>(value & 0xFF);
        return *this;
    }
    LittleEndian& u16(int value) { return u8(value).u8(value >> 8); }
    LittleEndian& u32(std::int64_t value) {
        return u16(static_cast<int>(value & 0xFFFF)).u16(static_cast<int>(value >> 16));
    }
    LittleEndian& id(const char* code) {
        bytes.append(code, 4);
        return *this;
    }
    LittleEndian& raw(const std::string& more) {
        bytes += more;
        return *this;
    }
    LittleEndian& zeros(int count) {
        bytes.append(static_cast<std::size_t>(count), '\0');
        return *this;
    }
    // A chunk: id, size and body, with no pad byte.
    LittleEndian& chunk(const char* code, const std::string& body) {
        return id(code).u32(static_cast<std::int64_t>(body.size())).raw(body);
    }
    std::size_t size() const { return bytes.size(); }
};

// Bytes as an IFF (AIFF) file holds them.
struct BigEndian {
    std::string bytes;
    BigEndian& u8(int value) {
        bytes += static_cast<char>(value & 0xFF);
        return *this;
    }
    BigEndian& u16(int value) { return u8(value >> 8).u8(value); }
    BigEndian& u32(std::int64_t value) {
        return u16(static_cast<int>((value >> 16) & 0xFFFF)).u16(static_cast<int>(value & 0xFFFF));
    }
    BigEndian& id(const char* code) {
        bytes.append(code, 4);
        return *this;
    }
    BigEndian& raw(const std::string& more) {
        bytes += more;
        return *this;
    }
    BigEndian& zeros(int count) {
        bytes.append(static_cast<std::size_t>(count), '\0');
        return *this;
    }
    // A chunk: id, size and body, with a pad byte behind an odd body.
    BigEndian& chunk(const char* code, const std::string& body) {
        id(code).u32(static_cast<std::int64_t>(body.size())).raw(body);
        return body.size() % 2 ? zeros(1) : *this;
    }
    std::size_t size() const { return bytes.size(); }
};

// A PCM fmt body.
inline std::string pcmFormat(int channels, int rate, int bits, int tag = 1) {
    const int align = channels * ((bits + 7) / 8);
    return LittleEndian()
        .u16(tag)
        .u16(channels)
        .u32(rate)
        .u32(static_cast<std::int64_t>(align) * rate)
        .u16(align)
        .u16(bits)
        .bytes;
}

// A whole RIFF/WAVE file of the chunks given, with the RIFF size of its length.
inline std::string riffWave(const std::string& chunks) {
    return LittleEndian().id("RIFF").u32(static_cast<std::int64_t>(chunks.size()) + 4).id("WAVE").raw(chunks).bytes;
}

inline std::uint32_t u32At(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

inline std::uint16_t u16At(const std::string& bytes, std::size_t offset) {
    std::uint16_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// 16-bit frames of a rising ramp, interleaved.
inline std::vector<std::int16_t> ramp16(int frames, int channels) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * channels);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i * 7 - 3000);
    return samples;
}
