// The active project's clock reaches audio files: a Broadcast Wave take of a project
// stamps its origin in samples at the project's rate, as sndfile-info reads the file, and
// info texts show origins in the project's display format.

#include "audiofile/AudioAttribute.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioProjectClock.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/CmText.h"
#include "collect/FDependencies.h"
#include "collect/FSharedHolder.h"
#include "devices/PAudioDevice.h"
#include "devices/PStudio.h"
#include "engine/MProject.h"
#include "project/PArrangeSetup.h"
#include "project/PArrangement.h"
#include "project/PProjectClock.h"
#include "project/PProjectInteraction.h"
#include "storage/FDefaultPool.h"
#include "storage/FNFileSystem.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "transport/TGTransport.h"
#include "transport/TTimeDomain.h"
#include "zspmixer/ZSPRecordFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// Answers every question with its first button.
class QuietProjectInteraction : public PProjectInteraction {
public:
    int ask(const char*, const char*, const char*, const char*) override { return 1; }
    FNPath* chooseProjectFolder() override { return nullptr; }
    FNPath* chooseFileToOpen(const char*, const FFileType*, FNPath*) override { return nullptr; }
    bool chooseTemplate(FNPath*&) override { return false; }
    bool askName(const char*, const char*, CmText&) override { return false; }
    void beginProgress(const char*, const char*, long long) override { }
    void setProgress(long long) override { }
    void endProgress() override { }
};

// An audio device that takes whatever rate a project asks for.
class AnyRateAudioDevice : public PAudioDevice {
public:
    AnyRateAudioDevice() : PAudioDevice("Audio", 2) { }
};

class ProjectClockTest : public testing::Test {
protected:
    void SetUp() override {
        FDefaultPool::getGlobal()->clear();
        registerAudioHandlers();
        previous = PProjectInteraction::install(&user);
        device = new AnyRateAudioDevice;
        studio->addDevice(device, 0);
        device->release();
    }
    void TearDown() override {
        FDependencies::getGlobal()->flushDeferred(nullptr);
        studio->removeDevice(device);
        PProjectInteraction::install(previous);
    }

    // A take as the recorder leaves it: the record file's header, the samples the engine
    // wrote behind it, the header brought up to them, and the take's origin stamped last.
    std::string recordTake(const std::string& name, double rate, double originSeconds) {
        const std::string path = folder.file(name);
        const std::int64_t offset =
            ZSPRecordFile::writeHeader(path.c_str(), PAudioDevice::broadcastWaveFile, rate, 24, 2);
        EXPECT_GT(offset, 0);
        {
            std::ofstream samples(path, std::ios::binary | std::ios::app);
            const std::vector<char> silence(4800 * 6, 0);
            samples.write(silence.data(), static_cast<std::streamsize>(silence.size()));
        }
        EXPECT_TRUE(ZSPRecordFile::finish(path.c_str()));
        FSharedHolder<AudioFile> take(audioFileAt(path));
        EXPECT_TRUE(take->open(AudioStream::openReadWrite));
        take->setDoubleAttribute(AudioAttribute::originTimeName, originSeconds);
        EXPECT_TRUE(take->flushHeader(true));
        take->close();
        return path;
    }

    // The time reference sndfile-info reads from the file's bext chunk, or -1.
    static long long timeReferenceOf(const std::string& path) {
        const std::string info = testsupport::runCommand("sndfile-info --broadcast '" + path + "' 2>&1");
        std::smatch found;
        if (!std::regex_search(info, found, std::regex("Time ref\\s*:\\s*0x([0-9a-fA-F]+)"))) return -1;
        return std::stoll(found[1].str(), nullptr, 16);
    }

    testsupport::TemporaryFolder folder;
    QuietProjectInteraction user;
    PProjectInteraction* previous { nullptr };
    FNFileSystem files;
    FSharedHolder<PStudio> studio { new PStudio };
    FSharedHolder<MProject> list { new MProject };
    TGTransport transport;
    AnyRateAudioDevice* device { nullptr };
};

// The tests that read files back with sndfile-info.
using ProjectClockPeer = ProjectClockTest;

TEST_F(ProjectClockPeer, ABroadcastWaveTakeCountsItsOriginAtTheProjectsRate) {
    const struct {
        float projectRate;
        double originSeconds;
        long long timeReference;
    } cases[] = { { 48000.0f, 2.5, 120000 }, { 96000.0f, 1.25, 120000 }, { 44100.0f, 3.0, 132300 } };
    for (const auto& c : cases) {
        FSharedHolder<PArrangement> document(new PArrangement(nullptr));
        document->getSetup()->sampleRate = c.projectRate;
        ASSERT_TRUE(document->applySetup(true));
        EXPECT_EQ(AudioProjectClock::current().getSampleRate(), c.projectRate);
        const std::string take = recordTake("take-" + std::to_string(static_cast<int>(c.projectRate)) + ".wav",
                                            c.projectRate, c.originSeconds);
        EXPECT_EQ(timeReferenceOf(take), c.timeReference) << "at " << c.projectRate << " Hz";
    }
}

// Info texts show a take's origin in the project's display format.
TEST_F(ProjectClockTest, OriginTimesShowInTheProjectsDisplayFormat) {
    const struct {
        std::int32_t displayFormat;
        const char* text;
    } cases[] = { { TTimeDomain::samples, "178728000" },
                  { TTimeDomain::seconds, "01:02:03.500" },
                  { TTimeDomain::frames25, "01:02:03:12" } };
    FSharedHolder<PArrangement> document(new PArrangement(nullptr));
    document->getSetup()->sampleRate = 48000.0f;
    for (const auto& c : cases) {
        document->getSetup()->displayFormat = c.displayFormat;
        ASSERT_TRUE(document->applySetup(true));
        CmText text;
        AudioProjectClock::current().formatTime(3723.5, text);
        EXPECT_STREQ(text.getChars(), c.text) << "format " << c.displayFormat;
    }
}

TEST_F(ProjectClockTest, ClosingTheProjectGivesTheDefaultClockBack) {
    {
        FSharedHolder<PArrangement> document(new PArrangement(nullptr));
        document->getSetup()->sampleRate = 48000.0f;
        ASSERT_TRUE(document->applySetup(true));
        EXPECT_EQ(&AudioProjectClock::current(), &PProjectClock::program());
    }
    EXPECT_EQ(AudioProjectClock::current().getSampleRate(), AudioProjectClock::defaultSampleRate);
    EXPECT_NE(&AudioProjectClock::current(), &PProjectClock::program());
}

}  // namespace
