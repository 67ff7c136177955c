// The Dolby Digital and DTS export engines over the encoder plug-ins built with the
// program: what they offer, the names and headers of their files, and the coded streams,
// which ffmpeg reads and decodes.

#include "aoperator/AGraphEnvironment.h"
#include "audiofile/AudioFile.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "codedaudio/AC3FileHandler.h"
#include "codedaudio/CodedExportEngine.h"
#include "codedaudio/DTSEngine.h"
#include "codedaudio/DTSFileHandler.h"
#include "codedaudio/DTSMonitorLayout.h"
#include "codedaudio/DolbyDigitalEngine.h"
#include "codedaudio/GuiThreadCall.h"
#include "collect/CmArray.h"
#include "collect/CmText.h"
#include "gui/application/UController.h"
#include "gui/controls/UControl.h"
#include "gui/values/UIntValue.h"
#include "gui/views/UView.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/RunCommand.h"
#include "zspinterfaces/AFxPluginFolders.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/EngineInfo.h"
#include "zspinterfaces/PAudioExport.h"
#include "zspinterfaces/tests/PluginTestSupport.h"
#include "zspmixer/ZSPSpeakerArrangement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int blockFrames = 4096;
constexpr double pi = 3.14159265358979323846;

int heldModifiers = 0;

int testModifiers() {
    return heldModifiers;
}

// The master's speakers as the plug-ins ask for them.
class SpeakerEnvironment : public AGraphEnvironment {
public:
    bool fillSpeakerArrangement(void* record) const override {
        static_cast<ZSPSpeakerArrangement::PluginRecord*>(record)->channelCount = speakers;
        return true;
    }
    int speakers { 2 };
};

SpeakerEnvironment environment;

int answerAlerts(const char*, const char*, const char*) {
    return 1;
}

// The bytes of a RIFF file's chunk; empty without one.
std::string chunkOf(const std::string& wave, const char* id) {
    for (std::size_t at = 12; at + 8 <= wave.size();) {
        const std::uint32_t size = u32At(wave, at + 4);
        if (wave.compare(at, 4, id) == 0) return wave.substr(at + 8, size);
        at += 8 + size + (size & 1);
    }
    return {};
}

// A value change as the option panel's controls send it.
void sendValue(CoderEngine& engine, std::int32_t tag, int value) {
    FSharedHolder<UIntValue> changed(new UIntValue(0, 100));
    changed->setValue(value);
    changed->setTag(tag);
    engine.update(changed.get(), UValue::valueChanged);
}

class CodedExportEnginePeerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { registerAudioHandlers(); }

    void SetUp() override {
        FDefaultPool::getGlobal()->clear();
        environment.speakers = 2;
        AGraphEnvironment::install(&environment);
        // A manager the start-up hooks made has looked before the bundled folder was set.
        if (manager.index(DTSEngine::pluginName) < 0) {
            deleteEffectManager();
            createEffectManager(nullptr);
        }
        GuiThreadCall::setPresenter(&answerAlerts);
        CodedExportEngine::setModifierSource(&testModifiers);
        heldModifiers = 0;
    }

    void TearDown() override {
        CodedExportEngine::setModifierSource(nullptr);
        GuiThreadCall::setPresenter(nullptr);
        AGraphEnvironment::install(nullptr);
        FDefaultPool::getGlobal()->clear();
    }

    template <typename Engine>
    static FSharedHolder<Engine> boundEngine(int speakers, std::uint32_t rate) {
        environment.speakers = speakers;
        FSharedHolder<Engine> engine(new Engine);
        engine->setMaxChannels(speakers);
        EXPECT_TRUE(engine->initialize());
        engine->setSampleRate(rate);
        return engine;
    }

    // One second of a tone per channel (440 Hz times the channel's number), block by
    // block and channel by channel, as the export's tap delivers it; true when every
    // write was taken.
    static bool exportTone(CodedExportEngine& engine, const std::string& path, int seconds = 1) {
        if (!engine.openOutput(nativePath(path).get())) return false;
        const int channels = engine.getChannelCount();
        const int frames = static_cast<int>(engine.getSampleRate()) * seconds;
        std::vector<float> block(blockFrames);
        bool taken = true;
        for (int start = 0; start < frames; start += blockFrames) {
            const int count = std::min(blockFrames, frames - start);
            for (int c = 0; c < channels; ++c) {
                for (int i = 0; i < count; ++i)
                    block[i] = static_cast<float>(
                        0.25 * std::sin(2.0 * pi * 440.0 * (c + 1) * (start + i) / engine.getSampleRate()));
                taken = engine.writeSamples(c, count * 4, block.data()) >= 0 && taken;
            }
        }
        engine.closeOutput();
        return engine.commitOutput() && taken;
    }

    static std::string probe(const std::string& path, const char* entries = "codec_name,sample_rate,channels") {
        return testsupport::runCommand(std::string("ffprobe -v error -show_entries stream=") + entries +
                                       " -of csv=p=0 " + path + " 2>/dev/null");
    }

    // The decoded samples per channel ffmpeg makes of a file.
    static std::size_t decodedFrames(const std::string& path, int channels) {
        const std::string pcm = testsupport::runCommand("ffmpeg -v error -i " + path + " -f s16le - 2>/dev/null");
        return pcm.size() / (2 * static_cast<std::size_t>(channels));
    }

    // The plug-ins built with the program, in place before the manager looks for them.
    struct BundledFolder {
        BundledFolder() { AFxPluginFolders::setBundled(TARVEX_BUNDLED_PLUGINS); }
        ~BundledFolder() { AFxPluginFolders::setBundled(""); }
    };

    BundledFolder bundled;
    zsp::test::PluginFolder plugins;
    zsp::test::ManagerSession manager;
    TemporaryFolder folder;
};

// The file types the export's selector offers.
std::vector<const FFileType*> offeredTypes() {
    FSharedHolder<PAudioExport> exporter(new PAudioExport(FNPath("/tmp/Mix.wav", FNPath::fileKind)));
    exporter->addRegisteredEngines(2, 0, nullptr, 0.0);
    std::vector<const FFileType*> types;
    for (int i = 0; i < exporter->getEngineCount(); ++i) types.push_back(exporter->getEngineInfo(i)->getFileType());
    return types;
}

