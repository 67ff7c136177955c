#include "codedaudio/AC3FileHandler.h"

#include "audiofile/AudioFile.h"
#include "audiofile/AudioFileHandlerRegistry.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "codedaudio/GuiThreadCall.h"
#include "collect/CmString.h"
#include "collect/CmText.h"
#include "collect/FMessenger.h"
#include "media/PImportSource.h"
#include "mixerwindows/ZSPFXTypeMenu.h"
#include "mixerwindows/ZSPPluginMenu.h"
#include "testsupport/RunCommand.h"
#include "zspinterfaces/AFxPluginFolders.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/tests/PluginTestSupport.h"
#include "zspmixer/ZSPSpeakerArrangement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Samples = std::vector<std::int16_t>;

// What the alerts of the handler asked, and the button each answer presses.
struct AskedQuestions {
    std::mutex lock;
    std::vector<std::string> texts;
    std::vector<bool> onGuiThread;
    int answer { 0 };
};

AskedQuestions asked;

int recordQuestion(const char* text, const char*, const char*) {
    std::lock_guard<std::mutex> hold(asked.lock);
    asked.texts.emplace_back(text);
    asked.onGuiThread.push_back(GuiThreadCall::onGuiThread());
    return asked.answer;
}

Samples samplesOf(const std::string& bytes) {
    Samples samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

class AC3FileHandlerPeerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { registerAudioHandlers(); }

    void SetUp() override {
        // A manager the start-up hooks made has looked before the bundled folder was set.
        deleteEffectManager();
        createEffectManager(nullptr);
        ASSERT_GE(manager.index(AC3FileHandler::decoderName), 0);
        GuiThreadCall::setPresenter(&recordQuestion);
        std::lock_guard<std::mutex> hold(asked.lock);
        asked.texts.clear();
        asked.onGuiThread.clear();
        asked.answer = 0;
    }

    void TearDown() override { GuiThreadCall::setPresenter(nullptr); }

    std::string encode(const std::string& name, const std::string& input, const std::string& options) {
        const std::string path = folder.file(name);
        testsupport::runCommand("ffmpeg -loglevel error -y -f lavfi -i \"" + input + "\" " + options + " -c:a ac3 " +
                                path + " 2>/dev/null");
        return path;
    }

    std::string tone(const std::string& name, int rate, const std::string& options = "-ac 2 -b:a 192k") {
        return encode(name, "sine=frequency=440:sample_rate=" + std::to_string(rate) + ":duration=1", options);
    }

    static Samples peerDecode(const std::string& path) {
        return samplesOf(testsupport::runCommand("ffmpeg -loglevel error -i " + path + " -f s16le - 2>/dev/null"));
    }

    // Every sample the handler decodes, read in pieces of 1000 frames.
    static Samples readAll(AudioFile* audio, std::int64_t* lastAnswer = nullptr) {
        auto* handler = dynamic_cast<AC3FileHandler*>(audio->getHandler());
        if (!audio->isValid() || handler == nullptr || !handler->open(AudioFileHandler::accessRead)) return {};
        const int channels = audio->getChannelCount();
        Samples all;
        Samples block(1000 * static_cast<std::size_t>(channels));
        std::int64_t got = 0;
        while ((got = handler->readFrames(1000, block.data())) > 0)
            all.insert(all.end(), block.begin(), block.begin() + got * channels);
        if (lastAnswer != nullptr) *lastAnswer = got;
        handler->close();
        return all;
    }

    static int largestDifference(const Samples& ours, const Samples& theirs) {
        if (ours.size() != theirs.size()) return 1 << 20;
        int largest = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) largest = std::max(largest, std::abs(ours[i] - theirs[i]));
        return largest;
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

TEST_F(AC3FileHandlerPeerTest, DecodesWithinAStepOfTheReferenceDecoder) {
    for (const int rate : { 32000, 44100, 48000 }) {
        SCOPED_TRACE(rate);
        const std::string path = tone("rate" + std::to_string(rate) + ".ac3", rate);
        auto audio = audioFileAt(path);
        ASSERT_TRUE(audio->isValid());
        EXPECT_TRUE(audio->hasStatus(AudioFile::codedData));
        EXPECT_EQ(audio->getSampleRate(), static_cast<float>(rate));
        EXPECT_EQ(audio->getChannelCount(), 2);
        EXPECT_EQ(audio->getBitsPerSample(), 16);
        EXPECT_FLOAT_EQ(audio->getBitRate(), 192000.0f);
        const Samples reference = peerDecode(path);
        ASSERT_GT(reference.size(), 0u);
        EXPECT_LE(largestDifference(readAll(audio.get()), reference), 1);
    }
    EXPECT_TRUE(asked.texts.empty());
}

// The decoder is a plug-in the handler loads by name: no slot of the mixer offers it.
TEST_F(AC3FileHandlerPeerTest, NoEffectMenuOffersTheDecoder) {
    std::vector<ZSPPluginMenu::Entry> entries;
    bool preloadShells = false;
    ASSERT_TRUE(ZSPFXTypeMenu::collectPlugins(entries, preloadShells));
    const auto decoder = std::find_if(entries.begin(), entries.end(), [](const ZSPPluginMenu::Entry& entry) {
        return entry.name == AC3FileHandler::decoderName;
    });
    ASSERT_NE(decoder, entries.end());
    EXPECT_TRUE(decoder->hasInfo);
    for (const int slot : { ZSPPluginMenu::sendSlot, ZSPPluginMenu::masterSlot, ZSPPluginMenu::insertSlot,
                            ZSPPluginMenu::instrumentSlot })
        EXPECT_FALSE(ZSPPluginMenu::offers(*decoder, slot, preloadShells)) << slot;
}

// The import road: the pool's import source reads the file through its handler and
// writes a WAVE file holding the reference decoder's samples within a step.
TEST_F(AC3FileHandlerPeerTest, ImportConvertsThroughTheDecoder) {
    const std::string path = tone("import.ac3", 48000);
    PImportSource source;
    ASSERT_TRUE(source.open(nativePath(path).get()));
    EXPECT_TRUE(source.isCoded());
    EXPECT_EQ(source.getChannelCount(), 2);
    const std::string converted = folder.file("import.wav");
    AudioFile* target = source.createTarget(nativePath(converted).get(), 48000.0f, 16, 2);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(source.copyInto(target, nullptr), PImportSource::Result::done);
    target->close();
    target->release();
    const Samples ours = samplesOf(testsupport::runCommand("sox '" + converted + "' -t raw - 2>/dev/null"));
    EXPECT_LE(largestDifference(ours, peerDecode(path)), 1);
}

// ffmpeg's 5.1 comes out as FL FR FC LFE SL SR; ours as L C R Ls Rs LFE.
TEST_F(AC3FileHandlerPeerTest, SixChannelsComeInTheirCodingOrder) {
    const std::string path =
        encode("six.ac3",
               "aevalsrc=0.5*sin(2*PI*200*t)|0.4*sin(2*PI*300*t)|0.3*sin(2*PI*400*t)|"
               "0.2*sin(2*PI*60*t)|0.3*sin(2*PI*500*t)|0.4*sin(2*PI*700*t):s=48000:d=1:c=5.1(side)",
               "-b:a 448k");
    auto audio = audioFileAt(path);
    ASSERT_TRUE(audio->isValid());
    ASSERT_EQ(audio->getChannelCount(), 6);
    const char* names[] = { "L", "C", "R", "Ls", "Rs", "LFE" };
    for (int c = 0; c < 6; ++c) {
        CmText text;
        ASSERT_TRUE(audio->getChannelSuffix(c, text));
        EXPECT_STREQ(text.getChars(), names[c]);
    }
    CmText beyond;
    EXPECT_FALSE(audio->getChannelSuffix(8, beyond));
    const Samples ours = readAll(audio.get());
    const Samples theirs = peerDecode(path);
    ASSERT_EQ(ours.size(), theirs.size());
    const int peerChannelOf[6] = { 0, 2, 1, 4, 5, 3 };
    Samples reordered(theirs.size());
    for (std::size_t f = 0; f < theirs.size() / 6; ++f)
        for (int c = 0; c < 6; ++c) reordered[f * 6 + c] = theirs[f * 6 + peerChannelOf[c]];
    EXPECT_LE(largestDifference(ours, reordered), 1);
}

bool waveSpeakerOrder(std::vector<std::uint32_t>& bits) {
    using Arrangement = ZSPSpeakerArrangement;
    bits = { Arrangement::frontLeft,    Arrangement::frontRight, Arrangement::frontCenter,
             Arrangement::lowFrequency, Arrangement::sideLeft,   Arrangement::sideRight };
    return true;
}

// Laid out for speakers in the WAVE order, the channels come as ffmpeg gives them.
TEST_F(AC3FileHandlerPeerTest, SixChannelsFollowTheOutputSpeakers) {
    const std::string path =
        encode("arranged.ac3",
               "aevalsrc=0.5*sin(2*PI*200*t)|0.4*sin(2*PI*300*t)|0.3*sin(2*PI*400*t)|"
               "0.2*sin(2*PI*60*t)|0.3*sin(2*PI*500*t)|0.4*sin(2*PI*700*t):s=48000:d=1:c=5.1(side)",
               "-b:a 448k");
    AC3FileHandler::setArrangementSource(&waveSpeakerOrder);
    auto audio = audioFileAt(path);
    const bool valid = audio->isValid();
    AC3FileHandler::setArrangementSource(nullptr);
    ASSERT_TRUE(valid);
    const char* names[] = { "L", "R", "C", "LFE", "Ls", "Rs" };
    for (int c = 0; c < 6; ++c) {
        CmText text;
        ASSERT_TRUE(audio->getChannelSuffix(c, text));
        EXPECT_STREQ(text.getChars(), names[c]);
    }
    EXPECT_LE(largestDifference(readAll(audio.get()), peerDecode(path)), 1);
}

// A byte-swapped copy and a copy with a time-stamp header before every frame decode as
// the plain file does.
TEST_F(AC3FileHandlerPeerTest, SwappedAndTimeStampedFilesDecodeAsThePlainOne) {
    const std::string plain = tone("plain.ac3", 48000);
    const std::string swapped = folder.file("swapped.ac3");
    testsupport::runCommand("dd if=" + plain + " of=" + swapped + " conv=swab 2>/dev/null");
    const std::string frames = contentsOf(plain);
    const std::string stampHeader("\x01\x10\x00\x01\x00\x02\x00\x03\x00\x04\x00\x00\x00\x0C\x00\x00", 16);
    std::string stampedBytes;
    for (std::size_t at = 0; at < frames.size(); at += 768) stampedBytes += stampHeader + frames.substr(at, 768);
    const std::string stamped = folder.file("stamped.ac3");
    writeFile(stamped, stampedBytes);

    auto plainAudio = audioFileAt(plain);
    const Samples expected = readAll(plainAudio.get());
    ASSERT_GT(expected.size(), 0u);
    for (const std::string& path : { swapped, stamped }) {
        SCOPED_TRACE(path);
        auto audio = audioFileAt(path);
        ASSERT_TRUE(audio->isValid());
        EXPECT_EQ(readAll(audio.get()), expected);
    }
    auto stampedAudio = audioFileAt(stamped);
    ASSERT_TRUE(stampedAudio->isValid());
    double origin = 0.0;
    ASSERT_TRUE(stampedAudio->getDoubleAttribute("Origin Time Attribute", origin));
    EXPECT_DOUBLE_EQ(origin, 3723.0 + 4.0 / 25.0);
    auto* info = dynamic_cast<CmString*>(stampedAudio->getObjectAttribute("Info String Attribute"));
    ASSERT_NE(info, nullptr);
    EXPECT_NE(std::string(info->getChars()).find("Start of Frame: 01:02:03:04:00"), std::string::npos);
    auto swappedAudio = audioFileAt(swapped);
    info = dynamic_cast<CmString*>(swappedAudio->getObjectAttribute("Info String Attribute"));
    ASSERT_NE(info, nullptr);
    EXPECT_NE(std::string(info->getChars()).find("Type:  Intel (0x77)"), std::string::npos);
}

// Under 4096 bytes the content test cannot look: the file is read when its type says AC-3.
TEST_F(AC3FileHandlerPeerTest, ShortFilesAreReadByTheirType) {
    const std::string frames = contentsOf(tone("long.ac3", 48000)).substr(0, 2 * 768);
    const std::string typed = folder.file("short.ac3");
    const std::string untyped = folder.file("short.bin");
    const std::string longUntyped = folder.file("long.bin");
    writeFile(typed, frames);
    writeFile(untyped, frames);
    std::filesystem::copy_file(folder.file("long.ac3"), longUntyped);
    EXPECT_FALSE(AC3FileHandler::probeAC3File(nativePath(untyped).get()));
    EXPECT_FALSE(audioFileAt(untyped)->isValid());
    EXPECT_TRUE(AC3FileHandler::probeAC3File(nativePath(longUntyped).get()));
    EXPECT_TRUE(audioFileAt(longUntyped)->isValid());
    auto audio = audioFileAt(typed);
    ASSERT_TRUE(audio->isValid());
    EXPECT_EQ(readAll(audio.get()).size(), 2u * 1536u * 2u);
}

TEST_F(AC3FileHandlerPeerTest, WithoutTheDecoderEveryReadAlerts) {
    AFxPluginFolders::setBundled(folder.file("empty"));
    deleteEffectManager();
    createEffectManager(nullptr);
    auto audio = audioFileAt(tone("nodecoder.ac3", 48000));
    ASSERT_TRUE(audio->isValid());
    auto* handler = dynamic_cast<AC3FileHandler*>(audio->getHandler());
    ASSERT_TRUE(handler->open(AudioFileHandler::accessRead));
    Samples block(2000);
    EXPECT_EQ(handler->readFrames(1000, block.data()), -1);
    EXPECT_EQ(handler->readFrames(1000, block.data()), -1);
    handler->close();
    const std::string missing = "In order to read a Dolby Digital file you need the TarvexDolbyDigitalDecoder plug-in!";
    EXPECT_EQ(asked.texts, std::vector<std::string>({ missing, missing }));
}

// The third frame's sync word is broken: the user is asked once; "Continue" goes on with
// the next frame, "Cancel" ends the read.
TEST_F(AC3FileHandlerPeerTest, DamagedFrameAsksWhetherToGoOn) {
    std::string frames = contentsOf(tone("whole.ac3", 48000));
    frames[2 * 768] = 0x00;
    frames[2 * 768 + 1] = 0x00;
    const std::string damaged = folder.file("damaged.ac3");
    writeFile(damaged, frames);
    const std::size_t frameCount = frames.size() / 768;
    const std::string question =
        "The Dolby frame 3 could not be decoded!\nDo you wish to ignore this frame and continue importing?";

    asked.answer = 1;
    auto audio = audioFileAt(damaged);
    const Samples kept = readAll(audio.get());
    EXPECT_EQ(kept.size(), (frameCount - 1) * 1536u * 2u);
    EXPECT_EQ(asked.texts, std::vector<std::string>({ question }));

    asked.texts.clear();
    asked.answer = 2;
    std::int64_t last = 0;
    const Samples cancelled = readAll(audioFileAt(damaged).get(), &last);
    EXPECT_EQ(last, -1);
    EXPECT_EQ(asked.texts, std::vector<std::string>({ question }));
}

// An import thread's question is answered on the user-interface thread.
TEST_F(AC3FileHandlerPeerTest, ImportThreadAsksOnTheGuiThread) {
    std::string frames = contentsOf(tone("threaded.ac3", 48000));
    frames[768] = 0x00;
    frames[769] = 0x00;
    const std::string damaged = folder.file("threaded-damaged.ac3");
    writeFile(damaged, frames);
    asked.answer = 1;
    auto audio = audioFileAt(damaged);
    ASSERT_TRUE(audio->isValid());
    std::atomic<bool> done { false };
    Samples got;
    std::thread importer([&] {
        got = readAll(audio.get());
        done = true;
    });
    while (!done) FMessenger::getGlobal()->dispatch();
    importer.join();
    EXPECT_FALSE(got.empty());
    ASSERT_EQ(asked.onGuiThread.size(), 1u);
    EXPECT_TRUE(asked.onGuiThread[0]);
}

TEST(AC3FileHandlerTest, DecodedFloatsBecomeSixteenBitSamples) {
    struct SampleCase {
        float value;
        std::int16_t sample;
    };
    const SampleCase cases[] = {
        { 0.0f, 0 },
        { 0.5f, 16384 },
        { -0.5f, -16384 },
        { 1.0f, 32767 },
        { -1.0f, -32767 },
        { 1.5f, 32767 },
        { -1.5f, -32768 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { std::numeric_limits<float>::infinity(), 32767 },
        { -std::numeric_limits<float>::infinity(), -32768 },
    };
    for (const SampleCase& c : cases) EXPECT_EQ(AC3FileHandler::sampleOf(c.value), c.sample) << c.value;
}

TEST(AC3FileHandlerTest, ChannelsFollowTheSpeakerArrangement) {
    using Arrangement = ZSPSpeakerArrangement;
    const std::vector<std::uint32_t> waveOrder = { Arrangement::frontLeft,   Arrangement::frontRight,
                                                   Arrangement::frontCenter, Arrangement::lowFrequency,
                                                   Arrangement::backLeft,    Arrangement::backRight };
    struct MapCase {
        int acmod;
        bool lfeon;
        std::vector<std::uint32_t> speakers;
        std::vector<std::int16_t> map;
    };
    const MapCase cases[] = {
        { 7, true, waveOrder, { 0, 2, 1, 5, 3, 4 } },
        { 6, false, waveOrder, { 0, 1, 2, 3 } },
        { 5,
          false,
          { Arrangement::frontLeft, Arrangement::frontRight, Arrangement::frontCenter, Arrangement::backCenter },
          { 0, 2, 1, 3 } },
        { 3, false, { Arrangement::frontRight, Arrangement::frontLeft, Arrangement::frontCenter }, { 2, 0, 1 } },
        // Too few speakers, or a single channel: the decoder's order stays.
        { 7, true, { Arrangement::frontLeft, Arrangement::frontRight }, { 0, 1, 2, 3, 4, 5 } },
        { 1, false, waveOrder, { 0 } },
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.acmod);
        const auto map = AC3FileHandler::mapChannels(c.acmod, c.lfeon, c.speakers);
        EXPECT_EQ(std::vector<std::int16_t>(map.begin(), map.begin() + static_cast<long>(c.map.size())), c.map);
    }
}

}  // namespace
