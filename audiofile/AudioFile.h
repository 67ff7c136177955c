#pragma once

// One audio file on disk as a stream. The file knows no format itself: it owns
// the handler the registry chose for its path, keeps the sample format, length,
// data offset, regions and attributes in memory, and has the handler bring the
// header on disk up to date at every close or forced flush.

#include "audiofile/AudioAttribute.h"
#include "audiofile/AudioStream.h"
#include "collect/FLock.h"
#include "collect/FSharedHolder.h"

#include <atomic>
#include <cstdint>
#include <vector>

class AudioFileHandler;
class CmText;
class FFileType;

class AudioFile : public AudioStream {
    TARVEX_CLASS(AudioFile)

    // Status bits.
    static constexpr std::uint16_t headerRead = 0x01;  // the format fields describe the file
    static constexpr std::uint16_t headerDirty = 0x02;
    static constexpr std::uint16_t openFailed = 0x04;  // the last attempt to open failed
    static constexpr std::uint16_t deleteOnDestroy = 0x08;
    static constexpr std::uint16_t loading = 0x10;  // setters do not mark the header dirty
    static constexpr std::uint16_t firstRegionTwice = 0x20;
    static constexpr std::uint16_t codedData = 0x40;  // the samples cannot be read as plain samples

    // The format of a file whose header is unknown.
    static constexpr float defaultSampleRate = 44100.0f;
    static constexpr int defaultBitsPerSample = 16;

    // Empty: no path and no handler, as the class factory makes it before an archive read.
    AudioFile();
    // Retains the path and selects a handler for it.
    explicit AudioFile(FNPath* path);
    // Path, status, length, data offset, byte order, regions, attributes and
    // format; the copy selects a handler of its own.
    AudioFile(const AudioFile& other);
    AudioFile& operator=(const AudioFile&) = delete;
    // Closes what is open (flushing the header) and deletes a temporary file.
    ~AudioFile() override;

    CmObject* clone() const override { return new AudioFile(*this); }
    // The path is absolute, a handler accepts the file, and the header gives a usable format.
    bool isValid() const override;
    // int64 length, int16 width, int16 frame size, int16 channels, float rate, the path.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // AudioStream
    bool setPath(FNPath* newPath) override;
    bool create() override;
    bool open(int mode) override;
    bool close() override;
    bool remove() override;
    std::int64_t readFrames(std::int64_t count, void* buffer) override;
    std::int64_t writeFrames(std::int64_t count, const void* buffer) override;
    std::int64_t seek(std::int64_t frame) override;
    std::int64_t tell() override;
    int getChannelLayout() override { return channelLayout; }
    int getFrameSize() override;
    bool isByteSwapped() override;
    int getChannelCount() override;
    float getSampleRate() override;
    std::int64_t getLength() override;
    bool setLength(std::int64_t frames) override;
    int getSampleType() override;
    int getBitsPerSample() override;
    void lock() override { fileLock.lock(); }
    void unlock() override { fileLock.unlock(); }
    AudioFile* asAudioFile() override { return this; }

    // The format of a file about to be created; each marks the header dirty
    // when the value changes, unless loading (the sample type never does).
    void setSampleRate(float rate);
    void setBitsPerSample(int bits);
    void setChannelCount(int channels);
    void setSampleType(int type);

    // Handler selection and the header
    // The first registry entry that accepts the path makes the handler; false when none does.
    bool selectHandler();
    AudioFileHandler* getHandler() const { return handler.get(); }
    // Reads the header once if it is not known yet.
    bool ensureFormat();
    // Has the handler rewrite the header when it is dirty, or always with force;
    // nothing without force while header updates are suppressed.
    bool flushHeader(bool force);
    // Takes the other stream's format, and from another file its regions and
    // the attributes this file's format can store.
    void copyFormat(AudioStream* other);
    std::int64_t getDataOffset();
    // The length after the handler looked at the file's size again.
    std::int64_t refreshLength();
    const FFileType* getFileType() const;
    bool getChannelSuffix(int channel, CmText& text);
    float getBitRate();
    bool isCoded();
    bool hasPlainSamples();
    // For temporary files such as rendered fades: deleted when this object goes.
    void markDeleteOnDestroy() { setStatus(deleteOnDestroy, true); }
    bool isTemporary() const { return hasStatus(deleteOnDestroy); }

