// The coded WAVE engine's files as readers nobody here wrote see them: sox and ffmpeg decode
// each codec, ffprobe names its tag, and the program's own WAVE reader knows them as coded.

#include "audiofile/AudioAttribute.h"
#include "audiofile/AudioFile.h"
#include "audiofile/CodecAttributes.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/CmText.h"
#include "collect/FInitializer.h"
#include "exportengines/ACMEngine.h"
#include "exportengines/CommonEngine.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UValue.h"
#include "gui/views/UView.h"
#include "storage/FDefaultPool.h"
#include "storage/FSpecialFolders.h"
#include "testsupport/RunCommand.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

// Interleaved 16-bit frames of a 440 Hz tone at half scale.
std::vector<std::uint8_t> tone(int rate, int channels, int frames) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(frames) * channels * 2);
    for (int i = 0; i < frames; ++i) {
        const auto value = static_cast<std::int16_t>(16384.0 * std::sin(2.0 * M_PI * 440.0 * i / rate));
        for (int c = 0; c < channels; ++c) {
            bytes.push_back(static_cast<std::uint8_t>(value));
            bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        }
    }
    return bytes;
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

class ACMEnginePeerTest : public testing::Test {
public:
    void SetUp() override {
        registerAudioHandlers();
        FDefaultPool::getGlobal()->clear();
    }
    void TearDown() override { FDefaultPool::getGlobal()->clear(); }

    static void setFormat(ACMEngine& engine, std::uint32_t rate, int channels) {
        engine.setSampleRate(rate);
        engine.setChannelCount(channels);
        engine.setSampleSize(2);
        engine.setSplit(false);
        ASSERT_TRUE(engine.initialize());
        engine.fillCodecMenus();
    }
    // Chooses the codec of that tag in the Coding menu (its position counts the separator)
    // and the attribute entry; false when the menu does not offer the codec.
    static bool choose(ACMEngine& engine, std::uint16_t tag, int attribute = 0) {
        const auto& menu = engine.getMenuList();
        for (std::size_t i = 1; i < menu.size(); ++i)
            if (engine.getCodecTable()[menu[i]].tag == tag) {
                engine.chooseCodingPosition(static_cast<int>(i) + 1);
                engine.chooseAttribute(attribute);
                return engine.getSelectedTag() == tag;
            }
        return false;
    }
    static bool exportTo(ACMEngine& engine, const std::string& path, const std::vector<std::uint8_t>& bytes,
                         int piece = 6000) {
        auto target = nativePath(path);
        if (!engine.openOutput(target.get())) return false;
        bool written = true;
        for (std::size_t at = 0; at < bytes.size(); at += static_cast<std::size_t>(piece)) {
            const int count = static_cast<int>(std::min<std::size_t>(piece, bytes.size() - at));
            written = engine.writeSamples(0, count, bytes.data() + at) == count && written;
        }
        return engine.closeOutput() && written && engine.commitOutput();
    }
    // The data chunk's size, or the fact chunk's frame count, as python3's struct reads them.
    std::string chunkField(const std::string& path, const char* which) const {
        const std::string script = folder.file("chunk.py");
        testsupport::writeFile(script, std::string("import struct,sys\n"
                                                   "d=open(sys.argv[1],'rb').read()\n"
                                                   "i=12\n"
                                                   "while i<len(d):\n"
                                                   " n,s=d[i:i+4],struct.unpack('<I',d[i+4:i+8])[0]\n"
                                                   " if n==b'data' and sys.argv[2]=='data': print(s)\n"
                                                   " if n==b'fact' and sys.argv[2]=='fact':"
                                                   " print(struct.unpack('<I',d[i+8:i+12])[0])\n"
                                                   " i+=8+s+(s&1)\n"));
        return trimmed(runCommand("timeout 30 python3 " + script + " '" + path + "' " + which));
    }
    std::string dataSize(const std::string& path) const { return chunkField(path, "data"); }

    TemporaryFolder folder;
};

class ACMEngineOptionsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        registerAudioHandlers();
        FDefaultPool::getGlobal()->clear();
    }
    void TearDown() override {
        FDefaultPool::getGlobal()->clear();
        WindowTest::TearDown();
    }
};

// A conversion stream that turns every block into a fixed count of bytes.
class FixedOutputEngine : public ACMEngine {
public:
    int perBlock { 0 };

protected:
    bool convertBlock(const std::uint8_t*, int, std::vector<std::uint8_t>& coded) override {
        coded.insert(coded.end(), static_cast<std::size_t>(perBlock), 0x5A);
        return true;
    }
};

}  // namespace

