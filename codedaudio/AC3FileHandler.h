#pragma once

// The format handler of Dolby Digital (AC-3) files (".ac3"): plain sync frames in either
// byte order, or frames behind a 16-byte time-stamp header. Reading hands each frame to
// the decoder plug-in "TarvexDolbyDigitalDecoder" and serves 16-bit interleaved samples;
// writing feeds float blocks per channel to the encoder plug-in the export engine
// attached to the file, raw or as IEC 61937 bursts inside a 16-bit stereo WAVE file.

#include "audiofile/AudioFileHandler.h"
#include "codedaudio/AC3FrameHeader.h"
#include "codedaudio/DecodedSampleRing.h"
#include "codedaudio/EncoderChannelFeed.h"

#include <array>
#include <cstdint>
#include <vector>

class ANEffect;
class FFileType;
class FPath;
struct UTranslationRecord;

class AC3FileHandler : public AudioFileHandler {
    TARVEX_CLASS(AC3FileHandler)

    static constexpr const char* hookName = "AC3FileHandler";
    static constexpr const char* decoderName = "TarvexDolbyDigitalDecoder";
    // The file's attributes the export engine sets before the file is created.
    static constexpr const char* encoderAttribute = "DolbyAOp Attributes";
    static constexpr const char* waveHeaderAttribute = "AddWaveHeader";
    static constexpr const char* channelAttribute = EncoderChannelFeed::channelAttribute;
    static constexpr const char* maxChannelAttribute = EncoderChannelFeed::maxChannelAttribute;
    static constexpr int readingMode = 0;
    static constexpr int writingMode = 3;
    static constexpr int channelBufferCount = 8;
    // Float samples per channel the decoder may deliver from one frame.
    static constexpr int decodedCapacity = 16384;
    static constexpr int probeSize = 4096;
    // How far past a bad frame's start the search for the next one begins.
    static constexpr int resyncSkip = 18;
    static constexpr int initialRingTarget = 131072;
    static constexpr int ringMargin = 6000;
    // Float samples per channel the encoder takes in one call, and the bytes it may write.
    static constexpr int encoderBlock = 1536;
    static constexpr int encoderOutputCapacity = 9216;
    static constexpr int outputBufferSize = 36864;
    // An IEC 61937 burst: four 16-bit words, then the payload, zero-padded.
    static constexpr int burstSize = 6144;
    static constexpr int burstPayloadSize = burstSize - 8;
    static constexpr std::uint16_t burstPa = 0xF872;
    static constexpr std::uint16_t burstPb = 0x4E1F;
    static constexpr std::uint16_t burstDataTypeAc3 = 1;
    // The pressed button that keeps an import going after a bad frame.
    static constexpr int continueButton = 1;

    static UTranslationRecord fileDescription;
    static UTranslationRecord missingDecoderText;
    static UTranslationRecord badFrameText;
    static UTranslationRecord continueText;
    static UTranslationRecord cancelText;
    static UTranslationRecord tooFewChannelsText;

    // Marks the file as holding coded data, not byte-swapped.
    explicit AC3FileHandler(AudioFile* file = nullptr);
    // Suspends and unloads a bound decoder.
    ~AC3FileHandler() override;

    // Read-only: the write access flag fails.
    bool open(int accessFlags) override;
    bool create() override;
    bool readHeader() override;
    bool writeHeader() override;
    bool updateHeader() override;
    bool getChannelSuffix(int channel, CmText& text) override;
    std::int64_t readFrames(std::int64_t count, void* buffer) override;
    // `count` is the byte count of one channel's 32-bit float block; the channel is the
    // file's "Channel" attribute. The coded bytes written, 0 while a block is incomplete.
    std::int64_t writeFrames(std::int64_t count, const void* buffer) override;
    std::int64_t seek(std::int64_t frame) override;
    std::int64_t tell() override { return position; }
    float getBitRate() override { return static_cast<float>(bitRate); }
    bool decodesSamples() override { return true; }

    const AC3FrameHeader& getHeader() const { return header; }
    std::int64_t getFrameCounter() const { return frameCounter; }
    const std::array<std::int16_t, channelBufferCount>& getChannelMap() const { return channelMap; }

    // The decoder's channel index for each speaker of an arrangement, by the speakers'
    // position bits in their order; the identity for the first channels when the
    // arrangement has fewer speakers than the stream has channels, or a mode below 2.
    static std::array<std::int16_t, channelBufferCount> mapChannels(int acmod, bool lfeon,
                                                                    const std::vector<std::uint32_t>& speakerBits);
    // The position bits of the output speakers the decoded channels are laid out for; the
    // master outputs' arrangement by default (null restores it).
    using ArrangementSource = bool (*)(std::vector<std::uint32_t>& speakerBits);
    static void setArrangementSource(ArrangementSource source);
    // A decoded float as a 16-bit sample: full scale and beyond clip, what is not a number is 0.
    static std::int16_t sampleOf(float value);

    static const FFileType* ac3FileType();
    static AudioFileHandler* createAC3FileHandler(AudioFile* file);
    // Reads the first 4096 bytes: true when they begin with a frame.
    static bool probeAC3File(FPath* path);
    static bool registerAC3FileHandler();

private:
    // Reading.
    bool bindDecoder();
    void unbindDecoder();
    // Decodes frames until the ring holds `wanted` samples: 1 done (or out of data), 0
    // out of data while resynchronising, -1 cancelled or failed.
    int decodeAhead(int wanted);
    // Reads the next checked frame into the frame buffer: 1, 0 at the end, -1 cancelled,
    // 2 out of data while resynchronising.
    int readCheckedFrame(std::int64_t& frameStart, bool& continued);
    bool askToContinue(bool& continued);
    void appendDecoded(int frames);

    // Writing.
    bool encodeRuns(int samples, std::int64_t& written);
    bool writeCoded(int bytes);
    bool writeWaveHeader(bool update);

    int mode { readingMode };
    std::int64_t position { 0 };
    double bitRate { 0.0 };
    AC3FrameHeader header;
    FSharedHolder<ANEffect> encoder;
    ANEffect* decoder { nullptr };
    // The decoder's output per channel.
    std::array<std::vector<float>, channelBufferCount> channelBuffers;
    std::vector<std::uint8_t> frameBuffer;
    std::vector<std::uint8_t> outputBuffer;
    std::vector<std::int16_t> converted;
    int iecFrameSize { 0 };
    std::uint16_t burstInfo { 0 };
    EncoderChannelFeed channelFeed;
    DecodedSampleRing ring;
    int ringTarget { initialRingTarget };
    std::array<std::int16_t, channelBufferCount> channelMap { 0, 1, 2, 3, 4, 5, 6, 7 };
    std::int64_t frameCounter { 0 };
    bool firstRead { true };
};
