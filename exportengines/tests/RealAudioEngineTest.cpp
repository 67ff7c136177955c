// The RealAudio export engine on a fake encoder library that records what it is handed:
// the records it gets, the block sizes and stamps, the silence that pads a last block,
// failures the engine reports, and the settings and panels around them.

#include "exportengines/RealAudioEngine.h"
#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "exportengines/ID3Tag.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UTextEdit.h"
#include "gui/values/UValue.h"
#include "gui/views/UTextView.h"
#include "gui/views/UView.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FNPath.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace realaudio;
using testsupport::TemporaryFolder;

namespace {

struct SentBlock {
    std::uint32_t stamp { 0 };
    std::vector<std::uint8_t> bytes;
};

// What the fake library was told, and how it answers.
struct FakeLibrary {
    int blockSize { 17640 };
    int addAnswer { 0 };
    int failingBlock { -1 };
    int begun { 0 };
    int ended { 0 };
    std::string title, author, copyright, outputFile;
    int modes[3] { -1, -1, -1 };
    StreamRecord stream;
    std::string streamName;
    std::vector<SentBlock> blocks;
};
FakeLibrary fake;
int fakeJob { 0 };

constexpr std::uint32_t fakeIdentifiers[4] { 11, 12, 21, 22 };
constexpr const char* fakeNames[2] { "Stereo 44.1", "Mono 22.05" };
constexpr const char* fakeDescriptions[2] { "For music.", "For speech." };
constexpr CodingFormat fakeFormats[2] { { 0, 44100, 16, 2 }, { 0, 22050, 16, 1 } };

int fakeList(CodingList* list) {
    list->count = 2;
    list->identifiers = fakeIdentifiers;
    list->names = fakeNames;
    list->descriptions = fakeDescriptions;
    list->formats = fakeFormats;
    return 0;
}
int fakeBegin(void** job, JobRecord* record) {
    ++fake.begun;
    fake.title = record->title;
    fake.author = record->author;
    fake.copyright = record->copyright;
    fake.outputFile = record->outputFile;
    fake.modes[0] = record->perfectPlay;
    fake.modes[1] = record->selectiveRecording;
    fake.modes[2] = record->mobileDownload;
    *job = &fakeJob;
    return 0;
}
int fakeAdd(void*, void** stream, StreamRecord* record) {
    fake.stream = *record;
    fake.streamName = record->name;
    record->blockSize = fake.blockSize;
    *stream = &fakeJob;
    return fake.addAnswer;
}
int fakeEncode(void*, void*, BlockRecord* record) {
    const auto* bytes = static_cast<const std::uint8_t*>(record->data);
    fake.blocks.push_back({ record->timeStamp, std::vector<std::uint8_t>(bytes, bytes + record->byteCount) });
    record->nextBlockSize = fake.blockSize;
    return static_cast<int>(fake.blocks.size()) - 1 == fake.failingBlock ? 1 : 0;
}
int fakeEndStream(void*, void*, int) {
    return 0;
}
int fakeEndJob(void*) {
    ++fake.ended;
    std::ofstream(fake.outputFile, std::ios::binary) << "coded";
    return 0;
}
int fakeCleanUp() {
    return 0;
}
void* fakeResolve(int ordinal) {
    switch (ordinal) {
    case listCodingsOrdinal: return reinterpret_cast<void*>(&fakeList);
    case beginJobOrdinal: return reinterpret_cast<void*>(&fakeBegin);
    case addStreamOrdinal: return reinterpret_cast<void*>(&fakeAdd);
    case encodeBlockOrdinal: return reinterpret_cast<void*>(&fakeEncode);
    case endStreamOrdinal: return reinterpret_cast<void*>(&fakeEndStream);
    case endJobOrdinal: return reinterpret_cast<void*>(&fakeEndJob);
    case cleanUpOrdinal: return reinterpret_cast<void*>(&fakeCleanUp);
    default: return nullptr;
    }
}

// An engine on the fake library with its first coding chosen.
FSharedHolder<RealAudioEngine> fakeEngine() {
    FSharedHolder<RealAudioEngine> engine(new RealAudioEngine);
    EXPECT_TRUE(engine->useLibrary(&fakeResolve));
    std::vector<std::string> names;
    EXPECT_EQ(engine->listFormats(names), 2);
    EXPECT_EQ(names, (std::vector<std::string> { "Stereo 44.1", "Mono 22.05" }));
    engine->selectFormat(0);
    return engine;
}

class RealAudioEngineTest : public testing::Test {
protected:
    void SetUp() override {
        FDefaultPool::getGlobal()->clear();
        fake = FakeLibrary {};
    }
    void TearDown() override { FDefaultPool::getGlobal()->clear(); }