TEST_F(ACMEnginePeerTest, ThePcmEntryWritesWhatTheWaveEngineWrites) {
    const auto bytes = tone(44100, 2, 10000);
    ACMEngine acm;
    setFormat(acm, 44100, 2);
    ASSERT_TRUE(acm.isPcm());
    ASSERT_TRUE(exportTo(acm, folder.file("acm.wav"), bytes));
    WaveEngine wave;
    wave.setSampleRate(44100);
    wave.setChannelCount(2);
    wave.setSampleSize(2);
    wave.setSplit(false);
    auto target = nativePath(folder.file("wave.wav"));
    ASSERT_TRUE(wave.openOutput(target.get()));
    ASSERT_EQ(wave.writeSamples(0, static_cast<int>(bytes.size()), bytes.data()), static_cast<int>(bytes.size()));
    wave.closeOutput();
    ASSERT_TRUE(wave.commitOutput());
    EXPECT_EQ(contentsOf(folder.file("acm.wav")), contentsOf(folder.file("wave.wav")));
}

TEST_F(ACMEnginePeerTest, TheMixGoesInWholeBlocksTheLastPaddedWithSilence) {
    ACMEngine engine;
    setFormat(engine, 44100, 2);
    ASSERT_TRUE(choose(engine, 0x0011));
    ASSERT_TRUE(exportTo(engine, folder.file("ima.wav"), tone(44100, 2, 10000)));
    EXPECT_EQ(engine.getBlockSize(), 8192);
    EXPECT_EQ(engine.getBlocksConverted(), 5);
    EXPECT_EQ(engine.getPadBytes(), 960);
}

TEST_F(ACMEnginePeerTest, ABlockHoldsWholeFramesOfAnyWidth) {
    struct Case {
        int bytes;
        int channels;
        int block;
    };
    for (const Case& c : { Case { 2, 2, 8192 }, Case { 3, 2, 8190 }, Case { 3, 1, 4095 }, Case { 4, 2, 8192 } }) {
        ACMEngine engine;
        engine.setSampleRate(44100);
        engine.setChannelCount(c.channels);
        engine.setSampleSize(c.bytes);
        ASSERT_TRUE(engine.initialize());
        engine.fillCodecMenus();
        ASSERT_TRUE(choose(engine, 0x0002)) << c.bytes;
        auto target = nativePath(folder.file("block.wav"));
        ASSERT_TRUE(engine.openOutput(target.get()));
        EXPECT_EQ(engine.getBlockSize(), c.block) << c.bytes << " bytes, " << c.channels << " channels";
        engine.closeOutput();
    }
}

TEST_F(ACMEnginePeerTest, TheDataChunkHoldsWholeCodecBlocks) {
    FixedOutputEngine engine;
    setFormat(engine, 44100, 2);
    ASSERT_TRUE(choose(engine, 0x0011));
    ASSERT_EQ(engine.getSelectedFormat()->blockAlign, 1024);
    engine.perBlock = 2060;
    // Five blocks of 2060 bytes: 10300 coded bytes.
    ASSERT_TRUE(exportTo(engine, folder.file("cut.wav"), tone(44100, 2, 5 * 2048)));
    EXPECT_EQ(dataSize(folder.file("cut.wav")), "10240");
}

TEST_F(ACMEnginePeerTest, EachCodecIsDecodedByPeersAndKnownAsCodedByTheWaveReader) {
    struct Case {
        std::uint16_t tag;
        int rate;
        int channels;
        int attribute;
        const char* codecName;
        bool soxDecodes;
    };
    const std::vector<Case> cases {
        { 0x0002, 44100, 2, 0, "adpcm_ms", true }, { 0x0011, 22050, 1, 0, "adpcm_ima_wav", true },
        { 0x0006, 44100, 2, 0, "pcm_alaw", true }, { 0x0007, 8000, 1, 0, "pcm_mulaw", true },
        { 0x0031, 8000, 1, 0, "gsm_ms", true },    { 0x0055, 44100, 2, 2, "mp3", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codecName);
        ACMEngine engine;
        setFormat(engine, static_cast<std::uint32_t>(c.rate), c.channels);
        ASSERT_TRUE(choose(engine, c.tag, c.attribute));
        const std::string path = folder.file(std::string(c.codecName) + ".wav");
        ASSERT_TRUE(exportTo(engine, path, tone(c.rate, c.channels, c.rate)));

        char tag[16];
        std::snprintf(tag, sizeof tag, "0x%04x", c.tag);
        EXPECT_EQ(trimmed(runCommand("timeout 30 ffprobe -v error -show_entries stream=codec_tag,codec_name,"
                                     "sample_rate,channels -of csv=p=0 '" +
                                     path + "'")),
                  std::string(c.codecName) + "," + tag + "," + std::to_string(c.rate) + "," +
                      std::to_string(c.channels));
        // One second of the tone went in: the fact chunk counts its frames, not the codec's blocks
        // nor the silence that filled the last one.
        EXPECT_EQ(chunkField(path, "fact"), std::to_string(c.rate));
        // Decoded: about one second of the tone at about its level (0.354 RMS).
        const std::string decoder = c.soxDecodes ? "timeout 30 sox '" + path + "' -n stat 2>&1"
                                                 : "timeout 30 ffmpeg -v error -i '" + path +
                                                       "' -f wav - 2>/dev/null | timeout 30 sox -t wav - -n stat 2>&1";
        const std::string stat = runCommand(decoder);
        const auto field = [&stat](const char* name) {
            const auto at = stat.find(name);
            return at == std::string::npos ? -1.0 : std::atof(stat.c_str() + stat.find(':', at) + 1);
        };
        EXPECT_GE(field("Length (seconds)"), 0.99) << stat;
        EXPECT_LE(field("Length (seconds)"), 1.2) << stat;
        EXPECT_NEAR(field("RMS     amplitude"), 0.354, 0.06) << stat;

        auto file = audioFileAt(path);
        EXPECT_FALSE(file->open(AudioStream::openRead)) << "coded samples are not read as plain ones";
        EXPECT_TRUE(file->hasStatus(AudioFile::codedData));
        const auto* codec = dynamic_cast<CodecAttributes*>(file->getObjectAttribute(AudioAttribute::codecName));
        ASSERT_NE(codec, nullptr);
        EXPECT_EQ(codec->formatTag, c.tag);
        EXPECT_EQ(codec->channels, c.channels);
    }
}

