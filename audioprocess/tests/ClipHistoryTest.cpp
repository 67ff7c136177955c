// The clip's edit history driven through the clip: removing and modifying an
// older edit, what is done again, the stored history and reconstruction.

#include "audio/PAudioEditData.h"
#include "audio/PAudioProcessCommand.h"
#include "audio/PAudioReplaceCommand.h"
#include "audiofile/AudioCluster.h"
#include "audioprocess/tests/TestProcesses.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "testsupport/audioprocess/ProcessFixture.h"

#include <cstring>
#include <filesystem>

namespace {

class ClipHistoryTest : public ProcessFixture {
protected:
    void SetUp() override {
        ProcessFixture::SetUp();
        std::vector<float> samples(8000);
        for (std::size_t n = 0; n < samples.size(); ++n) samples[n] = 0.1f + 0.00001f * static_cast<float>(n);
        source = samples;
        openClip(floatWave("ramp.wav", samples, 1));
    }
    struct Applied {
        FSharedHolder<TestGainProcess> process;
        FSharedHolder<PAudioProcessCommand> command;
    };
    Applied doubled(std::int64_t start, std::int64_t length) {
        Applied applied;
        applied.process.reset(new TestGainProcess());
        applied.command.reset(applyProcess(applied.process.get(), start, length));
        return applied;
    }
    // The source with the ranges multiplied.
    std::vector<float> expected(std::initializer_list<std::pair<std::int64_t, std::int64_t>> ranges,
                                float gain = 2.0f) {
        std::vector<float> frames = source;
        for (const auto& [start, length] : ranges)
            for (std::int64_t n = start; n < start + length; ++n) frames[static_cast<std::size_t>(n)] *= gain;
        return frames;
    }

