#include "devices/PAudioDevice.h"
#include "collect/FMessenger.h"
#include "collect/FSharedHolder.h"
#include "devices/PAudioChannel.h"
#include "devices/PAudioSegment.h"
#include "devices/PPort.h"
#include "devices/PRecordedTakes.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "testsupport/FileContents.h"
#include "testsupport/FolderNames.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// Two channels recording into a real folder.
class AudioDeviceFiles : public ::testing::Test {
protected:
    AudioDeviceFiles() {
        device->setFileSystem(&files);
        device->setRecordFolder(folder.getPath().c_str());
    }
    ~AudioDeviceFiles() override {
        device->deactivate();
        device->release();
    }

    std::string fileOf(int channel) {
        const std::string path = device->audioChannel(channel)->getRecordPath().getChars();
        return path.substr(path.rfind('/') + 1);
    }

    FNFileSystem files;
    testsupport::TemporaryFolder folder;
    PAudioDevice* device { new PAudioDevice("Audio", 2) };
};

}  // namespace

TEST_F(AudioDeviceFiles, TakeNamesNumberFromTheRecordName) {
    device->setRecordName(0, "Vocal.take");
    ASSERT_TRUE(device->createRecordFile(0));
    EXPECT_EQ(fileOf(0), "Vocal_take_00.wav");
    ASSERT_TRUE(device->discardRecordFile(0));
    ASSERT_TRUE(device->createRecordFile(0));
    EXPECT_EQ(fileOf(0), "Vocal_take_01.wav") << "numbers go on until the name changes";
    device->keepRecordFile(0);
    ASSERT_TRUE(device->createRecordFile(0));
    EXPECT_EQ(fileOf(0), "Vocal_take_02.wav");
    EXPECT_EQ(std::string(device->getRecordName(0).getChars()), "Vocal.take");
    EXPECT_EQ(std::string(device->getRecordName(7).getChars()), PAudioDevice::undefinedName);
}

TEST_F(AudioDeviceFiles, KeptTakesAreNotedAndOnlyEmptyFilesNoChannelHoldsAreLeftovers) {
    device->setRecordName(0, "Vocal");
    ASSERT_TRUE(device->createRecordFile(0));
    const std::string kept = device->audioChannel(0)->getRecordPath().getChars();
    testsupport::writeFile(kept, "samples");
    device->keepRecordFile(0);
    ASSERT_TRUE(device->createRecordFile(0));
    const std::string next = device->audioChannel(0)->getRecordPath().getChars();
    const std::vector<std::string> unsaved = PRecordedTakes::unsaved();
    EXPECT_NE(std::find(unsaved.begin(), unsaved.end(), kept), unsaved.end()) << "a kept take is noted";
    EXPECT_EQ(std::find(unsaved.begin(), unsaved.end(), next), unsaved.end()) << "the open placeholder is not a take";

    // What a killed run left: an empty take, a take with data, and other empty files.
    const struct {
        std::string name;
        std::string contents;
        bool stays;
    } leftovers[] {
        { "Old_00.wav", "", false }, { "Old_01.wav", "samples", true }, { "Old_02.AIF", "", false },
        { "notes.txt", "", true },   { "Old_03.aiff", "", false },
    };
    for (const auto& f : leftovers) testsupport::writeFile(folder.file(f.name), f.contents);
    EXPECT_EQ(PRecordedTakes::removeEmptyLeftovers(&files, folder.getPath()), 3);
    for (const auto& f : leftovers) EXPECT_EQ(std::filesystem::exists(folder.file(f.name)), f.stays) << f.name;
    EXPECT_TRUE(std::filesystem::exists(next)) << "the placeholder a channel holds open stays";
    EXPECT_TRUE(std::filesystem::exists(kept));
    PRecordedTakes::forget(kept);
}

TEST_F(AudioDeviceFiles, NamingAChannelCreatesNoFileUntilItIsMadeReadyToRecord) {
    device->setRecordName(0, "Vocal");
    device->setRecordName(1, "Guitar");
    device->setRecordName(1, "Bass");
    EXPECT_FALSE(device->audioChannel(0)->hasRecordFile());
    EXPECT_TRUE(testsupport::namesIn(folder.getPath()).empty());
    ASSERT_TRUE(device->createRecordFile(1));
    EXPECT_EQ(testsupport::namesIn(folder.getPath()), (std::vector<std::string> { "Bass_00.wav" }));
}