bool offers(const std::vector<const FFileType*>& types, const FFileType* type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The coded types are offered only while their encoder plug-ins can be loaded.
TEST_F(CodedExportEnginePeerTest, WithoutItsPluginAnEngineIsNotOffered) {
    {
        const auto types = offeredTypes();
        EXPECT_TRUE(offers(types, AC3FileHandler::ac3FileType()));
        EXPECT_TRUE(offers(types, DTSFileHandler::dtsFileType()));
    }
    {
        DolbyDigitalEngine dolby;
        DTSEngine dts;
        EXPECT_TRUE(dolby.initialize());
        EXPECT_TRUE(dts.initialize());
        EXPECT_NE(dolby.getEncoder(), nullptr);
    }
    AFxPluginFolders::setBundled("");
    deleteEffectManager();
    createEffectManager(nullptr);
    const auto types = offeredTypes();
    EXPECT_FALSE(offers(types, AC3FileHandler::ac3FileType()));
    EXPECT_FALSE(offers(types, DTSFileHandler::dtsFileType()));
    EXPECT_FALSE(types.empty());
    DolbyDigitalEngine dolby;
    DTSEngine dts;
    EXPECT_FALSE(dolby.initialize());
    EXPECT_FALSE(dts.initialize());
    EXPECT_EQ(dolby.createExtraOptionView(), nullptr);
}

TEST_F(CodedExportEnginePeerTest, TheRatePopupFollowsTheWaveOption) {
    auto engine = boundEngine<DolbyDigitalEngine>(2, 44100);
    FSharedHolder<UView> panel(engine->createOptionView(true));
    ASSERT_NE(engine->getRatePopup(), nullptr);
    EXPECT_EQ(engine->getRatePopup()->getValue(), 1);
    sendValue(*engine, CodedExportEngine::saveAsWaveTag, 1);
    EXPECT_EQ(engine->getSampleRate(), 48000u);
    EXPECT_EQ(engine->getRatePopup()->getValue(), 2);
    sendValue(*engine, CommonEngine::rateTag, 0);
    EXPECT_EQ(engine->getSampleRate(), 32000u);
    sendValue(*engine, CodedExportEngine::saveAsWaveTag, 0);
    EXPECT_FALSE(engine->savesAsWave());
    EXPECT_EQ(engine->getSampleRate(), 32000u);
    // A rate outside the table shows the first item and stays.
    engine->setSampleRate(22050);
    FSharedHolder<UView> again(engine->createOptionView(false));
    EXPECT_EQ(engine->getRatePopup()->getValue(), 0);
    EXPECT_EQ(engine->getSampleRate(), 22050u);
}

TEST_F(CodedExportEnginePeerTest, TheDtsBoxesFollowTheWaveOption) {
    auto engine = boundEngine<DTSEngine>(2, 48000);
    FSharedHolder<UView> panel(engine->createOptionView(false));
    UControl* header = engine->getCheckBox(DTSEngine::rate441Tag);
    UControl* cpt = engine->getCheckBox(DTSEngine::cptTag);
    ASSERT_NE(header, nullptr);
    ASSERT_NE(cpt, nullptr);
    for (const bool wave : { true, false }) {
        sendValue(*engine, CodedExportEngine::saveAsWaveTag, wave ? 1 : 0);
        EXPECT_EQ(header->isDisabled(), !wave);
        EXPECT_EQ(cpt->isDisabled(), wave);
        EXPECT_EQ(engine->getSampleRate(), 48000u);
    }
}

// The text a value box of the encoder's editor shows for the parameter of that name.
std::string shownFor(UView& editor, const char* name) {
    CmArray boxes;
    editor.collectSubviewsOfClass("UValueBox", &boxes);
    for (int index = 0; index < boxes.getCount(); ++index) {
        auto* box = static_cast<UControl*>(boxes.at(index));
        if (box->getTitle() != name) continue;
        CmText text;
        box->getValueObject()->toString(text);
        return text.getChars();
    }
    return "no box " + std::string(name);
}

// The options dialog's editor shows the bit rate the encoder will use, in its unit, at the
// default and after the box is stepped to either end.
TEST_F(CodedExportEnginePeerTest, TheEncoderEditorShowsTheBitRateInKilobitsPerSecond) {
    struct Case {
        const char* engine;
        int boxValue;
        const char* shown;
    };
    const Case cases[] {
        { "AC-3", -1, "384.0 kbit/s" }, { "AC-3", 100, "640.0 kbit/s" }, { "AC-3", 0, "192.0 kbit/s" },
        { "DTS", -1, "1411.2 kbit/s" }, { "DTS", 100, "1536.0 kbit/s" }, { "DTS", 0, "768.0 kbit/s" }
    };
    for (const Case& c : cases) {
        const bool dts = std::string(c.engine) == "DTS";
        FSharedHolder<CodedExportEngine> engine(dts ? static_cast<CodedExportEngine*>(new DTSEngine)
                                                    : static_cast<CodedExportEngine*>(new DolbyDigitalEngine));
        environment.speakers = 2;
        engine->setMaxChannels(2);
        ASSERT_TRUE(engine->initialize()) << c.engine;
        FSharedHolder<UView> editor(engine->createExtraOptionView());
        ASSERT_NE(editor.get(), nullptr) << c.engine;
        if (c.boxValue >= 0) {
            CmArray boxes;
            editor->collectSubviewsOfClass("UValueBox", &boxes);
            for (int index = 0; index < boxes.getCount(); ++index) {
                auto* box = static_cast<UControl*>(boxes.at(index));
                if (box->getTitle() == "Bit Rate") box->getValueObject()->userSetValue(c.boxValue);
            }
        }
        EXPECT_EQ(shownFor(*editor, "Bit Rate"), c.shown) << c.engine << " at " << c.boxValue;
    }
}

// The ratio of float sample bytes to coded bytes; 1.0 when the encoder cannot tell.
TEST_F(CodedExportEnginePeerTest, TheCompressionRatioComesFromTheEncodersBitRate) {
    {
        auto engine = boundEngine<DolbyDigitalEngine>(6, 48000);
        engine->takeEncoderBitRate();
        EXPECT_DOUBLE_EQ(engine->getCompressionRatio(), 48000.0 * 4 * 6 / (384000 / 8));
    }

    AFxPluginFolders::setBundled("");
    std::filesystem::copy_file(zsp::test::PluginFolder::fixturePath("FixedArrangementEncoder"),
                               plugins.plugins() + "TarvexDolbyDigitalEncoder.so");
    deleteEffectManager();
    createEffectManager(nullptr);
    auto silent = boundEngine<DolbyDigitalEngine>(6, 48000);
    silent->setCompressionRatio(7.0);
    silent->takeEncoderBitRate();
    EXPECT_DOUBLE_EQ(silent->getCompressionRatio(), 1.0);
}

TEST_F(CodedExportEnginePeerTest, TheChannelCapIsEight) {
    for (const auto& [speakers, cap] : std::vector<std::pair<int, int>> { { 10, 8 }, { 6, 6 }, { 2, 2 } }) {
        SCOPED_TRACE(speakers);
        auto engine = boundEngine<DolbyDigitalEngine>(speakers, 48000);
        EXPECT_EQ(engine->getChannelCount(), speakers);
        EXPECT_TRUE(engine->isSplit());
        EXPECT_EQ(engine->getSampleSize(), 4);
        FSharedHolder<AudioFile> file(new AudioFile());
        ASSERT_TRUE(engine->prepareFile(file.get()));
        std::int32_t stored = 0;
        EXPECT_TRUE(file->getIntAttribute("MaxChannel", stored));
        EXPECT_EQ(stored, cap);
        EXPECT_EQ(file->getObjectAttribute("DolbyAOp Attributes"), engine->getEncoder());
    }
}

// The stored bank and program come back into the encoder unless a modifier key is held.
TEST_F(CodedExportEnginePeerTest, AHeldModifierKeepsTheEncodersOwnBank) {
    auto engine = boundEngine<DolbyDigitalEngine>(2, 48000);
    ZspEffect* record = engine->getEncoder()->getRecord();
    record->setParameter(record, 0, 1.0f);
    engine->storeSettings(nullptr);
    record->setParameter(record, 0, 0.0f);
    heldModifiers = UController::shiftBit;
    engine->loadSettings(nullptr);
    EXPECT_EQ(record->getParameter(record, 0), 0.0f);
    heldModifiers = 0;
    engine->loadSettings(nullptr);
    EXPECT_EQ(record->getParameter(record, 0), 1.0f);
}

struct NamingCase {
    bool dts;
    bool wave;
    bool cpt;
    const char* chosen;
    const char* written;
};

TEST_F(CodedExportEnginePeerTest, TheOptionsNameTheCodedFile) {
    const NamingCase cases[] = {
        { false, false, false, "mix.ac3", "mix.ac3" }, { false, true, false, "mix.ac3", "mix.wav" },
        { true, false, false, "mix.dts", "mix.dts" },  { true, false, true, "mix.dts", "mix.cpt" },
        { true, true, true, "mix.dts", "mix.wav" },
    };
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string chosen = folder.file("case" + std::to_string(&c - cases) + "/" + c.chosen);
        std::filesystem::create_directories(std::filesystem::path(chosen).parent_path());
        FSharedHolder<CodedExportEngine> engine(c.dts ? static_cast<CodedExportEngine*>(new DTSEngine)
                                                      : new DolbyDigitalEngine);
        engine->setMaxChannels(2);
        ASSERT_TRUE(engine->initialize());
        engine->setSampleRate(48000);
        sendValue(*engine, CodedExportEngine::saveAsWaveTag, c.wave ? 1 : 0);
        sendValue(*engine, DTSEngine::cptTag, c.cpt ? 1 : 0);
        ASSERT_TRUE(exportTone(*engine, chosen));
        const auto written = std::filesystem::path(chosen).parent_path() / c.written;
        EXPECT_TRUE(std::filesystem::exists(written));
        EXPECT_EQ(std::filesystem::exists(chosen), std::string(c.chosen) == c.written);
        // The coded file is not imported.
        EXPECT_EQ(engine->getOutputPathCount(), 0);
    }
}