    std::vector<float> source;
};

TEST_F(ClipHistoryTest, AnOlderSilenceInsertCannotBeRemovedTheNewestCan) {
    FSharedHolder<PAudioReplaceCommand> insert(new PAudioReplaceCommand(clip.get(), 100, 0, 500, nullptr));
    insert->perform("Insert Silence", nullptr);
    ASSERT_EQ(clip->getFrameCount(), 8500);
    Applied later = doubled(3000, 1000);
    ASSERT_EQ(clip->getEditCount(), 2);
    EXPECT_FALSE(clip->canRemoveEdit(clip->getEditEntry(0)));
    EXPECT_FALSE(clip->removeEdit(0));
    EXPECT_EQ(user.texts, std::vector<std::string> { "Remove not possible." });
    EXPECT_EQ(clip->getEditCount(), 2);

    user.texts.clear();
    user.buttons = { 1 };  // "Remove"
    EXPECT_TRUE(clip->removeEdit(1));
    EXPECT_EQ(user.texts, std::vector<std::string> { "Are you sure you want to remove \"Double Gain\" ?" });
    EXPECT_EQ(later.process->blocks.load(), 1) << "removing the newest edit does nothing again";
    user.texts.clear();
    user.buttons = { 1 };
    EXPECT_TRUE(clip->removeEdit(0));
    EXPECT_EQ(user.texts, std::vector<std::string> { "Are you sure? You can not undo this!" });
    EXPECT_EQ(clip->getEditCount(), 0);
    EXPECT_EQ(framesOf(clip.get()), source);
    EXPECT_EQ(history->getUndoCount(), 0) << "the removed edits leave the undo history";
}

TEST_F(ClipHistoryTest, ARefusedRemovalChangesNothing) {
    Applied edit = doubled(1000, 1000);
    user.buttons = { 2 };  // "No"
    EXPECT_FALSE(clip->removeEdit(0));
    EXPECT_EQ(clip->getEditCount(), 1);
    EXPECT_EQ(framesOf(clip.get()), expected({ { 1000, 1000 } }));
    EXPECT_EQ(history->getUndoCount(), 1);
}

TEST_F(ClipHistoryTest, RemovalDoesAgainOnlyTheLaterProcessesItOverlaps) {
    Applied first = doubled(1000, 1000);
    Applied apart = doubled(5000, 1000);
    Applied overlapping = doubled(1500, 1000);
    user.buttons = { 1 };
    ASSERT_TRUE(clip->removeEdit(0));
    EXPECT_EQ(apart.process->blocks.load(), 1) << "a later process apart from the range stays applied";
    EXPECT_EQ(overlapping.process->blocks.load(), 2) << "a later process over the range runs again";
    EXPECT_EQ(framesOf(clip.get()), expected({ { 5000, 1000 }, { 1500, 1000 } }));
    ASSERT_EQ(clip->getEditCount(), 2);
    EXPECT_EQ(clip->getEditEntry(0)->getCommand(), apart.command.get());
    EXPECT_EQ(clip->getEditEntry(1)->getCommand(), overlapping.command.get());
    EXPECT_EQ(history->getUndoCount(), 2);
}

TEST_F(ClipHistoryTest, ModifyingAProcessWithoutParametersIsRefused) {
    Applied edit = doubled(1000, 1000);
    EXPECT_TRUE(clip->canModifyEdit(clip->getEditEntry(0))) << "the dialog offers it; the modification refuses";
    EXPECT_FALSE(clip->modifyEdit(0, nullptr, nullptr));
    EXPECT_EQ(user.texts, std::vector<std::string> { "Modification of a process without parameter is not possible." });
    EXPECT_EQ(framesOf(clip.get()), expected({ { 1000, 1000 } }));
    EXPECT_EQ(edit.process->blocks.load(), 1);
}

TEST_F(ClipHistoryTest, ModifyingAProcessRunsItAgainWithItsNewSettings) {
    Applied edit = doubled(1000, 1000);
    Applied later = doubled(1200, 100);
    edit.process->parameters = true;
    edit.process->gain = 3.0f;  // what its dialog would have set
    ASSERT_TRUE(clip->modifyEdit(0, nullptr, nullptr));
    std::vector<float> frames = expected({ { 1000, 1000 } }, 3.0f);
    for (std::size_t n = 1200; n < 1300; ++n) frames[n] *= 2.0f;
    EXPECT_EQ(framesOf(clip.get()), frames);
    EXPECT_EQ(clip->getEditCount(), 2);
    EXPECT_TRUE(user.texts.empty());
}

// The history's record of the next edit drops the undone one, and its edit file with it.
TEST_F(ClipHistoryTest, AnUndoneEditsFileGoesWhenTheNextEditDropsIt) {
    Applied undone = doubled(1000, 1000);
    const std::vector<std::string> undoneFiles = editFiles();
    ASSERT_EQ(undoneFiles.size(), 1u);
    history->undo();
    EXPECT_EQ(editFiles(), undoneFiles) << "redo still reads it";
    undone = Applied {};
    Applied next = doubled(4000, 1000);
    ASSERT_EQ(history->getRedoCount(), 0);
    const std::vector<std::string> left = editFiles();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left, undoneFiles);
    EXPECT_EQ(framesOf(clip.get()), expected({ { 4000, 1000 } }));
}

// An edit over an earlier one keeps the earlier file as its undo audio: past the history's
// limit the clip's own history still holds both; cleared, only the file the clip plays stays.
TEST_F(ClipHistoryTest, ClearedEditsTakeTheFilesOnlyTheyHeldAndLeaveWhatTheClipPlays) {
    struct DepthScope {
        int saved { GActionProcessorBase::getMaximumUndo() };
        ~DepthScope() { GActionProcessorBase::setMaximumUndo(saved); }
    } depth;
    GActionProcessorBase::setMaximumUndo(1);
    doubled(1000, 1000);
    const std::vector<std::string> first = editFiles();
    doubled(1000, 1000);
    ASSERT_EQ(history->getUndoCount(), 1) << "the first edit left the undo history";
    ASSERT_EQ(editFiles().size(), 2u) << "the second edit's undo audio reads the first's file";
    std::vector<std::string> played = editFiles();
    std::erase(played, first.front());

    clip->clearEditHistory();
    history->clear();
    EXPECT_EQ(editFiles(), played);
    EXPECT_EQ(framesOf(clip.get()), expected({ { 1000, 1000 }, { 1000, 1000 } }));
}

