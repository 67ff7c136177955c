// AudioFile and the handler registry over a small format of the tests' own:
// "FAKE", the rate, the width and the channel count, then the samples.

#include "audiofile/AudioFileHandler.h"
#include "audiofile/AudioFileHandlerRegistry.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/CmString.h"
#include "collect/CmText.h"
#include "collect/FFileType.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "storage/FFileStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

constexpr std::int64_t fakeDataOffset = 12;

int headerUpdates = 0;

class FakeHandler : public AudioFileHandler {
public:
    explicit FakeHandler(AudioFile* file) : AudioFileHandler(file) { file->setRegionLimit(2); }

    bool readHeader() override {
        char magic[4];
        std::uint32_t rate = 0;
        std::int16_t bits = 0, channels = 0;
        if (!stream->readBytes(magic, 4) || std::memcmp(magic, "FAKE", 4) != 0 || !stream->readUInt32(rate) ||
            !stream->readInt16(bits) || !stream->readInt16(channels))
            return false;
        file->setSampleRate(static_cast<float>(rate));
        file->setBitsPerSample(bits);
        file->setChannelCount(channels);
        file->setDataOffset(fakeDataOffset);
        return updateLength();
    }
    bool writeHeader() override {
        file->setDataOffset(fakeDataOffset);
        return writeFields();
    }
    bool updateHeader() override {
        ++headerUpdates;
        const bool openedHere = !hasStream();
        if (openedHere && !openStream(accessFlagsForMode(AudioStream::openReadWrite))) return false;
        const bool written = writeFields();
        if (openedHere) closeStream();
        return written;
    }

private:
    bool writeFields() {
        stream->seek(0, FStream::fromStart);
        return stream->writeBytes("FAKE", 4) &&
               stream->writeUInt32(static_cast<std::uint32_t>(file->getStoredSampleRate())) &&
               stream->writeInt16(static_cast<std::int16_t>(file->getStoredBitsPerSample())) &&
               stream->writeInt16(static_cast<std::int16_t>(file->getStoredChannelCount()));
    }
};

AudioFileHandler* makeFake(AudioFile* file) {
    return new FakeHandler(file);
}

bool probeFake(FPath* path) {
    auto* native = static_cast<FNPath*>(path);
    return contentsOf(native->fullPath().getChars()).rfind("FAKE", 0) == 0;
}

const FFileType& fakeType() {
    static const FFileType type(nullptr, "FAKE", "fake");
    return type;
}

const FFileType& readOnlyType() {
    static const FFileType type("Read-only Fake", "FKRO", "fkro");
    return type;
}

void registerFakes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerAudioHandlers();
    registerAudioFileHandler(&fakeType(), &makeFake, &probeFake, AMetaHandler::canWrite);
    // First in the list, so that the fake probe's entry does not take its files.
    registerAudioFileHandler(&readOnlyType(), &makeFake, nullptr,
                             AMetaHandler::insertFirst | AMetaHandler::listedInFilters);
}

std::string fakeBytes(int rate, int bits, int channels, int frames) {
    LittleEndian bytes;
    bytes.id("FAKE").u32(rate).u16(bits).u16(channels).zeros(frames * channels * ((bits + 7) / 8));
    return bytes.bytes;
}

class AudioFileTest : public testing::Test {
protected:
    void SetUp() override {
        registerFakes();
        headerUpdates = 0;
    }
    std::string file(const char* name) const { return folder.file(name); }

    TemporaryFolder folder;
};

TEST_F(AudioFileTest, AProbeChoosesTheHandlerWhenTheTypeMatchesNothing) {
    writeFile(file("take.dat"), fakeBytes(22050, 8, 2, 10));
    auto audio = audioFileAt(file("take.dat"));
    ASSERT_NE(audio->getHandler(), nullptr);
    EXPECT_EQ(audio->getSampleRate(), 22050.0f);
    EXPECT_EQ(audio->getChannelCount(), 2);
    EXPECT_EQ(audio->getLength(), 10);
    EXPECT_TRUE(audio->isValid());
    // The path had no described type: it takes the entry's.
    EXPECT_EQ(audio->getFileType()->getTypeCode(), FFileType::codeFrom("FAKE"));
}

