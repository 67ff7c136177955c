// A process applied to a range of a clip over a sox file, against sox's own
// trim, vol and concatenation: the edit file, the untouched source, undo and redo.

#include "audio/PAudioEditData.h"
#include "audio/PAudioProcessCommand.h"
#include "audiofile/AudioCluster.h"
#include "audioprocess/tests/TestProcesses.h"
#include "graphed/GActionProcessor.h"
#include "storage/FFileSystem.h"
#include "testsupport/audioprocess/ProcessFixture.h"

#include <filesystem>

namespace {

class ClipEditPeerTest : public ProcessFixture {
protected:
    // sndfile-cmp prints nothing and answers 0 for equal samples.
    bool sameSamples(const std::string& a, const std::string& b) const {
        const std::string said = run("sndfile-cmp '" + a + "' '" + b + "'; echo rc=$?");
        EXPECT_NE(said.find("rc="), std::string::npos) << said;
        return said.find("rc=0") != std::string::npos;
    }
    // sox's reference: frames before the range, the range at twice the level, the rest.
    std::string reference(const std::string& source, std::int64_t start, std::int64_t length) const {
        const std::string q = "'" + source + "'";
        run("sox -D " + q + " '" + file("a.wav") + "' trim 0 " + std::to_string(start) + "s");
        run("sox -D " + q + " '" + file("b.wav") + "' trim " + std::to_string(start) + "s " + std::to_string(length) +
            "s vol 2");
        run("sox -D " + q + " '" + file("c.wav") + "' trim " + std::to_string(start + length) + "s");
        run("sox -D '" + file("a.wav") + "' '" + file("b.wav") + "' '" + file("c.wav") + "' '" + file("ref.wav") + "'");
        return file("ref.wav");
    }
};

TEST_F(ClipEditPeerTest, DoubledRangeEqualsSoxAndUndoRedoAreExact) {
    const std::string source = sox("tone.wav", "-r 44100 -b 16 -c 2", "synth 0.2 sine 441 sine 660 vol 0.4");
    const std::string original = testsupport::contentsOf(source);
    openClip(source);
    const std::vector<float> before = framesOf(clip.get());
    FSharedHolder<TestGainProcess> process(new TestGainProcess());
    FSharedHolder<PAudioProcessCommand> command(applyProcess(process.get(), 1000, 2000));

    const std::vector<std::string> edits = editFiles();
    ASSERT_EQ(edits.size(), 1u) << "one edit file";
    EXPECT_EQ(testsupport::contentsOf(source), original) << "the source file is never written";
    EXPECT_TRUE(sameSamples(exportClip(clip.get(), "edited.wav"), reference(source, 1000, 2000)));
    ASSERT_EQ(clip->getEditCount(), 1);
    EXPECT_EQ(clip->getEditEntry(0)->getName(), "Double Gain");
    const std::vector<float> after = framesOf(clip.get());

    history->undo();
    EXPECT_EQ(framesOf(clip.get()), before) << "undo is bit-exact";
    EXPECT_EQ(clip->getEditCount(), 0);
    history->redo();
    EXPECT_EQ(framesOf(clip.get()), after) << "redo is bit-exact";
    EXPECT_EQ(clip->getEditCount(), 1);
    EXPECT_EQ(process->blocks.load(), 1) << "redo splices the kept result; the process does not run again";
    EXPECT_EQ(editFiles(), edits);
    EXPECT_EQ(testsupport::contentsOf(source), original);
}

TEST_F(ClipEditPeerTest, UndoWithoutItsEditFileFallsBackToTheSource) {
    const std::string source = sox("tone.wav", "-r 44100 -b 16 -c 1", "synth 0.2 sine 441 vol 0.4");
    openClip(source);
    const std::vector<float> before = framesOf(clip.get());
    FSharedHolder<TestGainProcess> first(new TestGainProcess());
    FSharedHolder<PAudioProcessCommand> a(applyProcess(first.get(), 500, 1500));
    FSharedHolder<TestGainProcess> second(new TestGainProcess());
    FSharedHolder<PAudioProcessCommand> b(applyProcess(second.get(), 1000, 1000));
    ASSERT_EQ(editFiles().size(), 2u);
    // The project lost its edit files: both undo steps read the source file instead.
    for (const std::string& name : editFiles()) std::filesystem::remove(file("Edits/" + name));
    history->undo();
    // The second edit's undo audio read the first edit's file: the source file stands in.
    AudioCluster* cluster = clip->getAudioCluster();
    const AClusterSegment* restored = cluster->segmentAt(1000);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->getStream(), cluster->getFirstStream());
    EXPECT_EQ(restored->sourceFrameOf(1000), 1000);
    EXPECT_GE(restored->getEnd(), 2000);
    history->undo();
    EXPECT_EQ(framesOf(clip.get()), before);
    EXPECT_EQ(clip->getEditCount(), 0);
}

}  // namespace