// An existing file keeps its contents until an export over it succeeded.
TEST_F(CodedExportEnginePeerTest, AnExistingFileIsReplacedOnlyBySuccess) {
    const std::string path = folder.file("mix.ac3");
    writeFile(path, "old");
    {
        auto failing = boundEngine<DolbyDigitalEngine>(2, 48000);
        ASSERT_TRUE(failing->openOutput(nativePath(path).get()));
        std::vector<float> block(1536, 0.1f);
        EXPECT_EQ(failing->writeSamples(0, 1536 * 4, block.data()), 0);
        failing->closeOutput();
        failing->finish();
    }
    EXPECT_EQ(contentsOf(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.getPath()), {}), 1);
    ASSERT_TRUE(exportTone(*boundEngine<DolbyDigitalEngine>(2, 48000), path));
    EXPECT_EQ(probe(path), "ac3,48000,2\n");
}

TEST_F(CodedExportEnginePeerTest, SixChannelsBecomeAnAc3FileFfmpegDecodes) {
    auto engine = boundEngine<DolbyDigitalEngine>(6, 48000);
    const std::string path = folder.file("six.ac3");
    ASSERT_TRUE(exportTone(*engine, path));
    EXPECT_EQ(probe(path), "ac3,48000,6\n");
    EXPECT_EQ(probe(path, "bit_rate"), "384000\n");
    // One second, coded in whole frames of 1536 samples.
    EXPECT_EQ(decodedFrames(path, 6), 32u * 1536u);
}