TEST_F(AudioFileTest, AFileNoHandlerAcceptsHasTheDefaultFormat) {
    writeFile(file("noise.bin"), "nothing an audio handler knows");
    auto audio = audioFileAt(file("noise.bin"));
    EXPECT_EQ(audio->getHandler(), nullptr);
    EXPECT_EQ(audio->getSampleRate(), 44100.0f);
    EXPECT_EQ(audio->getBitsPerSample(), 16);
    EXPECT_EQ(audio->getChannelCount(), 1);
    EXPECT_EQ(audio->getLength(), 0);
    EXPECT_FALSE(audio->isValid());
    EXPECT_FALSE(audio->open(AudioStream::openRead));
    EXPECT_FALSE(canOpenAudioFile(nativePath(file("noise.bin")).get()));
    EXPECT_TRUE(canOpenAudioFile(nativePath(file("other.fake")).get()));
}

TEST_F(AudioFileTest, NestedOpensCloseTheFileAtTheLastCloseAndFlushAtEach) {
    writeFile(file("a.fake"), fakeBytes(44100, 16, 1, 4));
    auto audio = audioFileAt(file("a.fake"));
    ASSERT_TRUE(audio->open(AudioStream::openReadWrite));
    ASSERT_TRUE(audio->open(AudioStream::openRead));
    audio->setSampleRate(48000.0f);
    EXPECT_TRUE(audio->close());
    EXPECT_EQ(headerUpdates, 1);
    EXPECT_TRUE(audio->getHandler()->hasStream());
    const std::int16_t frame = 5;
    EXPECT_EQ(audio->writeFrames(1, &frame), 1);
    EXPECT_TRUE(audio->close());
    EXPECT_EQ(headerUpdates, 2);
    EXPECT_FALSE(audio->getHandler()->hasStream());
    EXPECT_EQ(u32At(contentsOf(file("a.fake")), 4), 48000u);
}

TEST_F(AudioFileTest, AWriteProtectedFileOpensOnlyForReading) {
    writeFile(file("b.fkro"), fakeBytes(44100, 16, 1, 4));
    auto audio = audioFileAt(file("b.fkro"));
    EXPECT_TRUE(audio->isWriteProtected());
    EXPECT_FALSE(audio->open(AudioStream::openReadWrite));
    for (int mode : { AudioStream::openRead, AudioStream::openReadExclusive, AudioStream::openReadShared }) {
        ASSERT_TRUE(audio->open(mode)) << mode;
        const std::int16_t frame = 1;
        EXPECT_EQ(audio->writeFrames(1, &frame), -1);
        EXPECT_TRUE(audio->close());
    }
}

TEST_F(AudioFileTest, OnlyAChangedValueMarksTheHeaderDirty) {
    writeFile(file("c.fake"), fakeBytes(44100, 16, 1, 4));
    auto audio = audioFileAt(file("c.fake"));
    ASSERT_TRUE(audio->ensureFormat());
    audio->setSampleRate(44100.0f);
    audio->setChannelCount(1);
    EXPECT_FALSE(audio->hasStatus(AudioFile::headerDirty));
    audio->setStatus(AudioFile::loading, true);
    audio->setSampleRate(8000.0f);
    EXPECT_FALSE(audio->hasStatus(AudioFile::headerDirty));
    audio->setStatus(AudioFile::loading, false);
    audio->setSampleRate(96000.0f);
    EXPECT_TRUE(audio->hasStatus(AudioFile::headerDirty));
    audio->setBitsPerSample(24);
    EXPECT_EQ(audio->getFrameSize(), 3);
}

