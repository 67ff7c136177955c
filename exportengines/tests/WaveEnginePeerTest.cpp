// The WAVE export engines write files as readers nobody here wrote see them: the format
// chunk as python3's struct unpacks it, sndfile-info's and ffprobe's reports.

#include "audiofile/tests/AudioTestSupport.h"
#include "exportengines/WaveBroadcastEngine.h"
#include "exportengines/WaveEngine.h"
#include "storage/FDefaultPool.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

// The format chunk's fields, as "tag channels rate bits [cbSize validBits mask subTag]".
constexpr const char* formatScript { "import struct,sys\n"
                                     "d=open(sys.argv[1],'rb').read()\n"
                                     "i=12\n"
                                     "while i<len(d):\n"
                                     " n,s=d[i:i+4],struct.unpack('<I',d[i+4:i+8])[0]\n"
                                     " if n==b'fmt ':\n"
                                     "  t,c,r,a,b,w=struct.unpack('<HHIIHH',d[i+8:i+24])\n"
                                     "  x=[t,c,r,w]\n"
                                     "  if s>=40: x+=list(struct.unpack('<HHIH',d[i+24:i+34]))\n"
                                     "  print(*x)\n"
                                     " i+=8+s+(s&1)\n" };

class WaveEnginePeerTest : public testing::Test {
protected:
    void SetUp() override {
        registerAudioHandlers();
        FDefaultPool::getGlobal()->clear();
    }
    void TearDown() override { FDefaultPool::getGlobal()->clear(); }

    std::string formatOf(const std::string& name) const {
        const std::string script = folder.file("format.py");
        writeFile(script, formatScript);
        std::string line = runCommand("python3 " + script + " '" + folder.file(name) + "'");
        while (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }
    // Opens the engine on the name, writes the bytes to file 0 and closes it.
    static bool exportTo(CommonEngine& engine, const std::string& path, const std::vector<std::uint8_t>& bytes) {
        auto target = nativePath(path);
        if (!engine.openOutput(target.get())) return false;
        const int written = engine.writeSamples(0, static_cast<int>(bytes.size()), bytes.data());
        engine.closeOutput();
        return written == static_cast<int>(bytes.size()) && engine.commitOutput();
    }
    static void setFormat(CoderEngine& engine, int channels, int bytes, bool split) {
        engine.setChannelCount(channels);
        engine.setSampleSize(bytes);
        engine.setSplit(split);
        engine.setSampleRate(48000);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> list;
        for (const auto& entry : std::filesystem::directory_iterator(folder.getPath()))
            list.push_back(entry.path().filename().string());
        std::sort(list.begin(), list.end());
        return list;
    }

    TemporaryFolder folder;
};

}  // namespace