TEST_F(ClipHistoryTest, AStoredHistoryKeepsItsProcessesAndRecomputesPositions) {
    Applied late = doubled(6000, 500);
    FSharedHolder<TestStretchProcess> stretch(new TestStretchProcess());
    FSharedHolder<PAudioProcessCommand> longer(applyProcess(stretch.get(), 1000, 100));
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeSharedObject(clip.get()));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<PAudioClip> read(dynamic_cast<PAudioClip*>(reader.readSharedObject("PAudioClip")));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->getEditCount(), 2);
    read->updateEditPositions();
    EXPECT_EQ(read->getEditEntry(0)->getPosition(), 6100);
    auto* command = dynamic_cast<PAudioProcessCommand*>(read->getEditEntry(0)->getCommand());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->getClip(), read.get());
    EXPECT_TRUE(command->holdsStoredProcess());
    EXPECT_EQ(command->getName(), "Double Gain") << "the name comes from the stored block";
    EXPECT_TRUE(command->holdsStoredProcess()) << "without reading the process";
    EXPECT_TRUE(command->canReapply());
    auto* process = dynamic_cast<TestGainProcess*>(command->getProcessObject());
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->getStart(), 6000);
    EXPECT_EQ(process->getSource(), read.get());
}

TEST_F(ClipHistoryTest, AStoredProcessBlockLongerThanItsStreamIsRefused) {
    Applied edit = doubled(1000, 1000);
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeSharedObject(edit.command.get()));
    }
    // The stored process block comes last, and the process last inside it: counting from the end,
    // the process's own length is the first int32 that counts every byte after it, the block's count the second.
    std::vector<char> bytes(stream.getData(), stream.getData() + stream.getLength());
    int countAt = -1;
    int found = 0;
    for (int at = static_cast<int>(bytes.size()) - 4; at >= 0 && countAt < 0; --at) {
        std::int32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        if (value == static_cast<std::int32_t>(bytes.size()) - at - 4 && value > 8 && ++found == 2) countAt = at;
    }
    ASSERT_GE(countAt, 0);
    struct Case {
        const char* what;
        std::int32_t count;
    };
    for (const Case& c :
         { Case { "two gigabytes", 0x7FFFFFFF },
           Case { "one byte more", static_cast<std::int32_t>(bytes.size()) - countAt - 3 }, Case { "negative", -5 } }) {
        std::vector<char> damaged = bytes;
        std::memcpy(damaged.data() + countAt, &c.count, 4);
        FMemoryStream input(damaged.data(), static_cast<int>(damaged.size()));
        FStreamArchive reader(&input, false);
        FSharedHolder<CmObject> read(reader.readSharedObject("PAudioCommand"));
        EXPECT_TRUE(!read || reader.getError() != 0) << c.what;
    }
}

TEST_F(ClipHistoryTest, ReconstructionRebuildsTheClipFromItsSourceAndHistory) {
    Applied first = doubled(1000, 1000);
    Applied second = doubled(4000, 500);
    const std::vector<float> edited = framesOf(clip.get());
    EXPECT_FALSE(clip->canReconstruct()) << "nothing is missing";
    for (const std::string& name : editFiles()) std::filesystem::remove(file("Edits/" + name));
    clip->updateMediaStatus();
    ASSERT_TRUE(clip->canReconstruct());
    ASSERT_TRUE(clip->reconstruct());
    EXPECT_EQ(framesOf(clip.get()), edited);
    EXPECT_EQ(clip->getEditCount(), 2);
    EXPECT_EQ(editFiles().size(), 2u);
}

}  // namespace