TEST_F(AudioFileTest, SuppressedHeaderUpdatesWaitForAForcedFlush) {
    writeFile(file("d.fake"), fakeBytes(44100, 16, 1, 4));
    auto audio = audioFileAt(file("d.fake"));
    ASSERT_TRUE(audio->ensureFormat());
    audio->setHeaderUpdatesSuppressed(true);
    EXPECT_TRUE(audio->areHeaderUpdatesSuppressed());
    audio->setSampleRate(32000.0f);
    EXPECT_FALSE(audio->flushHeader(false));
    EXPECT_EQ(headerUpdates, 0);
    EXPECT_TRUE(audio->flushHeader(true));
    EXPECT_EQ(headerUpdates, 1);
    audio->setHeaderUpdatesSuppressed(false);
    EXPECT_FALSE(audio->areHeaderUpdatesSuppressed());
}

TEST_F(AudioFileTest, ATemporaryFileGoesWithItsObjectUnlessItsLastOpenFailed) {
    writeFile(file("fade.fake"), fakeBytes(44100, 16, 1, 4));
    {
        auto audio = audioFileAt(file("fade.fake"));
        audio->markDeleteOnDestroy();
        EXPECT_TRUE(audio->isTemporary());
    }
    EXPECT_FALSE(std::filesystem::exists(file("fade.fake")));

    writeFile(file("broken.fake"), "FAKE");  // too short for its header
    {
        auto audio = audioFileAt(file("broken.fake"));
        audio->markDeleteOnDestroy();
        EXPECT_FALSE(audio->open(AudioStream::openRead));
        EXPECT_EQ(audio->getHandler(), nullptr);  // a refused header drops the handler
    }
    EXPECT_TRUE(std::filesystem::exists(file("broken.fake")));
}

TEST_F(AudioFileTest, ChannelSuffixesOfTheBaseHandler) {
    CmText text;
    writeFile(file("m.fake"), fakeBytes(44100, 16, 1, 1));
    EXPECT_TRUE(audioFileAt(file("m.fake"))->getChannelSuffix(0, text));
    EXPECT_EQ(text, "C");
    writeFile(file("s.fake"), fakeBytes(44100, 16, 2, 1));
    EXPECT_TRUE(audioFileAt(file("s.fake"))->getChannelSuffix(1, text));
    EXPECT_EQ(text, "R");
    writeFile(file("t.fake"), fakeBytes(44100, 16, 3, 1));
    EXPECT_FALSE(audioFileAt(file("t.fake"))->getChannelSuffix(0, text));
}

TEST_F(AudioFileTest, TheRegistryListsTypesByFlags) {
    std::vector<const FFileType*> writable;
    ASSERT_TRUE(collectAudioFileTypes(writable, AMetaHandler::canWrite, 0));
    EXPECT_EQ(writable.front()->getTypeCode(), FFileType::codeFrom("WAVE"));  // inserted first
    std::vector<const FFileType*> readOnly;
    ASSERT_TRUE(collectAudioFileTypes(readOnly, AMetaHandler::listedInFilters, AMetaHandler::canWrite));
    std::vector<std::int32_t> readOnlyCodes;
    for (const FFileType* type : readOnly) readOnlyCodes.push_back(type->getTypeCode());
    // REX loops are read, never written.
    std::sort(readOnlyCodes.begin(), readOnlyCodes.end());
    std::vector<std::int32_t> expected { FFileType::codeFrom("REX "), FFileType::codeFrom("FKRO") };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(readOnlyCodes, expected);
    EXPECT_EQ(audioFileHandlerTypeAt(audioFileHandlerCount()), nullptr);
    EXPECT_EQ(audioFileHandlerTypeAt(-1), nullptr);
}

TEST_F(AudioFileTest, TheArchivedFormatGivesWayToTheFilesHeader) {
    writeFile(file("e.fake"), fakeBytes(22050, 8, 2, 6));
    auto audio = audioFileAt(file("e.fake"));
    ASSERT_TRUE(audio->ensureFormat());
    FSharedHolder<FMemoryStream> bytes(new FMemoryStream);
    {
        FStreamArchive archive(bytes.get(), true);
        ASSERT_TRUE(archive.writeObject(audio.get(), true));
    }
    writeFile(file("e.fake"), fakeBytes(11025, 16, 1, 6));
    bytes->rewind();
    FStreamArchive archive(bytes.get(), false);
    FSharedHolder<CmObject> read(archive.readObject("AudioFile", true));
    ASSERT_TRUE(read);
    auto* copy = static_cast<AudioFile*>(read.get());
    EXPECT_EQ(copy->getSampleRate(), 11025.0f);
    EXPECT_EQ(copy->getChannelCount(), 1);
    EXPECT_FALSE(copy->getStreamFlags() & AudioStream::notArchived);
    EXPECT_TRUE(copy->isEqual(audio.get()));
}

