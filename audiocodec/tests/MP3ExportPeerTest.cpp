// The mixdown exported as an MP3 file through the program's export command, rendered
// offline on the step-mode Null driver from a project that records 24-bit samples: the
// file has the frames lame makes of as many samples, mpg123 decodes exactly the locator
// range from it and both sides carry the played signals.

#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AOperatorGraph.h"
#include "audiocodec/MP3FhEngine.h"
#include "collect/CmContainer.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/engine/MemorySource.h"
#include "zspinterfaces/PAudioExport.h"
#include "zspinterfaces/PAudioExportHost.h"
#include "zspinterfaces/tests/AudioExportTestSignals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

class Mp3ExportHost : public PAudioExportHost {
public:
    bool hasAudioToExport() const override { return true; }
    double leftLocator() const override { return 1.0; }
    double rightLocator() const override { return 2.0; }
    double projectSampleRate() const override { return projectRate; }
    double engineSampleRate() const override { return projectRate; }
    int masterChannelCount() const override { return 2; }
    int recordSampleBits() const override { return 24; }
    void alert(const std::string& text) override { alerts.push_back(text); }
    FNPath* choosePath(const char*, CmContainer* types, int, FNPath*, UView*) override {
        for (int i = 0; i < types->getCount(); ++i) {
            if (const auto* type = dynamic_cast<FFileType*>(types->at(i)))
                offered.emplace_back(type->getDescriptionText().getChars());
        }
        return new FNPath(chosen.c_str(), FNPath::fileKind);
    }

    std::string chosen;
    std::vector<std::string> alerts;
    std::vector<std::string> offered;
};

class MP3ExportPeerTest : public testing::Test {
protected:
    void SetUp() override {
        FInitializer::runInitializers();
        FDefaultPool::getGlobal()->clear();
        signal.start(environment);
        PAudioExportHost::install(&host);
    }
    void TearDown() override {
        PAudioExportHost::install(nullptr);
        signal.stop();
        FDefaultPool::getGlobal()->clear();
    }
    // Only the format is kept, as a first MP3 export leaves it: rate, channels and sample
    // size come from the project.
    static void keepFormat(const char* text) {
        FSharedHolder<MP3FhEngine> engine(new MP3FhEngine);
        engine->setSampleRate(projectRate);
        engine->setChannelCount(2);
        std::vector<std::string> formats;
        engine->listFormats(formats);
        for (int i = 0; i < static_cast<int>(formats.size()); ++i)
            if (formats[i] == text)
                FDefaultPool::getGlobal()
                    ->getSection(MP3FhEngine::defaultsSection, 0)
                    ->setInt(MP3FhEngine::formatKey, i);
    }
    std::string probe(const std::string& entries, const std::string& file) const {
        return runCommand("ffprobe -v error -count_frames -select_streams a:0 -show_entries stream=" + entries +
                          " -of csv=p=0 '" + file + "' 2>&1");
    }

    testsupport::TemporaryFolder folder;
    testsupport::EngineSession session { exportEngineOptions(2) };
    TwoOutputs environment;
    ExportSignalGraph signal { 3 };
    Mp3ExportHost host;
};

TEST_F(MP3ExportPeerTest, TheCommandWritesAnMp3FileOfTheLocatorRange) {
    keepFormat("128 kBit/s; 48.000 kHz; Stereo");
    const std::string file = folder.file("Mix.mp3");
    host.chosen = file;
    PAudioExport::exportAudioMixdown();
    EXPECT_TRUE(host.alerts.empty()) << (host.alerts.empty() ? "" : host.alerts.front());
    EXPECT_NE(std::find(host.offered.begin(), host.offered.end(), "MPEG Layer 3 File"), host.offered.end());
    EXPECT_THAT(probe("codec_name,sample_rate,channels,bit_rate", file), testing::StartsWith("mp3,48000,2,128000"));

    // lame's frames for as many samples at the same rate and bit rate.
    const std::string reference = folder.file("lame.mp3");
    runCommand("sox -n -r 48000 -c 2 -b 16 -e signed -t raw - synth 48000s sine 440 2>/dev/null | lame --quiet -r -s "
               "48 --bitwidth 16 --signed --little-endian -m j -b 128 - '" +
               reference + "' 2>/dev/null");
    const int lameFrames = std::atoi(probe("nb_read_frames", reference).c_str());
    ASSERT_GT(lameFrames, 0);
    EXPECT_EQ(std::atoi(probe("nb_read_frames", file).c_str()), lameFrames);
    EXPECT_EQ(runCommand("mpg123 -q -t '" + file + "' 2>&1; echo $?"), "0\n") << "decodes without a fault";

    // The header frame tells mpg123 the encoder's delay and padding: exactly one second.
    const std::string decoded = folder.file("decoded.wav");
    runCommand("mpg123 -q -w '" + decoded + "' '" + file + "' 2>&1");
    EXPECT_EQ(runCommand("soxi -s '" + decoded + "'"), "48000\n");
    // The played signals, 0.5 at most on the left and 0.25 on the right: 24-bit blocks
    // taken as 16-bit samples would be noise near full scale.
    const struct {
        int channel;
        double peak;
    } channels[] { { 1, 0.5 }, { 2, 0.25 } };
    for (const auto& c : channels) {
        const std::string peak = runCommand("sox '" + decoded + "' -n remix " + std::to_string(c.channel) +
                                            " stat 2>&1 | awk '/Maximum amplitude/ { print $3 }'");
        EXPECT_NEAR(std::stod(peak.empty() ? "0" : peak), c.peak, 0.03) << "channel " << c.channel;
    }
}

}  // namespace
