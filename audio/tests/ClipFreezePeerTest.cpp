// Writing a clip back into one file, checked against sox's own cuts of the
// same files: ranges written out, edits frozen over the source, files cut
// down to what their events use, and the failures that must lose nothing.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioCommand.h"
#include "audio/PAudioEditData.h"
#include "audio/tests/PoolClipProject.h"
#include "audiofile/AudioCluster.h"
#include "devices/PDeviceLink.h"
#include "engine/MListNode.h"
#include "storage/FFileStream.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Disk figures and renames as a full or failing disk would give them.
class TroubledFileSystem : public FNFileSystem {
public:
    bool getFreeSpace(FPath* path, std::int64_t& bytes) override {
        if (freeBytes < 0) return FNFileSystem::getFreeSpace(path, bytes);
        bytes = freeBytes;
        return true;
    }
    bool commitReplacement(FFileStream* replacement, FNPath* target, int* errorCode, CmText* errorText) override {
        if (!renameFails) return FNFileSystem::commitReplacement(replacement, target, errorCode, errorText);
        discardReplacement(replacement);
        return false;
    }
    std::int64_t freeBytes { -1 };
    bool renameFails { false };
};

class ClipFreezePeerTest : public testing::Test {
protected:
    std::string file(const std::string& name) const { return project.folder.file(name); }
    std::string sox(const std::string& name, const std::string& format, const std::string& effects) const {
        testsupport::runCommand("sox -D -n " + format + " '" + file(name) + "' " + effects + " 2>/dev/null");
        return file(name);
    }
    static std::string run(const std::string& command) { return testsupport::runCommand(command + " 2>&1"); }
    // A clip of the project's pool over the file.
    FSharedHolder<PAudioClip> pooled(const std::string& path) {
        FSharedHolder<PAudioClip> clip(new PAudioClip(nativePath(path).get()));
        clip->setPool(project.pool);
        clip->setRoot(project.root.get());
        return clip;
    }
    // An event of the clip on a track of the project: offset and length in frames.
    void place(PAudioClip* clip, double offset, double length) {
        if (folder == nullptr) {
            folder = new MAudioTrackFolder(project.root.get(), PDeviceLink(), "Track");
            static_cast<MListNode*>(project.root->getNode())->insertEvent(folder);
        }
        auto* event = new MAudioEvent(clip);
        event->setOffset(offset);
        event->setLength(length);
        static_cast<MListNode*>(folder->getAudioTrackEvent()->getNode())->insertEvent(event);
        events.push_back(event);
    }
    // An edit the history holds: frames cut out of the clip's cluster.
    static void cutOut(PAudioClip* clip, std::int64_t start, std::int64_t count) {
        ASSERT_TRUE(clip->getAudioCluster()->removeRange(start, count));
        clip->addEditEntry(new PAudioEditData());
    }
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(project.folder.getPath()))
            if (entry.path().extension() == ".part") names.push_back(entry.path().filename());
        return names;
    }

    PoolClipProject project;
    // Made after the project's, so it is the current file system.
    TroubledFileSystem disk;
    MAudioTrackFolder* folder { nullptr };
    std::vector<MAudioEvent*> events;
};

TEST_F(ClipFreezePeerTest, FreezingWithoutEditsSaysSoAndAnswersTrue) {
    auto clip = pooled(sox("plain.wav", "-r 44100 -b 16 -c 1", "synth 0.2 sine 440"));
    const std::string before = bytesOf(file("plain.wav"));
    EXPECT_TRUE(clip->freezeEdits(PAudioClip::interactiveFreeze, nullptr, nullptr));
    ASSERT_EQ(project.user.texts.size(), 1u);
    EXPECT_EQ(project.user.texts[0], "File has not been edited!");
    EXPECT_EQ(bytesOf(file("plain.wav")), before);
}