TEST_F(WaveEnginePeerTest, SplitExportsWriteOneMonoFilePerChannel) {
    struct Case {
        int channels;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases {
        { 2, { "MixL.wav", "MixR.wav" } },
        { 6, { "Mix1.wav", "Mix2.wav", "Mix3.wav", "Mix4.wav", "Mix5.wav", "Mix6.wav" } },
    };
    for (const Case& c : cases) {
        TemporaryFolder place;
        WaveEngine engine;
        setFormat(engine, c.channels, 2, true);
        auto target = nativePath(place.file("Mix.wav"));
        ASSERT_TRUE(engine.openOutput(target.get()));
        ASSERT_EQ(engine.getOutputPathCount(), c.channels);
        const std::int16_t block[4] { 1, 2, 3, 4 };
        for (int n = 0; n < c.channels; ++n) EXPECT_EQ(engine.writeSamples(n, 8, block), 8);
        EXPECT_EQ(engine.writeSamples(c.channels, 8, block), -1) << "no such file";
        engine.closeOutput();
        EXPECT_EQ(engine.writeSamples(0, 8, block), -1) << "closed";
        for (int n = 0; n < c.channels; ++n) {
            EXPECT_EQ(engine.getOutputPath(n)->getNameText(), c.files[n].c_str());
            EXPECT_EQ(runCommand("soxi -c '" + place.file(c.files[n]) + "'"), "1\n");
            EXPECT_EQ(runCommand("soxi -s '" + place.file(c.files[n]) + "'"), "4\n");
        }
        EXPECT_EQ(engine.getBytesWritten(), 8 * c.channels);
    }
}

TEST_F(WaveEnginePeerTest, ASplitNameInUseIsMadeUnique) {
    writeFile(folder.file("MixL.wav"), "taken");
    WaveEngine engine;
    setFormat(engine, 2, 2, true);
    auto target = nativePath(folder.file("Mix.wav"));
    ASSERT_TRUE(engine.openOutput(target.get()));
    engine.closeOutput();
    EXPECT_NE(engine.getOutputPath(0)->getNameText(), "MixL.wav");
    EXPECT_EQ(contentsOf(folder.file("MixL.wav")), "taken");
}

TEST_F(WaveEnginePeerTest, SixChannelsInterleavedAreExtensibleWithTheirMask) {
    struct Case {
        int bytes;
        std::uint32_t mask;  // 0: never mapped
        const char* format;
    };
    const Case cases[] {
        { 3, 0, "65534 6 48000 24 22 24 3 1" },
        { 3, 0x3F, "65534 6 48000 24 22 24 63 1" },
        { 2, 0x60F, "65534 6 48000 16 22 16 1551 1" },
        // The WAVE writer gives every 32-bit file the float tag.
        { 4, 0x3F, "3 6 48000 32" },
    };
    for (const Case& c : cases) {
        WaveEngine engine;
        setFormat(engine, 6, c.bytes, false);
        if (c.mask != 0) engine.setChannelMapping(c.mask, nullptr, 0);
        std::vector<std::uint8_t> frames(static_cast<std::size_t>(6 * c.bytes * 10), 0);
        ASSERT_TRUE(exportTo(engine, folder.file("six.wav"), frames));
        EXPECT_EQ(formatOf("six.wav"), c.format) << c.bytes << " bytes";
        const std::string info = runCommand("sndfile-info '" + folder.file("six.wav") + "' 2>&1");
        EXPECT_NE(info.find("Channels      : 6"), std::string::npos) << info;
        EXPECT_NE(info.find("Frames      : 10"), std::string::npos) << info;
    }
}

TEST_F(WaveEnginePeerTest, FloatStereoAndSplitFloatFilesCarryTheFloatTag) {
    WaveEngine stereo;
    setFormat(stereo, 2, 4, false);
    ASSERT_TRUE(exportTo(stereo, folder.file("float.wav"), std::vector<std::uint8_t>(32, 0)));
    EXPECT_EQ(formatOf("float.wav"), "3 2 48000 32");
    WaveEngine split;
    setFormat(split, 2, 4, true);
    ASSERT_TRUE(exportTo(split, folder.file("f.wav"), std::vector<std::uint8_t>(32, 0)));
    EXPECT_EQ(formatOf("fL.wav"), "3 1 48000 32");
    EXPECT_EQ(formatOf("fR.wav"), "3 1 48000 32");
}

TEST_F(WaveEnginePeerTest, TheChannelOrderRearrangesEachFrame) {
    WaveEngine engine;
    setFormat(engine, 3, 2, false);
    const int order[3] { 0, 2, 1 };
    engine.setChannelMapping(0x7, order, 3);
    const std::vector<std::int16_t> frames { 1, 2, 3, 10, 20, 30 };
    std::vector<std::uint8_t> bytes(frames.size() * 2);
    std::memcpy(bytes.data(), frames.data(), bytes.size());
    ASSERT_TRUE(exportTo(engine, folder.file("order.wav"), bytes));
    const std::string raw = runCommand("sox '" + folder.file("order.wav") + "' -t raw -");
    ASSERT_EQ(raw.size(), 12u);
    std::vector<std::int16_t> written(6);
    std::memcpy(written.data(), raw.data(), 12);
    EXPECT_EQ(written, (std::vector<std::int16_t> { 1, 3, 2, 10, 30, 20 }));
}

TEST_F(WaveEnginePeerTest, EightBitWaveIsUnsigned) {
    WaveEngine engine;
    setFormat(engine, 1, 1, false);
    auto target = nativePath(folder.file("eight.wav"));
    ASSERT_TRUE(engine.openOutput(target.get()));
    EXPECT_TRUE(engine.isUnsignedEightBit());
    engine.closeOutput();
    EXPECT_NE(runCommand("soxi -e '" + folder.file("eight.wav") + "'").find("Unsigned"), std::string::npos);
    WaveEngine sixteen;
    setFormat(sixteen, 1, 2, false);
    target = nativePath(folder.file("sixteen.wav"));
    ASSERT_TRUE(sixteen.openOutput(target.get()));
    EXPECT_FALSE(sixteen.isUnsignedEightBit());
    sixteen.closeOutput();
}

TEST_F(WaveEnginePeerTest, ABroadcastExportCarriesItsStartAsTimeReference) {
    WaveBroadcastEngine engine;
    setFormat(engine, 2, 3, false);
    engine.takeTimecode(90000.0);
    engine.setDescription("Final mix");
    ASSERT_TRUE(exportTo(engine, folder.file("bwf.wav"), std::vector<std::uint8_t>(60, 0)));
    const std::string probe =
        runCommand("ffprobe -v error -show_entries format_tags=time_reference,comment -of default=nw=1 '" +
                   folder.file("bwf.wav") + "'");
    // An hour at the project's rate (44100 Hz without a project).
    EXPECT_NE(probe.find("time_reference=158760000"), std::string::npos) << probe;
    EXPECT_NE(probe.find("comment=Final mix"), std::string::npos) << probe;
}

TEST_F(WaveEnginePeerTest, AnExportOverAFileReplacesItOnlyWhenItSucceeds) {
    const std::string path = folder.file("Mix.wav");
    writeFile(path, "the old mix");
    {
        WaveEngine failing;
        setFormat(failing, 2, 2, false);
        auto target = nativePath(path);
        ASSERT_TRUE(failing.openOutput(target.get()));
        EXPECT_EQ(failing.writeSamples(0, 8, "abcdefgh"), 8);
        failing.closeOutput();
        // A failed export deletes what the engine wrote, never the old file.
        ASSERT_TRUE(std::filesystem::remove(failing.getOutputPath(0)->fullPath().getChars()));
    }
    EXPECT_EQ(contentsOf(path), "the old mix");
    EXPECT_EQ(names(), (std::vector<std::string> { "Mix.wav" }));
    WaveEngine engine;
    setFormat(engine, 2, 2, false);
    ASSERT_TRUE(exportTo(engine, path, std::vector<std::uint8_t>(16, 0)));
    EXPECT_EQ(runCommand("soxi -s '" + path + "'"), "4\n");
    EXPECT_EQ(engine.getOutputPath(0)->fullPath(), path.c_str());
    EXPECT_EQ(names(), (std::vector<std::string> { "Mix.wav" }));
}