TEST_F(AudioFileTest, ACloneHasAHandlerOfItsOwnAndTheSameMetadata) {
    writeFile(file("g.fake"), fakeBytes(44100, 16, 1, 4));
    auto audio = audioFileAt(file("g.fake"));
    ASSERT_TRUE(audio->addRegion(1, 3));
    audio->setIntAttribute("AddWaveHeader", 5);
    audio->setRegionLimit(1);
    FSharedHolder<AudioFile> copy(static_cast<AudioFile*>(audio->clone()));
    ASSERT_NE(copy->getHandler(), nullptr);
    EXPECT_NE(copy->getHandler(), audio->getHandler());
    EXPECT_EQ(copy->getRegionLimit(), 1);
    std::int64_t start = 0, end = 0;
    ASSERT_TRUE(copy->getRegion(0, start, end));
    EXPECT_EQ(end, 3);
    std::int32_t value = 0;
    EXPECT_TRUE(copy->getIntAttribute("AddWaveHeader", value));
    EXPECT_EQ(value, 5);
    EXPECT_NE(copy->findAttribute("AddWaveHeader"), audio->findAttribute("AddWaveHeader"));
}

// Attributes

class AudioAttributesTest : public AudioFileTest {
protected:
    void SetUp() override {
        AudioFileTest::SetUp();
        writeFile(file("f.fake"), fakeBytes(44100, 16, 1, 4));
        audio = audioFileAt(file("f.fake"));
        ASSERT_TRUE(audio->ensureFormat());
    }
    bool dirty() const { return audio->hasStatus(AudioFile::headerDirty); }
    void clean() { audio->setStatus(AudioFile::headerDirty, false); }

    FSharedHolder<AudioFile> audio;
};

TEST_F(AudioAttributesTest, SettingTheValueThereLeavesTheHeaderClean) {
    audio->setIntAttribute("AddWaveHeader", 1);
    EXPECT_TRUE(dirty());
    clean();
    audio->setIntAttribute("AddWaveHeader", 1);
    EXPECT_FALSE(dirty());
    audio->setIntAttribute("AddWaveHeader", 2);
    EXPECT_TRUE(dirty());
    std::int32_t value = 0;
    EXPECT_TRUE(audio->getIntAttribute("AddWaveHeader", value));
    EXPECT_EQ(value, 2);
}

TEST_F(AudioAttributesTest, AnIntegerZeroOverADoubleChangesNothing) {
    audio->setDoubleAttribute(AudioAttribute::originTimeName, 1.5);
    clean();
    audio->setIntAttribute(AudioAttribute::originTimeName, 0);
    EXPECT_FALSE(dirty());
    double origin = 0.0;
    EXPECT_TRUE(audio->getDoubleAttribute(AudioAttribute::originTimeName, origin));
    EXPECT_EQ(origin, 1.5);
}

TEST_F(AudioAttributesTest, ANullObjectRemovesAndFailsWhenThereIsNone) {
    EXPECT_FALSE(audio->setObjectAttribute(AudioAttribute::infoStringName, nullptr));
    EXPECT_FALSE(dirty());
    EXPECT_TRUE(audio->setObjectAttribute(AudioAttribute::infoStringName, new CmString("info")));
    clean();
    EXPECT_TRUE(audio->setObjectAttribute(AudioAttribute::infoStringName, nullptr));
    EXPECT_TRUE(dirty());
    EXPECT_EQ(audio->findAttribute(AudioAttribute::infoStringName), nullptr);
}