TEST_F(ACMEngineOptionsTest, ARateChangeRebuildsTheMenus) {
    FSharedHolder<ACMEngine> held(new ACMEngine);
    ACMEngine& engine = *held;
    engine.setMaxChannels(2);
    ACMEnginePeerTest::setFormat(engine, 8000, 1);
    FSharedHolder<UView> panel(engine.createOptionView(false));
    ASSERT_TRUE(ACMEnginePeerTest::choose(engine, 0x0031)) << "GSM at 8 kHz mono";
    UControl* rates = engine.getMenuPopup(CommonEngine::rateTag);
    ASSERT_NE(rates, nullptr);
    // 44.1 kHz: no GSM any more, so PCM; IMA ADPCM stays chosen across the change.
    rates->getValueObject()->userSetValue(5);
    EXPECT_EQ(engine.getSampleRate(), 44100u);
    EXPECT_TRUE(engine.isPcm());
    EXPECT_TRUE(engine.getAttributeList().empty());
    ASSERT_TRUE(ACMEnginePeerTest::choose(engine, 0x0011, 0));
    rates->getValueObject()->userSetValue(3);
    EXPECT_EQ(engine.getSelectedTag(), 0x0011);
    ASSERT_NE(engine.getSelectedFormat(), nullptr);
    EXPECT_EQ(engine.getSelectedFormat()->sampleRate, 22050u);
    EXPECT_EQ(engine.getSelectedFormat(), &engine.getFormatTable()[engine.getAttributeList().front()]);
}

TEST_F(ACMEngineOptionsTest, ACodecTakesStereoSplitToInterleavedAndThePcmChoiceBack) {
    FSharedHolder<ACMEngine> held(new ACMEngine);
    ACMEngine& engine = *held;
    engine.setMaxChannels(2);
    ACMEnginePeerTest::setFormat(engine, 44100, 2);
    engine.setSplit(true);
    FSharedHolder<UView> panel(engine.createOptionView(false));
    ASSERT_TRUE(ACMEnginePeerTest::choose(engine, 0x0002));
    EXPECT_FALSE(engine.isSplit());
    EXPECT_EQ(engine.getPopup(CommonEngine::channelsTag)->getValue(), CommonEngine::stereoInterleavedItem);
    auto splitItem = [&engine] {
        return dynamic_cast<UOptionMenu*>(engine.getPopup(CommonEngine::channelsTag))
            ->getMenu()
            ->getItemAt(CommonEngine::stereoSplitItem);
    };
    EXPECT_FALSE(splitItem()->isEnabled());
    engine.chooseCodingPosition(0);
    EXPECT_TRUE(engine.isPcm());
    EXPECT_TRUE(splitItem()->isEnabled());
}

TEST_F(ACMEnginePeerTest, CodecsWithAnEngineOfTheirOwnAreNotListed) {
    ACMEngine engine;
    ASSERT_TRUE(engine.initialize());
    const auto before = engine.getCodecTable().size();
    EXPECT_TRUE(engine.addCodecEntry(0x0161, "Windows Media Audio V2"));
    EXPECT_TRUE(engine.addCodecEntry(1, "PCM"));
    EXPECT_EQ(engine.getCodecTable().size(), before);
    EXPECT_TRUE(engine.addCodecEntry(0x0022, "Another Codec"));
    EXPECT_EQ(engine.getCodecTable().size(), before + 1);
}

TEST_F(ACMEnginePeerTest, TheTemporaryProbeNeverWritesThroughALinkInItsPlace) {
    const std::string victim = folder.file("victim");
    testsupport::writeFile(victim, std::string("kept"));
    CmText place;
    ASSERT_TRUE(FSpecialFolders::getFolder(FSpecialFolders::temporaryFolder, place));
    const std::string temp = std::string(place.getChars()) + "/temp";
    std::filesystem::remove(temp);
    std::filesystem::create_symlink(victim, temp);
    ACMEngine engine;
    EXPECT_TRUE(engine.testTempWrite("probe", 5));
    EXPECT_EQ(contentsOf(victim), "kept");
    EXPECT_TRUE(std::filesystem::is_symlink(temp));
    std::filesystem::remove(temp);
}