TEST_F(ClipFreezePeerTest, WrittenRangesEqualSoxTrims) {
    const std::string in = sox("tone.wav", "-r 48000 -b 24 -c 2", "synth 1 sine 300 sine 700");
    auto clip = pooled(in);
    struct Case {
        std::int64_t start, length;
        const char* trim;
    };
    const Case cases[] {
        { 1000, 5000, "trim 1000s 5000s" }, { 0, 0, "" }, { -5, 0, "" }, { 40000, 999999, "trim 40000s" }
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trim);
        const std::string target = file("range" + std::to_string(++n) + ".wav");
        FSharedHolder<AudioCluster> made(
            clip->writeRangeToFile(nativePath(target).get(), nullptr, c.start, c.length, nullptr));
        ASSERT_TRUE(made);
        made.reset();
        const std::string expected = file("expected" + std::to_string(n) + ".wav");
        run("sox '" + in + "' '" + expected + "' " + c.trim);
        EXPECT_EQ(run("sndfile-cmp '" + expected + "' '" + target + "'"), "") << "sndfile-cmp found a difference";
    }
    // Without a target the file is numbered beside the clip's file.
    FSharedHolder<AudioCluster> beside(clip->writeRangeToFile(nullptr, nullptr, 0, 100, nullptr));
    ASSERT_TRUE(beside);
    EXPECT_EQ(std::string(beside->getPath()->getNameText().getChars()), "tone1.wav");
}

TEST_F(ClipFreezePeerTest, TooLittleFreeSpaceWritesNothing) {
    auto clip = pooled(sox("tone.wav", "-r 44100 -b 16 -c 2", "synth 1 sine 440"));
    // 1000 stereo 16-bit frames need 4000 bytes and the spare 2048.
    disk.freeBytes = 6047;
    FSharedHolder<AudioCluster> made(
        clip->writeRangeToFile(nativePath(file("out.wav")).get(), nullptr, 0, 1000, nullptr));
    EXPECT_FALSE(made);
    ASSERT_EQ(project.user.texts.size(), 1u);
    EXPECT_EQ(project.user.texts[0], "There is not enough disk space for this operation!");
    EXPECT_FALSE(std::filesystem::exists(file("out.wav")));
    disk.freeBytes = 6048;
    made.reset(clip->writeRangeToFile(nativePath(file("out.wav")).get(), nullptr, 0, 1000, nullptr));
    EXPECT_TRUE(made);
}