TEST_F(AudioAttributesTest, NamesFollowTheCaseSwitch) {
    audio->setIntAttribute("Use441SampleRate", 1);
    EXPECT_EQ(audio->findAttribute("use441samplerate"), nullptr);
    CmText::setCaseSensitive(false);
    EXPECT_NE(audio->findAttribute("use441samplerate"), nullptr);
    audio->setIntAttribute("USE441SAMPLERATE", 3);
    CmText::setCaseSensitive(true);
    EXPECT_EQ(audio->getAttributes().size(), 1u);
    EXPECT_EQ(audio->findAttribute("Use441SampleRate")->getInt(), 3);
}

TEST_F(AudioAttributesTest, ChangesWhileAHeaderIsReadLeaveItClean) {
    audio->setStatus(AudioFile::loading, true);
    audio->setDoubleAttribute(AudioAttribute::originTimeName, 2.0);
    EXPECT_TRUE(audio->hasStatus(AudioFile::loading));
    EXPECT_FALSE(dirty());
    audio->setStatus(AudioFile::loading, false);
}

TEST_F(AudioAttributesTest, AttributesArchiveWithTheirTypes) {
    FSharedHolder<FMemoryStream> bytes(new FMemoryStream);
    {
        FStreamArchive archive(bytes.get(), true);
        const AudioAttribute text("Info String Attribute", new CmString("hello"));
        const AudioAttribute number("AddWaveHeader", std::int32_t { 7 });
        const AudioAttribute empty;
        ASSERT_TRUE(archive.writeObject(&text, false));
        ASSERT_TRUE(archive.writeObject(&number, false));
        AudioAttribute objectless("Broken", std::int32_t { 0 });
        objectless.setObject(nullptr);  // type 0 with no object: never made by a file
        ASSERT_TRUE(archive.writeObject(&objectless, false));
    }
    bytes->rewind();
    FStreamArchive archive(bytes.get(), false);
    std::unique_ptr<CmObject> text(archive.readObject("AudioAttribute", false));
    std::unique_ptr<CmObject> number(archive.readObject("AudioAttribute", false));
    ASSERT_TRUE(text && number);
    auto* info = static_cast<AudioAttribute*>(text.get())->getObject();
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(static_cast<CmString*>(info)->getChars(), "hello");
    EXPECT_EQ(static_cast<AudioAttribute*>(number.get())->getInt(), 7);
    EXPECT_EQ(archive.readObject("AudioAttribute", false), nullptr);
}

// Regions

TEST_F(AudioAttributesTest, RegionsStopAtTheLimit) {
    EXPECT_TRUE(audio->addRegion(0, 10));
    EXPECT_TRUE(audio->addRegion(20, 30));
    EXPECT_FALSE(audio->addRegion(40, 50));
    std::int64_t start = 0, end = 0;
    ASSERT_TRUE(audio->getRegion(1, start, end));
    EXPECT_EQ(start, 20);
    EXPECT_TRUE(audio->removeRegionByBounds(0, 10));
    EXPECT_EQ(audio->getRegionCount(), 1);
    EXPECT_FALSE(audio->removeRegion(1));
    audio->setRegionLimit(0);
    EXPECT_FALSE(audio->supportsRegions());
    EXPECT_FALSE(audio->getRegion(0, start, end));
    EXPECT_FALSE(audio->addRegion(1, 2));
}

TEST_F(AudioAttributesTest, ARegionStoredTwiceKeepsBothCopiesEqual) {
    audio->setStatus(AudioFile::firstRegionTwice, true);
    ASSERT_TRUE(audio->addRegion(5, 15));
    EXPECT_EQ(audio->getRegionCount(), 2);
    clean();
    ASSERT_TRUE(audio->setRegion(0, 6, 15));
    EXPECT_TRUE(dirty());
    audio->setStatus(AudioFile::firstRegionTwice, false);
    std::int64_t start = 0, end = 0;
    ASSERT_TRUE(audio->getRegion(1, start, end));
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 15);
}

}  // namespace
