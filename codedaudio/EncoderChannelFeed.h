#pragma once

// What the coded file handlers that write through an encoder plug-in share: the float
// blocks an export hands over one channel at a time, gathered until every channel of the
// block is in, the encoder the export engine attached to the file, and the 16-bit stereo
// WAVE header the coded stream may be carried in.

#include "collect/FSharedHolder.h"

#include <array>
#include <cstdint>
#include <vector>

class ANEffect;
class AudioFile;
class FFileStream;
struct UTranslationRecord;

class EncoderChannelFeed {
public:
    static constexpr int channelCount = 8;
    static constexpr const char* channelAttribute = "Channel";
    static constexpr const char* maxChannelAttribute = "MaxChannel";

    enum class Block { refused, waiting, complete };

    // Adds `count` bytes of 32-bit floats for the channel the file's "Channel" attribute
    // names. Complete once the last of "MaxChannel" channels came (or on a flush, `count`
    // 0); `samples` is then the block's length per channel. A channel arriving after a
    // later one means the arrangement has too few outputs: the user is told, and refused.
    Block add(AudioFile* file, std::int64_t count, const void* buffer, UTranslationRecord* tooFewChannelsText,
              int& samples);
    // Points the first `channels` inputs at the block from `offset`; a channel that
    // delivered less than `samples` is silent for the rest. Null inputs for a flush.
    void pointInputs(int channels, int samples, int offset, float** inputs);
    void clear();
    // Forgets the channel order as well, for a new file.
    void restart();

    // Takes the encoder the file's `attribute` holds into `encoder`, retained.
    static bool attachEncoder(AudioFile* file, const char* attribute, FSharedHolder<ANEffect>& encoder);
    // Switches the encoder on for blocks of `block` samples at the file's rate.
    static void startEncoder(AudioFile* file, ANEffect* encoder, int block);
    // Writes (or updates) a 16-bit stereo WAVE header of `frames` frames through the
    // file's coded stream, at `headerRate` when not 0, leaving the file's own format be.
    static bool writeWaveHeader(AudioFile* file, FFileStream* stream, bool update, std::int64_t frames,
                                float headerRate);
    static bool hasIntAttribute(AudioFile* file, const char* name);

    static constexpr int waveBits = 16;
    static constexpr int waveChannels = 2;

private:
    std::array<std::vector<float>, channelCount> buffers;
    int lastChannel { -1 };
};