TEST_F(AudioDeviceFiles, AnExistingTakeIsPassedOver) {
    testsupport::writeFile(folder.file("Guitar_00.wav"), "kept");
    testsupport::writeFile(folder.file("Guitar_01.wav"), "kept");
    device->setRecordName(1, "Guitar");
    ASSERT_TRUE(device->createRecordFile(1));
    EXPECT_EQ(fileOf(1), "Guitar_02.wav");
    EXPECT_EQ(testsupport::contentsOf(folder.file("Guitar_00.wav")), "kept") << "never emptied";
}

TEST_F(AudioDeviceFiles, RecordNamesAreCutAndMadeSafe) {
    struct Case {
        const char* text;
        const char* name;
    } cases[] = {
        { "0123456789012345678901234567890123456789", "01234567890123456789012345678901" },
        { "../../etc/passwd", "etcpasswd" },
        { "-rf take", "rf take" },
        { "line\nbreak\x7f", "linebreak" },
        { "abcdefghijklmnopqrstuvwxyz01234\xc3\xa9", "abcdefghijklmnopqrstuvwxyz01234" },
    };
    ASSERT_TRUE(device->createRecordFile(0));
    for (const Case& c : cases) {
        device->setRecordName(0, c.text);
        EXPECT_EQ(std::string(device->getRecordName(0).getChars()), c.name) << c.text;
        EXPECT_EQ(device->audioChannel(0)->getTakeCounter(), 1) << "numbering restarts at 00";
    }
    EXPECT_EQ(testsupport::namesIn(folder.getPath()),
              (std::vector<std::string> { "abcdefghijklmnopqrstuvwxyz01234_00.wav" }));
}

TEST_F(AudioDeviceFiles, ARateOrDepthChangeRenewsFromTheFirstFreeNumber) {
    device->setRecordName(0, "Bass");
    device->createRecordFile(0);
    device->discardRecordFile(0);
    device->createRecordFile(0);
    device->createRecordFile(1);
    EXPECT_EQ(fileOf(0), "Bass_01.wav");
    device->setSampleRate(48000.0f);
    EXPECT_EQ(fileOf(0), "Bass_00.wav");
    EXPECT_EQ(testsupport::namesIn(folder.getPath()), (std::vector<std::string> { "Bass_00.wav", "_00.wav" }));
    device->setRecordFileType(PAudioDevice::aiffFile);
    EXPECT_EQ(fileOf(0), "Bass_00.aif");
    device->setRecordBits(24);
    EXPECT_EQ(device->getRecordBits(), 24);
    EXPECT_EQ(fileOf(0), "Bass_00.aif");
}

TEST_F(AudioDeviceFiles, PunchInAndOutDeliverOneSegment) {
    class Catcher : public PPort {
    public:
        explicit Catcher(PDevice* device) : PPort(device, "Out") { }
        void deliver(CmObject* item) override {
            auto* segment = static_cast<PAudioSegment*>(item);
            flags.push_back((segment->getFlags() & PAudioSegment::recordingFlag) != 0);
            ends.push_back(segment->getEnd());
        }
        std::vector<bool> flags;
        std::vector<double> ends;
    };
    auto* port = new Catcher(device);
    device->addOutput(port, false);
    EXPECT_FALSE(device->punchIn(0, 1.0)) << "no record file yet";
    device->setRecordName(0, "Take");
    ASSERT_TRUE(device->createRecordFile(0));
    ASSERT_TRUE(device->punchIn(0, 1.0));
    const FSharedHolder<PAudioSegment> first = device->audioChannel(0)->getRecordingSegment();
    ASSERT_TRUE(device->punchIn(0, 2.0));
    EXPECT_EQ(device->audioChannel(0)->getRecordingSegment().get(), first.get()) << "the first segment is kept";
    EXPECT_TRUE(device->isRecording());
    EXPECT_FALSE(device->discardRecordFile(0)) << "not while recording";
    ASSERT_TRUE(device->punchOut(0, 0.5, 4.0));
    EXPECT_FALSE(device->isRecording());
    EXPECT_EQ(port->flags, (std::vector<bool> { true, false }));
    EXPECT_EQ(port->ends.back(), 4.0);
    EXPECT_TRUE(device->audioChannel(0)->getRecordDate().hasDate());
}