// The wave file holds what ffmpeg's IEC 61937 muxer makes of the raw export, under a
// header of 16-bit stereo at 48 kHz.
TEST_F(CodedExportEnginePeerTest, TheWaveExportHoldsTheBurstsOfTheRawExport) {
    const std::string raw = folder.file("raw.ac3");
    const std::string wave = folder.file("wave.ac3");
    ASSERT_TRUE(exportTone(*boundEngine<DolbyDigitalEngine>(2, 48000), raw));
    auto engine = boundEngine<DolbyDigitalEngine>(2, 44100);
    sendValue(*engine, CodedExportEngine::saveAsWaveTag, 1);
    ASSERT_TRUE(exportTone(*engine, wave));
    const std::string reference = folder.file("reference.spdif");
    testsupport::runCommand("ffmpeg -v error -y -i " + raw + " -c copy -f spdif " + reference + " 2>/dev/null");
    const std::string ours = contentsOf(folder.file("wave.wav"));
    EXPECT_EQ(chunkOf(ours, "fmt ").substr(0, 16), pcmFormat(2, 48000, 16));
    const std::string data = chunkOf(ours, "data");
    ASSERT_FALSE(data.empty());
    EXPECT_TRUE(data == contentsOf(reference));
}

TEST_F(CodedExportEnginePeerTest, TheDtsStreamIsReadAndDecodedByFfmpeg) {
    for (const auto& [speakers, layout] :
         std::vector<std::pair<int, std::string>> { { 2, "dts,48000,2\n" }, { 6, "dts,48000,6\n" } }) {
        SCOPED_TRACE(speakers);
        auto engine = boundEngine<DTSEngine>(speakers, 48000);
        const std::string path = folder.file("mix" + std::to_string(speakers) + ".dts");
        ASSERT_TRUE(exportTone(*engine, path));
        EXPECT_EQ(probe(path), layout);
        const std::string bytes = contentsOf(path);
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(bytes.substr(0, 4), std::string("\x7F\xFE\x80\x01", 4));
        // One second in frames of 512 samples, the last one padded.
        EXPECT_EQ(decodedFrames(path, speakers), 94u * 512u);
    }
}