    // Bytes that are never zero, in uneven pieces.
    static void writePattern(RealAudioEngine& engine, int total, int piece = 1000) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(piece));
        for (int done = 0; done < total; done += piece) {
            const int count = std::min(piece, total - done);
            for (int i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(1 + (done + i) % 251);
            EXPECT_GE(engine.writeSamples(0, count, bytes.data()), 0);
        }
    }
    int filesInFolder() const {
        int files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.getPath())) ++files;
        return files;
    }

    TemporaryFolder folder;
    std::string path { folder.file("mix.rm") };
    FSharedHolder<FNPath> target { new FNPath(path.c_str(), FNPath::fileKind) };
};

class RealAudioOptionsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        FDefaultPool::getGlobal()->clear();
        fake = FakeLibrary {};
    }
    void TearDown() override {
        FDefaultPool::getGlobal()->clear();
        WindowTest::TearDown();
    }
};

}  // namespace

TEST_F(RealAudioEngineTest, BlocksCarryMillisecondStampsAndAnExactEndIsNotPadded) {
    FSharedHolder<RealAudioEngine> engine = fakeEngine();
    EXPECT_EQ(engine->getSampleRate(), 44100U);
    EXPECT_EQ(engine->getChannelCount(), 2);
    EXPECT_EQ(engine->getSampleSize(), 2);
    engine->setTexts("Song", "Band", "2026 Band");
    engine->setModes(true, false, true);
    engine->adoptUnstoredFormat(48000, 6, 3);
    ASSERT_TRUE(engine->openOutput(target.get()));
    EXPECT_EQ(engine->getSampleRate(), 44100U) << "the export renders the coding's format";
    EXPECT_EQ(engine->getChannelCount(), 2);
    EXPECT_EQ(fake.title, "Song");
    EXPECT_EQ(fake.author, "Band");
    EXPECT_EQ(fake.copyright, "2026 Band");
    EXPECT_EQ(fake.modes[0], 1);
    EXPECT_EQ(fake.modes[1], 0);
    EXPECT_EQ(fake.modes[2], 1);
    EXPECT_NE(fake.outputFile, path) << "the library writes beside the target";
    EXPECT_EQ(fake.stream.identifier[0], 11U);
    EXPECT_EQ(fake.stream.identifier[1], 12U);
    EXPECT_EQ(fake.stream.sampleRate, 44100);
    EXPECT_EQ(fake.stream.bitsPerSample, 16);
    EXPECT_EQ(fake.stream.channels, 2);
    EXPECT_EQ(fake.streamName, "The Audio Stream");

    writePattern(*engine, 352800 + 2 * 17640);
    ASSERT_EQ(fake.blocks.size(), 22U);
    EXPECT_EQ(fake.blocks[0].stamp, 0U);
    EXPECT_EQ(fake.blocks[1].stamp, 100U);
    EXPECT_EQ(fake.blocks[20].stamp, 2000U) << "the block after 352800 bytes at 44.1 kHz stereo 16-bit";
    EXPECT_EQ(fake.blocks[21].stamp, 2100U);
    ASSERT_TRUE(engine->closeOutput());
    EXPECT_EQ(fake.blocks.size(), 22U) << "no padded block when the size divides";
    EXPECT_NE(fake.blocks.back().bytes.back(), 0);
    EXPECT_EQ(engine->getBytesWritten(), 352800 + 2 * 17640);
    EXPECT_EQ(fake.ended, 1);
    EXPECT_FALSE(std::filesystem::exists(path)) << "the target is replaced only on commit";
    ASSERT_TRUE(engine->commitOutput());
    std::ifstream in(path);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "coded");
    EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(RealAudioEngineTest, APartialLastBlockIsPaddedWithSilence) {
    FSharedHolder<RealAudioEngine> engine = fakeEngine();
    ASSERT_TRUE(engine->openOutput(target.get()));
    writePattern(*engine, 17640 + 100, 17740);
    ASSERT_EQ(fake.blocks.size(), 1U);
    ASSERT_TRUE(engine->closeOutput());
    ASSERT_EQ(fake.blocks.size(), 2U);
    const std::vector<std::uint8_t>& last = fake.blocks[1].bytes;
    ASSERT_EQ(last.size(), 17640U);
    EXPECT_NE(last[99], 0);
    EXPECT_EQ(std::count(last.begin() + 100, last.end(), 0), 17540);
    EXPECT_EQ(fake.blocks[1].stamp, 100U);
}

