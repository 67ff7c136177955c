// The alerts of an application that cannot start: each leaves the clip as it was.

#include "audio/PAudioProcessCommand.h"
#include "audioprocess/tests/TestProcesses.h"
#include "storage/FNFileSystem.h"
#include "testsupport/audioprocess/ProcessFixture.h"

#include <filesystem>
#include <functional>

namespace {

// A disk with little room, or one that refuses new files.
class TightDisk : public FNFileSystem {
public:
    bool getFreeSpace(FPath* path, std::int64_t& bytes) override {
        if (freeBytes < 0) return FNFileSystem::getFreeSpace(path, bytes);
        bytes = freeBytes;
        return true;
    }
    FFileStream* createFile(FPath* path, int flags, int* code, CmText* text) override {
        return refuseFiles ? nullptr : FNFileSystem::createFile(path, flags, code, text);
    }
    std::int64_t freeBytes { -1 };
    bool refuseFiles { false };
};

class ProcessAlertTest : public ProcessFixture { };

TEST_F(ProcessAlertTest, EachAlertLeavesTheClipUnchanged) {
    const std::vector<float> ramp(4000, 0.25f);
    struct Case {
        const char* alert;
        std::function<void(TightDisk&)> arrange;
    };
    const Case cases[] {
        { "Could not create edits directory!",
          [this](TightDisk&) { testsupport::writeFile(file("Edits"), "not a folder"); } },
        // 2000 frames of 4 bytes and the 2048 spare bytes do not fit into 10047 bytes.
        { "There is not enough disk space for this operation!", [](TightDisk& disk) { disk.freeBytes = 10047; } },
        { "Double Gain - Could not create edit file!", [](TightDisk& disk) { disk.refuseFiles = true; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alert);
        openClip(floatWave("ramp.wav", ramp, 1));
        TightDisk disk;
        c.arrange(disk);
        user.texts.clear();
        FSharedHolder<TestGainProcess> process(new TestGainProcess());
        FSharedHolder<PAudioProcessCommand> command(applyProcess(process.get(), 1000, 2000));
        EXPECT_EQ(user.texts, std::vector<std::string> { c.alert });
        EXPECT_EQ(framesOf(clip.get()), ramp);
        EXPECT_EQ(clip->getEditCount(), 0);
        EXPECT_EQ(history->getUndoCount(), 0);
        std::filesystem::remove_all(file("Edits"));
    }
}

TEST_F(ProcessAlertTest, EnoughRoomIsExactlyTheRangeAndTheSpareBytes) {
    openClip(floatWave("ramp.wav", std::vector<float>(4000, 0.25f), 1));
    TightDisk disk;
    disk.freeBytes = 2000 * 4 + 2048;
    FSharedHolder<TestGainProcess> process(new TestGainProcess());
    FSharedHolder<PAudioProcessCommand> command(applyProcess(process.get(), 1000, 2000));
    EXPECT_TRUE(user.texts.empty());
    EXPECT_EQ(clip->getEditCount(), 1);
}

}  // namespace
