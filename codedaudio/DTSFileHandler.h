#pragma once

// The format handler of DTS files (".dts"), for writing only: the export engine attaches
// the encoder plug-in "TarvexDTSEncoder" to the file, which gets float blocks per channel
// and writes the coded stream unchanged, bare or inside a 16-bit stereo WAVE file. When
// the file asks for monitoring, the encoder's monitor outputs go to up to five mono
// 16-bit files the engine hands over. DTS files are not read.

#include "audiofile/AudioFileHandler.h"
#include "codedaudio/EncoderChannelFeed.h"

#include <array>
#include <cstdint>
#include <vector>

class ANEffect;
class AudioFile;
class FFileType;
struct UTranslationRecord;

class DTSFileHandler : public AudioFileHandler {
    TARVEX_CLASS(DTSFileHandler)

    static constexpr const char* hookName = "DTSFileHandler";
    // The file's attributes the export engine sets before the file is created.
    static constexpr const char* encoderAttribute = "DTSAOp Attributes";
    static constexpr const char* waveHeaderAttribute = "AddWaveHeader";
    static constexpr const char* rate441Attribute = "Use441SampleRate";
    static constexpr const char* monitorAttribute = "Monitor";
    static constexpr const char* channelAttribute = EncoderChannelFeed::channelAttribute;
    static constexpr const char* maxChannelAttribute = EncoderChannelFeed::maxChannelAttribute;
    static constexpr int monitorCount = 5;
    // Samples per channel the encoder takes in one call.
    static constexpr int encoderBlock = 1024;
    // Each output buffer's bytes, and the capacity in samples the encoder is told.
    static constexpr int outputBufferSize = 139264;
    static constexpr int outputCapacity = outputBufferSize / 4;
    static constexpr std::uint32_t headerRate441 = 44100;

    static UTranslationRecord fileDescription;
    static UTranslationRecord tooFewChannelsText;

    explicit DTSFileHandler(AudioFile* file = nullptr);
    ~DTSFileHandler() override;

    // DTS files are not read.
    bool open(int accessFlags) override;
    bool readHeader() override;
    std::int64_t readFrames(std::int64_t count, void* buffer) override;
    bool getChannelSuffix(int channel, CmText& text) override;

    bool create() override;
    bool writeHeader() override;
    bool updateHeader() override;
    // `count` is the byte count of one channel's 32-bit float block; the channel is the
    // file's "Channel" attribute. The coded bytes written, 0 while a block is incomplete.
    std::int64_t writeFrames(std::int64_t count, const void* buffer) override;
    std::int64_t seek(std::int64_t frame) override;
    std::int64_t tell() override { return position; }
    float getBitRate() override { return 0.0f; }
    bool decodesSamples() override { return true; }

    // Monitor output `index` (0-4) goes to `file` (not owned); null stops it.
    void setMonitorFile(int index, AudioFile* file);
    AudioFile* getMonitorFile(int index) const;

    // A monitor float as a 16-bit sample: full scale and beyond clip, what is not finite is 0.
    static std::int16_t monitorSample(float value);

    static const FFileType* dtsFileType();
    static AudioFileHandler* createDTSFileHandler(AudioFile* file);
    static bool registerDTSFileHandler();

private:
    bool encodeRuns(int samples);
    bool writeMonitors();
    bool writeWaveHeader(bool update);

    static constexpr int writingMode = 3;
    int mode { 0 };
    std::int64_t position { 0 };
    std::int64_t waveDataBytes { 0 };
    bool monitor { false };
    FSharedHolder<ANEffect> encoder;
    EncoderChannelFeed channelFeed;
    std::vector<std::uint8_t> outputBuffer;
    std::array<std::vector<float>, monitorCount> monitorBuffers;
    std::vector<std::int16_t> monitorSamples;
    std::array<AudioFile*, monitorCount> monitorFiles {};
};