// The header states 44.1 kHz; the stream inside is the one coded at 48 kHz.
TEST_F(CodedExportEnginePeerTest, AWaveFileCanStateTheCdRateOverA48kStream) {
    const std::string raw = folder.file("raw.dts");
    ASSERT_TRUE(exportTone(*boundEngine<DTSEngine>(2, 48000), raw));
    auto engine = boundEngine<DTSEngine>(2, 48000);
    sendValue(*engine, CodedExportEngine::saveAsWaveTag, 1);
    sendValue(*engine, DTSEngine::rate441Tag, 1);
    ASSERT_TRUE(exportTone(*engine, folder.file("cd.dts")));
    const std::string ours = contentsOf(folder.file("cd.wav"));
    EXPECT_EQ(chunkOf(ours, "fmt ").substr(0, 16), pcmFormat(2, 44100, 16));
    const std::string data = chunkOf(ours, "data");
    const std::string coded = contentsOf(raw);
    ASSERT_GE(data.size(), coded.size());
    EXPECT_TRUE(data.substr(0, coded.size()) == coded);
    EXPECT_LT(data.size() - coded.size(), 4u);
}

// Five channels give arrangement 9: a monitor file per channel of the decoded stream,
// named after the chosen file and handed to the export for import to tracks.
TEST_F(CodedExportEnginePeerTest, MonitorFilesFollowTheArrangement) {
    auto engine = boundEngine<DTSEngine>(6, 48000);
    sendValue(*engine, DTSEngine::monitorTag, 1);
    sendValue(*engine, DTSEngine::cptTag, 1);
    ASSERT_TRUE(exportTone(*engine, folder.file("Mix.dts")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("Mix.cpt")));
    EXPECT_TRUE(engine->importsToTrack());
    EXPECT_TRUE(engine->importsToPool());
    const char* names[] = { "C", "L", "R", "SL", "SR" };
    ASSERT_EQ(engine->getOutputPathCount(), 5);
    for (int c = 0; c < 5; ++c) {
        const std::string path = folder.file(std::string("Mix") + "Mon" + names[c] + ".wav");
        SCOPED_TRACE(path);
        EXPECT_STREQ(engine->getOutputPath(c)->fullPath().getChars(), path.c_str());
        EXPECT_EQ(probe(path, "codec_name,sample_rate,channels"), "pcm_s16le,48000,1\n");
        EXPECT_EQ(decodedFrames(path, 1), 94u * 512u);
    }
    // The left monitor holds the left channel's tone (440 Hz), not silence.
    const std::string stats =
        testsupport::runCommand("sox " + folder.file("MixMonL.wav") + " -n stat 2>&1 | grep 'RMS     amplitude'");
    EXPECT_NE(stats.find("0.1"), std::string::npos) << stats;
}

struct StandInCase {
    const char* arrangement;
    const char* monitorBytes;
    int files;
    std::int64_t framesPerFile;
};