TEST_F(ClipFreezePeerTest, FreezingReplacesTheSourceWithTheEditedAudio) {
    const std::string in = sox("voice.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440");
    run("cp '" + in + "' '" + file("original.wav") + "'");
    auto clip = pooled(in);
    cutOut(clip.get(), 1000, 2000);
    ASSERT_TRUE(clip->freezeEdits(0, nullptr, nullptr));
    EXPECT_EQ(clip->getEditCount(), 0);
    EXPECT_EQ(clip->getFrameCount(), 44100 - 2000);
    run("sox '" + file("original.wav") + "' '" + file("head.wav") + "' trim 0 1000s");
    run("sox '" + file("original.wav") + "' '" + file("tail.wav") + "' trim 3000s");
    run("sox '" + file("head.wav") + "' '" + file("tail.wav") + "' '" + file("expected.wav") + "'");
    EXPECT_EQ(run("sndfile-cmp '" + file("expected.wav") + "' '" + in + "'"), "");
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(ClipFreezePeerTest, AFailedRenameLeavesTheSourceIntact) {
    const std::string in = sox("voice.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440");
    const std::string before = bytesOf(in);
    auto clip = pooled(in);
    cutOut(clip.get(), 1000, 2000);
    disk.renameFails = true;
    EXPECT_FALSE(clip->freezeEdits(0, nullptr, nullptr));
    EXPECT_EQ(bytesOf(in), before);
    EXPECT_EQ(clip->getEditCount(), 1);
    EXPECT_TRUE(leftovers().empty());
    place(clip.get(), 0, 1000);
    place(clip.get(), 20000, 1000);
    EXPECT_FALSE(clip->minimizeFile(false, nullptr));
    EXPECT_EQ(bytesOf(in), before);
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(ClipFreezePeerTest, UsedRangesMergeWhenTheyOverlapOrTouch) {
    using R = PAudioClip::UsedRange;
    struct Case {
        std::vector<R> given, merged;
    };
    const Case cases[] {
        { { { 10, 20 }, { 20, 30 } }, { { 10, 30 } } },  // touching
        { { { 20, 30 }, { 10, 25 } }, { { 10, 30 } } },  // overlapping, unsorted
        { { { 10, 20 }, { 10, 20 } }, { { 10, 20 } } },  // identical
        { { { 10, 20 }, { 21, 30 } }, { { 10, 20 }, { 21, 30 } } },  // a frame apart
        { { { 0, 100 }, { 10, 20 }, { 50, 60 } }, { { 0, 100 } } },  // inside
    };
    for (const Case& c : cases) {
        std::vector<R> ranges = c.given;
        PAudioClip::mergeUsedRanges(ranges);
        ASSERT_EQ(ranges.size(), c.merged.size());
        for (std::size_t n = 0; n < ranges.size(); ++n) {
            EXPECT_EQ(ranges[n].start, c.merged[n].start);
            EXPECT_EQ(ranges[n].end, c.merged[n].end);
        }
    }
}

TEST_F(ClipFreezePeerTest, WholeCoverageDoesNotMinimize) {
    auto clip = pooled(sox("whole.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440"));
    place(clip.get(), 0, 30000);
    place(clip.get(), 29000, 15100);
    EXPECT_FALSE(clip->minimizeFile(true, nullptr));
    EXPECT_FALSE(clip->minimizeFile(false, nullptr));
}

TEST_F(ClipFreezePeerTest, MinimizedFileIsTheUsedPiecesWithSilentGaps) {
    const std::string in = sox("byte.wav", "-r 44100 -e unsigned -b 8 -c 1", "synth 2 sine 440");
    run("cp '" + in + "' '" + file("original.wav") + "'");
    auto clip = pooled(in);
    // Two touching events make one piece; a third lies apart.
    place(clip.get(), 10000, 2000);
    place(clip.get(), 12001, 2999);
    place(clip.get(), 40000, 4000);
    EXPECT_TRUE(clip->minimizeFile(true, nullptr));
    ASSERT_TRUE(clip->minimizeFile(false, nullptr));
    const std::int64_t gap = 2205;  // 0.05 s
    EXPECT_EQ(clip->getFrameCount(), 5001 + gap + 4001);
    const std::string raw = "-t raw -e unsigned -b 8 -c 1";
    const std::string first =
        run("sox '" + file("original.wav") + "' " + raw + " - trim 10000s 5001s | od -An -v -tu1");
    const std::string second =
        run("sox '" + file("original.wav") + "' " + raw + " - trim 40000s 4001s | od -An -v -tu1");
    const std::string made = run("sox '" + in + "' " + raw + " - | od -An -v -tu1");
    const std::string pieces = run("sox '" + in + "' " + raw + " - trim 0 5001s | od -An -v -tu1");
    const std::string gapBytes =
        run("sox '" + in + "' " + raw + " - trim 5001s 2205s | od -An -v -tu1 | tr -s ' \\n' '\\n' | sort -u");
    const std::string last = run("sox '" + in + "' " + raw + " - trim 7206s | od -An -v -tu1");
    EXPECT_EQ(pieces, first);
    EXPECT_EQ(last, second);
    EXPECT_EQ(gapBytes, "\n128\n");
    // The events read what they read before.
    EXPECT_DOUBLE_EQ(events[0]->getOffset(), 0.0);
    EXPECT_DOUBLE_EQ(events[1]->getOffset(), 2001.0);
    EXPECT_DOUBLE_EQ(events[2]->getOffset(), static_cast<double>(5001 + gap));
    EXPECT_TRUE(leftovers().empty());
}

}  // namespace
