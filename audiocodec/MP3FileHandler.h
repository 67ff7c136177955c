#pragma once

// The format handler of MPEG audio files (".mp3", ".mp2", ".mpeg"; MPEG-1, 2
// and 2.5, layers I to III). The file holds coded data: what the rest of the
// system reads are 16-bit interleaved samples from a decoder pulled through
// the file. The length comes from the Layer III decoder's stream information
// where it can state it, else from walking the frame headers. A new file is
// written through the Layer III encoder stream, with the settings of the
// file's "MP3EncoderAttribute" when it has one, and measured when it closes.

#include "audiocodec/MPEGAudioFrameHeader.h"
#include "audiofile/AudioFileHandler.h"

#include <cstdint>
#include <memory>

class AudioDecoder;
class FBlockStreamReader;
class MP3FhEncoder;
class MpegStreamInfo;
class FFileType;
class FPath;
struct UTranslationRecord;

class MP3FileHandler : public AudioFileHandler {
    TARVEX_CLASS(MP3FileHandler)

    static constexpr const char* hookName = "MP3FileHandler";
    static constexpr int readingState = 0;
    static constexpr int writingState = 3;
    static constexpr int blockSize = 65536;
    // An ID3 version 1 tag at the end of a file.
    static constexpr int id3v1Size = 128;
    // Bytes the decoder's stream information is made from, at the start of the
    // file or, behind a leading ID3 version 2 tag, at its end.
    static constexpr int streamInfoBytes = 8192;
    static constexpr const char* id3TagName = "ID3Tag";
    static constexpr int id3Version = 1;

    // Marks the file as holding coded data.
    explicit MP3FileHandler(AudioFile* file);
    ~MP3FileHandler() override;

    // Read-only: the write access flag fails; new files come from create.
    bool open(int accessFlags) override;
    // A new file, written through the encoder; false (the file deleted) when the
    // encoder cannot take the file's format or settings.
    bool create() override;
    // A written file is drained, tagged and measured: false when it cannot be.
    bool close() override;
    bool readHeader() override;
    bool writeHeader() override { return true; }
    bool updateHeader() override { return true; }
    std::int64_t readFrames(std::int64_t count, void* buffer) override;
    // 16-bit samples of the file's format, encoded; -1 unless the file was created.
    std::int64_t writeFrames(std::int64_t count, const void* buffer) override;
    std::int64_t seek(std::int64_t frame) override;
    std::int64_t tell() override { return position; }
    float getBitRate() override { return bitRate; }
    bool isCoded() override { return vbr; }
    void takeAttributes(const AudioAttributeList& attributes) override;
    bool decodesSamples() override { return true; }

    // 0 "MPEG Layer 3 File", 1 "MPEG Layer 2 File", 2 "MPEG File"; else null.
    static const FFileType* mpegFileType(int index);
    static AudioFileHandler* createMP3FileHandler(AudioFile* file);
    // Registers the three types and their handler entries. Runs once.
    static bool registerMP3FileHandler();

    static UTranslationRecord layer3Description;
    static UTranslationRecord layer2Description;
    static UTranslationRecord mpegDescription;

    // Made on first need from the file's bytes; null for files the Layer III
    // decoder cannot describe (other layers, free format).
    MpegStreamInfo* getStreamInfo();
    // Where the frames lie: behind a leading ID3 version 2 tag, before an
    // ID3 version 1 tag.
    std::int64_t getAudioStart() const { return audioStart; }
    std::int64_t getAudioEnd() const { return audioEnd; }
    // The decoder of an open file: an MP3FhDecoder with stream information,
    // else an MPEGDecoder.
    AudioDecoder* getDecoder() const { return decoder; }

private:
    bool measureFromStreamInfo(const MpegStreamInfo& info);
    bool walkFrames(std::int64_t fileLength);
    void readEndTag(std::int64_t fileLength);
    void releaseDecoder();
    bool finishWriting();
    void releaseEncoder();

    int state { readingState };
    std::int64_t position { 0 };
    float bitRate { 0.0f };
    bool vbr { false };
    std::unique_ptr<MpegStreamInfo> streamInfo;
    std::int64_t audioStart { 0 };
    std::int64_t audioEnd { 0 };
    MPEGAudioFrameHeader header;
    AudioDecoder* decoder { nullptr };
    FBlockStreamReader* frameReader { nullptr };
    MP3FhEncoder* encoder { nullptr };
};