TEST_F(RealAudioEngineTest, AFailedBlockAnswersMinusOneAndTheLaterBlocksAreStillSent) {
    FSharedHolder<RealAudioEngine> engine = fakeEngine();
    fake.blockSize = 4;
    fake.failingBlock = 0;
    ASSERT_TRUE(engine->openOutput(target.get()));
    const std::uint8_t bytes[12] { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    EXPECT_EQ(engine->writeSamples(0, 10, bytes), 4) << "the last block of the call went through";
    fake.failingBlock = 2;
    EXPECT_EQ(engine->writeSamples(0, 2, bytes + 10), -1);
    EXPECT_EQ(fake.blocks.size(), 3U);
    EXPECT_EQ(engine->getBytesWritten(), 4) << "only the bytes the encoder took";
}

TEST_F(RealAudioEngineTest, OpenIsRefusedAndLeavesNoFile) {
    struct Case {
        const char* what;
        int blockSize;
        int addAnswer;
        int storedFormat;
    };
    const Case cases[] {
        { "no block size", 0, 0, 0 },
        { "a block beyond the FIFO", 512001, 0, 0 },
        { "the stream refused", 17640, 1, 0 },
        { "a stored coding beyond the list", 17640, 0, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake = FakeLibrary {};
        fake.blockSize = c.blockSize;
        fake.addAnswer = c.addAnswer;
        FDefaultPool::getGlobal()
            ->getSection(RealAudioEngine::defaultsSection, 0)
            ->setInt(RealAudioEngine::formatKey, c.storedFormat);
        FSharedHolder<RealAudioEngine> engine(new RealAudioEngine);
        engine->useLibrary(&fakeResolve);
        std::vector<std::string> names;
        engine->listFormats(names);
        EXPECT_EQ(engine->getCodingIndex(), std::min(2, c.storedFormat)) << "reduced to the list's count";
        EXPECT_FALSE(engine->openOutput(target.get()));
        EXPECT_EQ(engine->writeSamples(0, 4, "abcd"), -1);
        EXPECT_EQ(fake.ended, fake.begun) << "a begun job is ended";
        EXPECT_EQ(filesInFolder(), 0);
    }
}

TEST_F(RealAudioEngineTest, WithoutALibraryThereAreNoCodingsAndNoOutput) {
    FSharedHolder<RealAudioEngine> engine(new RealAudioEngine);
    EXPECT_FALSE(engine->useLibrary(nullptr));
    std::vector<std::string> names;
    EXPECT_EQ(engine->listFormats(names), 0);
    EXPECT_FALSE(engine->openOutput(target.get()));
    EXPECT_STREQ(engine->getFileType()->getDescriptionText().getChars(), "RealAudio File V5");
}

TEST_F(RealAudioEngineTest, TheModesAreExplainedInOrder) {
    const std::string perfect =
        "-Allows to partially download the file for perfect playback over a low data-rate connection.\n";
    const std::string selective = "-Enables the connected recipient to record the file.\n";
    const std::string mobile = "-Enables the download of the file with a Web-Browser.";
    struct Case {
        bool modes[3];
        std::string text;
    };
    const Case cases[] {
        { { false, false, false }, "No selected mode." },
        { { true, false, false }, perfect },
        { { false, true, true }, selective + mobile },
        { { true, true, true }, perfect + selective + mobile },
    };
    for (const Case& c : cases) {
        CmText text;
        RealAudioEngine::describeModes(text, c.modes[0], c.modes[1], c.modes[2]);
        EXPECT_EQ(text.getChars(), c.text);
    }
}

TEST_F(RealAudioEngineTest, SettingsComeFromTheirSectionsAndTheArchiveKeepsThem) {
    FDefaults* own = FDefaultPool::getGlobal()->getSection(RealAudioEngine::defaultsSection, 0);
    own->setInt(RealAudioEngine::perfectPlayKey, 0);
    own->setInt(RealAudioEngine::mobileDownloadKey, 1);
    own->setInt(RealAudioEngine::formatKey, 1);
    FDefaults* tag = FDefaultPool::getGlobal()->getSection(ID3Tag::defaultsSection, 0);
    tag->setString(ID3Tag::titleKey, "Stored Title");
    tag->setString(ID3Tag::authorKey, "Stored Author");
    tag->setString(ID3Tag::copyrightKey, "Stored Copyright");
    FSharedHolder<RealAudioEngine> engine(new RealAudioEngine);
    EXPECT_FALSE(engine->getPerfectPlay());
    EXPECT_FALSE(engine->getSelectiveRecording());
    EXPECT_TRUE(engine->getMobileDownload());
    EXPECT_EQ(engine->getCodingIndex(), 1);
    EXPECT_STREQ(engine->getTitle().getChars(), "Stored Title");
    EXPECT_STREQ(engine->getAuthor().getChars(), "Stored Author");
    EXPECT_STREQ(engine->getCopyright().getChars(), "Stored Copyright");

    engine->setTexts("New", "", "C");
    engine->storeSettings(nullptr);
    EXPECT_STREQ(tag->getString(ID3Tag::titleKey), "New");
    EXPECT_STREQ(tag->getString(ID3Tag::copyrightKey), "C");

    FSharedHolder<FMemoryStream> memory(new FMemoryStream);
    {
        FStreamArchive out(memory.get(), true);
        ASSERT_TRUE(engine->writeTo(&out));
    }
    memory->seek(0, FStream::fromStart);
    FDefaultPool::getGlobal()->clear();
    FSharedHolder<RealAudioEngine> restored(new RealAudioEngine);
    FStreamArchive in(memory.get(), false);
    ASSERT_TRUE(restored->readFrom(&in));
    EXPECT_STREQ(restored->getTitle().getChars(), "New");
    EXPECT_STREQ(restored->getAuthor().getChars(), "");
    EXPECT_STREQ(restored->getCopyright().getChars(), "C");
    EXPECT_FALSE(restored->getPerfectPlay());
    EXPECT_TRUE(restored->getMobileDownload());
    EXPECT_EQ(restored->getCodingIndex(), 1);
}

TEST_F(RealAudioOptionsTest, ThePanelsExplainChooseAndKeepOnOk) {
    FSharedHolder<RealAudioEngine> engine = fakeEngine();
    FSharedHolder<UView> panel(engine->createOptionView(true));
    ASSERT_TRUE(panel);
    EXPECT_STREQ(engine->getDescriptionText()->getTitle().getChars(), "For music.");
    EXPECT_STREQ(engine->getInfoText()->getTitle().getChars(), "44.100 kHz\n16 bits - Stereo");
    engine->getCodingPopup()->getValueObject()->userSetValue(1);
    EXPECT_EQ(engine->getCodingIndex(), 1);
    EXPECT_STREQ(engine->getDescriptionText()->getTitle().getChars(), "For speech.");
    EXPECT_STREQ(engine->getInfoText()->getTitle().getChars(), "22.050 kHz\n16 bits - Mono");

    FSharedHolder<UView> extra(engine->createExtraOptionView());
    ASSERT_TRUE(extra);
    EXPECT_STREQ(extra->getTitle().getChars(), "Real Audio Options");
    ASSERT_NE(engine->getModeBox(0), nullptr);
    EXPECT_EQ(engine->getModeBox(0)->getValue(), 1) << "Perfect Play is on by default";
    engine->getModeBox(0)->getValueObject()->userSetValue(0);
    EXPECT_STREQ(engine->getModeText()->getTitle().getChars(), "No selected mode.");
    EXPECT_TRUE(engine->getPerfectPlay()) << "kept only on OK";
    engine->getTextField(0)->setText("Typed");
    FSharedHolder<UValue> ok(new UValue);
    ok->setClient(engine.get(), RealAudioEngine::dialogOkTag);
    ok->userSetValue(1);
    ok->setClient(nullptr, 0);
    EXPECT_FALSE(engine->getPerfectPlay());
    EXPECT_STREQ(engine->getTitle().getChars(), "Typed");
}