    // Attributes
    AudioAttribute* findAttribute(const char* name);
    CmObject* getObjectAttribute(const char* name);
    bool getIntAttribute(const char* name, std::int32_t& value);
    bool getDoubleAttribute(const char* name, double& value);
    void setIntAttribute(const char* name, std::int32_t value);
    void setDoubleAttribute(const char* name, double value);
    // Takes over the caller's reference; null removes the attribute (false when there was none).
    bool setObjectAttribute(const char* name, CmObject* object);
    bool removeAttribute(const char* name);
    // Replaces an attribute of the same name; the file takes ownership.
    bool addAttribute(AudioAttribute* attribute);
    // Without marking the header dirty.
    void clearAttributes() { attributes.clear(); }
    const AudioAttributeList& getAttributes() const { return attributes; }

    // Regions: pairs of frame positions, at most the region limit of them.
    int getRegionCount();
    int getRegionLimit() const { return regionLimit; }
    bool supportsRegions() const { return regionLimit > 0; }
    bool getRegion(int n, std::int64_t& start, std::int64_t& end);
    bool setRegion(int n, std::int64_t start, std::int64_t end);
    bool addRegion(std::int64_t start, std::int64_t end);
    // Addresses the stored pair n itself; does not mark the header dirty.
    bool removeRegion(int n);
    bool removeRegionByBounds(std::int64_t start, std::int64_t end);

    // For handlers: what a header read fills in and the status bits
    std::uint16_t getStatus() const { return status.load(std::memory_order_acquire); }
    bool hasStatus(std::uint16_t bits) const { return (getStatus() & bits) != 0; }
    void setStatus(std::uint16_t bits, bool on);
    void setDataOffset(std::int64_t offset) { dataOffset = offset; }
    void setByteSwapped(bool swapped) { byteSwapped = swapped; }
    void setChannelLayout(int layout) { channelLayout = layout; }
    void setRegionLimit(int limit) { regionLimit = limit; }
    void clearRegions() { regions.clear(); }
    // The frame size as channels × whole bytes per sample.
    void recomputeFrameSize();
    std::int64_t getStoredLength() const { return length; }
    std::int64_t getStoredDataOffset() const { return dataOffset; }
    int getStoredFrameSize() const { return frameSize; }
    int getStoredBitsPerSample() const { return bitsPerSample; }
    int getStoredChannelCount() const { return channelCount; }
    float getStoredSampleRate() const { return sampleRate; }
    int getStoredSampleType() const { return sampleType; }

private:
    bool checkValidity();
    void destroyHandler();
    void closeCompletely();
    void markDirtyUnlessLoading();
    // Index of the named attribute in the list, or -1.
    int indexOfAttribute(const char* name) const;
    // Runs a change of attributes with the loading flag set, then marks the header
    // dirty when something changed and the file was not loading before.
    template <class Change>
    bool changeAttributes(Change change);
    int storedPairOfRegion(int n) const;
    void writeRegionValue(std::size_t index, std::int64_t value);

    FSharedHolder<AudioFileHandler> handler;
    FLock fileLock;
    // Validity checks on job threads set bits while the GUI thread asks for the format.
    std::atomic<std::uint16_t> status { 0 };
    int openCount { 0 };
    std::int64_t length { 0 };
    std::int64_t dataOffset { 0 };
    bool byteSwapped { false };
    int regionLimit { 0 };
    std::vector<std::int64_t> regions;  // start and end of each region in turn
    AudioAttributeList attributes;
    float sampleRate { defaultSampleRate };
    int bitsPerSample { defaultBitsPerSample };
    int frameSize { 2 };
    int sampleType { signedSamples };
    int channelLayout { interleaved };
    int channelCount { 1 };
};