// The three threads that reach a channel's record state, each doing what it does in a run:
// the transport's tick punches in and out and moves to the next take file, the engine's
// writer thread reads the record file for every block, and the program's thread renames the
// channel, switches it between mono and stereo and asks whether it records. Every take
// delivered in is delivered out, and the file a block was handed stays whole (the sanitizers
// of the test build see a file freed under the writer).
TEST_F(AudioDeviceFiles, TransportWriterAndProgramThreadsShareTheRecordStateSafely) {
    class Counter : public PPort {
    public:
        explicit Counter(PDevice* device) : PPort(device, "Out") { }
        void deliver(CmObject* item) override {
            const bool recording = (static_cast<PAudioSegment*>(item)->getFlags() & PAudioSegment::recordingFlag) != 0;
            (recording ? opened : closed)++;
        }
        int opened { 0 };
        int closed { 0 };
    };
    auto* port = new Counter(device);
    device->addOutput(port, false);
    device->setRecordName(0, "Race");
    ASSERT_TRUE(device->createRecordFile(0));
    constexpr int takes = 150;
    std::atomic<bool> done { false };
    std::thread transport([&] {
        for (int take = 0; take < takes; ++take) {
            device->punchIn(0, take);
            device->punchOut(0, 0.0, take + 0.5);
            device->keepRecordFile(0);
            device->createRecordFile(0, false);
        }
        done = true;
    });
    std::atomic<int> blocks { 0 };
    std::thread writer([&] {
        while (!done) {
            const FSharedHolder<FFileStream> file = device->audioChannel(0)->getRecordFile();
            if (file && file->getPath() != nullptr) ++blocks;
        }
    });
    for (int round = 0; !done; ++round) {
        device->setRecordName(0, round % 2 ? "Race" : "Chase");
        device->setChannelStereo(0, round % 2 == 0);
        device->isRecording();
        device->audioChannel(0)->getRecordPath();
    }
    transport.join();
    writer.join();
    EXPECT_EQ(port->opened, port->closed) << "every take delivered in is delivered out";
    EXPECT_GT(port->opened, 0);
    EXPECT_FALSE(device->isRecording());
    const std::string last = device->audioChannel(0)->getRecordPath().getChars();
    EXPECT_TRUE(last.empty() || std::filesystem::exists(last)) << last;
}

TEST_F(AudioDeviceFiles, TheTakeTimesArriveThroughTheMessenger) {
    auto* port = new PPort(device, "Out");
    device->addOutput(port, false);
    device->setRecordName(0, "Keys");
    ASSERT_TRUE(device->createRecordFile(0));
    ASSERT_TRUE(device->punchIn(0, 0.0));
    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    EXPECT_TRUE(messenger->isPending(device)) << "the date is set on the GUI thread";
    messenger->dispatch();
    EXPECT_TRUE(device->audioChannel(0)->getRecordDate().hasDate());
}

TEST(AudioDevice, AGoneDeviceLeavesNoMessageBehind) {
    FNFileSystem files;
    testsupport::TemporaryFolder folder;
    auto* device = new PAudioDevice("Audio", 1);
    device->setFileSystem(&files);
    device->setRecordFolder(folder.getPath().c_str());
    device->addOutput(new PPort(device, "Out"), false);
    device->setRecordName(0, "Drums");
    ASSERT_TRUE(device->createRecordFile(0));
    ASSERT_TRUE(device->punchIn(0, 0.0));
    FMessenger* messenger = FMessenger::getGlobal();
    device->deactivate();
    device->release();
    EXPECT_FALSE(messenger->isPending(device));
    messenger->dispatch();
}
