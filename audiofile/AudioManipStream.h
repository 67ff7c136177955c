#pragma once

// A stream over another whose written frames collect in a memory overlay: reads
// give the overlay's frames where it has them and the source's elsewhere, so an
// editing operation can work on a stream without altering its file.

#include "audiofile/AudioStream.h"
#include "collect/CmBuffer.h"

#include <cstdint>

class AudioManipStream : public AudioStream {
    TARVEX_CLASS(AudioManipStream)

    // Without a source, as the class registry makes it: every operation that
    // needs the source answers -1, false or 0 (counts and sizes).
    AudioManipStream() = default;
    // Retains the source and takes its frame size.
    explicit AudioManipStream(AudioStream* source);
    // The same source, retained again, with a copy of the overlay.
    AudioManipStream(const AudioManipStream& other);
    AudioManipStream& operator=(const AudioManipStream&) = delete;
    ~AudioManipStream() override = default;

    CmObject* clone() const override { return new AudioManipStream(*this); }

    FNPath* getPath() const override;
    bool create() override { return true; }
    bool open(int mode) override;
    bool close() override;
    bool remove() override { return false; }
    bool areHeaderUpdatesSuppressed() const override { return false; }

    // n, or -1 when the source delivers fewer frames than the read needs (the
    // frames copied before stay in the buffer). Wholly outside the overlay,
    // the source's own answer.
    std::int64_t readFrames(std::int64_t count, void* buffer) override;
    // Into the overlay only; a gap between the overlay and the new frames is
    // filled with the source's frames, so the overlay stays one contiguous run.
    std::int64_t writeFrames(std::int64_t count, const void* buffer) override;
    std::int64_t seek(std::int64_t frame) override;
    std::int64_t tell() override;

    int getChannelLayout() override;
    int getFrameSize() override;
    bool isByteSwapped() override;
    int getChannelCount() override;
    float getSampleRate() override;
    std::int64_t getLength() override;
    bool setLength(std::int64_t frames) override;
    int getSampleType() override;
    int getBitsPerSample() override;

    AudioStream* getSource() const { return source.get(); }
    // The overlay's first and last frame (inclusive), both -1 while it is empty.
    std::int64_t getFirstOverlayFrame() const { return firstFrame; }
    std::int64_t getLastOverlayFrame() const { return lastFrame; }
    const CmBuffer& getOverlay() const { return overlay; }

private:
    bool overlayEmpty() const { return firstFrame < 0; }
    std::uint8_t* overlayFrame(std::int64_t frame) const;
    bool readSource(std::int64_t frame, std::int64_t count, std::uint8_t* into);
    bool extendFront(std::int64_t newFirst, std::int64_t writtenEnd);
    bool extendBack(std::int64_t newLast, std::int64_t writtenStart);

    FSharedHolder<AudioStream> source;
    CmBuffer overlay;
    std::int32_t frameSize { 0 };
    std::int64_t firstFrame { -1 };
    std::int64_t lastFrame { -1 };
};