// A stand-in encoder answers the arrangement and the monitor byte count: numbers outside
// the table make no files, and counts beyond the buffers are bounded by them.
TEST_F(CodedExportEnginePeerTest, TheEncodersMonitorAnswersAreBounded) {
    AFxPluginFolders::setBundled("");
    std::filesystem::copy_file(zsp::test::PluginFolder::fixturePath("FixedArrangementEncoder"),
                               plugins.plugins() + "TarvexDTSEncoder.so");
    deleteEffectManager();
    createEffectManager(nullptr);
    const StandInCase cases[] = {
        { "12", "4096", 0, 0 }, { "-1", "4096", 0, 0 }, { "2", "1000000000", 2, 34816 }, { "0", "-8", 1, 0 }
    };
    int round = 0;
    for (const StandInCase& c : cases) {
        SCOPED_TRACE(c.arrangement);
        testsupport::EnvironmentScope arrangement("ZSP_FIXED_ARRANGEMENT", c.arrangement);
        testsupport::EnvironmentScope bytes("ZSP_FIXED_MONITOR_BYTES", c.monitorBytes);
        const std::string folderName = folder.file("r" + std::to_string(round++));
        std::filesystem::create_directories(folderName);
        auto engine = boundEngine<DTSEngine>(2, 48000);
        sendValue(*engine, DTSEngine::monitorTag, 1);
        ASSERT_TRUE(engine->openOutput(nativePath(folderName + "/Mix.dts").get()));
        std::vector<float> block(1024, 0.0f);
        for (int ch = 0; ch < 2; ++ch) EXPECT_GE(engine->writeSamples(ch, 1024 * 4, block.data()), 0);
        engine->closeOutput();
        EXPECT_EQ(engine->getOutputPathCount(), c.files);
        for (int i = 0; i < engine->getOutputPathCount(); ++i) {
            auto monitor = audioFileAt(engine->getOutputPath(i)->fullPath().getChars());
            ASSERT_TRUE(monitor->isValid());
            EXPECT_EQ(monitor->getLength(), c.framesPerFile);
        }
        EXPECT_EQ(contentsOf(folderName + "/Mix.dts"), "DTS!");
    }
}

TEST(DTSFileHandlerTest, MonitorSamplesAreSettledBeforeConversion) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, std::int16_t> cases[] = { { nan, 0 },        { inf, 0 },      { -inf, 0 },
                                                     { 1.0f, 32767 },   { 2.0f, 32767 }, { -1.0f, -32767 },
                                                     { -1.5f, -32768 }, { 0.5f, 16384 }, { 0.0f, 0 } };
    for (const auto& [value, sample] : cases) EXPECT_EQ(DTSFileHandler::monitorSample(value), sample) << value;
}

TEST(DTSMonitorLayoutTest, NamesFollowTheArrangementNumber) {
    EXPECT_EQ(DTSMonitorLayout::channelCount(9), 5);
    EXPECT_STREQ(DTSMonitorLayout::channelName(9, 0), "C");
    EXPECT_STREQ(DTSMonitorLayout::channelName(9, 4), "SR");
    EXPECT_STREQ(DTSMonitorLayout::channelName(3, 1), "L-R");
    for (const int outside : { -1, 10, 12 }) EXPECT_EQ(DTSMonitorLayout::channelCount(outside), 0) << outside;
    EXPECT_EQ(DTSMonitorLayout::channelName(2, 2), nullptr);
}

// DTS files are written, never read: the handler opens none, not even one ffmpeg wrote.
TEST_F(CodedExportEnginePeerTest, ADtsFileIsNeverOpened) {
    const std::string path = folder.file("peer.dts");
    testsupport::runCommand("ffmpeg -v error -y -f lavfi -i sine=440:sample_rate=48000:duration=0.5 -ac 2 -c:a dca "
                            "-strict -2 " +
                            path + " 2>/dev/null");
    ASSERT_TRUE(std::filesystem::exists(path));
    auto audio = audioFileAt(path);
    EXPECT_NE(dynamic_cast<DTSFileHandler*>(audio->getHandler()), nullptr);
    EXPECT_FALSE(audio->isValid());
    EXPECT_FALSE(audio->getHandler()->open(AudioFileHandler::accessRead));
    EXPECT_EQ(audio->getHandler()->readFrames(1, nullptr), -1);
}

}  // namespace
