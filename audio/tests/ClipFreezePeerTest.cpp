// Writing a clip back into one file, checked against sox's own cuts of the
// same files: ranges written out, edits frozen over the source, files cut
// down to what their events use, and the failures that must lose nothing.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioCommand.h"
#include "audio/PAudioEditData.h"
#include "audio/PAudioEditFiles.h"
#include "audio/tests/PoolClipProject.h"
#include "audiofile/AudioCluster.h"
#include "devices/PDeviceLink.h"
#include "engine/MListNode.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessorBase.h"
#include "storage/FFileStream.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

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
    // Running as root, permission bits stop nothing: protection is what this disk says.
    bool isWritableLocation(FPath* path) override {
        return protectedNames.count(path->getNameText().getChars()) == 0 && FNFileSystem::isWritableLocation(path);
    }
    bool setWritable(FPath* path, bool writable) override {
        permissionChanges.push_back(std::string(path->getNameText().getChars()) + (writable ? " +w" : " -w"));
        return true;
    }
    bool commitReplacement(FFileStream* replacement, FNPath* target, int* errorCode, CmText* errorText) override {
        if (!renameFails) return FNFileSystem::commitReplacement(replacement, target, errorCode, errorText);
        discardReplacement(replacement);
        return false;
    }
    std::int64_t freeBytes { -1 };
    bool renameFails { false };
    std::set<std::string> protectedNames;
    std::vector<std::string> permissionChanges;
};

std::string inodeOf(const std::string& path) {
    return testsupport::runCommand("stat -c %i '" + path + "'");
}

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

    void TearDown() override {
        PAudioClip::replaceProtectedWithoutAsking = false;
        PAudioClip::skipFreezeProtectionQuestion = false;
        PAudioClip::rememberedProtectionAnswer = 0;
    }
    // The clip's audio made wholly of an edit file this run wrote into the project's "Edits" folder.
    std::string editWholly(PAudioClip* clip, const std::string& effects) {
        std::filesystem::create_directories(project.folder.file("project/Edits"));
        const std::string edit = project.folder.file("project/Edits/edit1.wav");
        testsupport::runCommand("sox -D -n -r 44100 -b 16 -c 1 '" + edit + "' " + effects + " 2>/dev/null");
        PAudioEditFiles::remember(nativePath(edit).get());
        AudioCluster* own = clip->getAudioCluster();
        {
            const FSharedHolder<AudioCluster> edited(new AudioCluster(nativePath(edit).get()));
            EXPECT_TRUE(own->replaceRange(0, own->getLength(), edited.get()));
        }
        PAudioEditFiles::deleteUnusedFiles(own, project.project.get());
        clip->addEditEntry(new PAudioEditData());
        return edit;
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

TEST_F(ClipFreezePeerTest, ASoleEditFileMovesInPlaceOfACopy) {
    struct Case {
        const char* name;
        int options;
        std::string frozen;  // where the clip's file ends up
    };
    const Case cases[] {
        { "over.wav", 0, file("over.wav") },
        { "beside.wav", PAudioClip::freezeToNewFile, project.folder.file("project/Audio/beside.wav") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = sox(c.name, "-r 44100 -b 16 -c 1", "synth 1 sine 440");
        auto clip = pooled(in);
        const std::string edit = editWholly(clip.get(), "synth 1 sine 880");
        run("cp '" + edit + "' '" + file("expected.wav") + "'");
        const std::string moved = inodeOf(edit);
        ASSERT_TRUE(clip->freezeEdits(c.options, nullptr, nullptr));
        EXPECT_EQ(std::string(clip->getAudioCluster()->getPath()->fullPath().getChars()), c.frozen);
        EXPECT_EQ(inodeOf(c.frozen), moved) << "the edit file itself took the place";
        EXPECT_FALSE(std::filesystem::exists(edit));
        EXPECT_EQ(run("sndfile-cmp '" + file("expected.wav") + "' '" + c.frozen + "'"), "");
        EXPECT_EQ(clip->getEditCount(), 0);
    }
}

TEST_F(ClipFreezePeerTest, WriteProtectedAnswersAreRememberedForTheRun) {
    const std::string protectedText = PAudioClip::protectedQuestion;
    const std::string sureText = "Are you sure? You can not undo this!";
    std::vector<FSharedHolder<PAudioClip>> clips;
    for (const char* name : { "a.wav", "b.wav", "c.wav" }) {
        clips.push_back(pooled(sox(name, "-r 44100 -b 16 -c 1", "synth 0.5 sine 440")));
        cutOut(clips.back().get(), 100, 100);
        disk.protectedNames.insert(name);
    }
    // "New File" with the box ticked: the next protected source is not asked about.
    project.user.buttons = { PAudioClip::newFileAnswer, 1 };
    project.user.ticks = { true };
    ASSERT_TRUE(clips[0]->freezeEdits(PAudioClip::interactiveFreeze, nullptr, nullptr));
    EXPECT_EQ(project.user.texts, (std::vector<std::string> { protectedText, sureText }));
    EXPECT_EQ(disk.permissionChanges, (std::vector<std::string> { "a.wav +w", "a.wav -w" }));
    project.user.texts.clear();
    project.user.buttons = { 1 };
    ASSERT_TRUE(clips[1]->freezeEdits(PAudioClip::interactiveFreeze, nullptr, nullptr));
    EXPECT_EQ(project.user.texts, std::vector<std::string> { sureText });
    for (int n : { 0, 1 })
        EXPECT_EQ(std::string(clips[n]->getAudioCluster()->getPath()->fullPath().getChars()),
                  project.folder.file(n == 0 ? "project/Audio/a.wav" : "project/Audio/b.wav"));

    // A ticked Cancel is not remembered: the question comes again.
    PAudioClip::skipFreezeProtectionQuestion = false;
    project.user.texts.clear();
    project.user.buttons = { 3, 3 };
    project.user.ticks = { true };
    EXPECT_FALSE(clips[2]->freezeEdits(PAudioClip::interactiveFreeze, nullptr, nullptr));
    EXPECT_FALSE(PAudioClip::skipFreezeProtectionQuestion);
    EXPECT_FALSE(clips[2]->freezeEdits(PAudioClip::interactiveFreeze, nullptr, nullptr));
    EXPECT_EQ(project.user.texts, (std::vector<std::string> { protectedText, protectedText }));
    EXPECT_EQ(clips[2]->getEditCount(), 1);

    // The minimise box answers for every later protected file.
    for (const char* name : { "d.wav", "e.wav" }) {
        auto clip = pooled(sox(name, "-r 44100 -b 16 -c 1", "synth 1 sine 440"));
        place(clip.get(), 0, 1000);
        disk.protectedNames.insert(name);
        project.user.texts.clear();
        project.user.buttons = { 1 };
        project.user.ticks = { true };
        EXPECT_TRUE(clip->minimizeFile(false, nullptr));
        EXPECT_EQ(project.user.texts.size(), std::string(name) == "d.wav" ? 1u : 0u) << name;
    }
    EXPECT_TRUE(PAudioClip::replaceProtectedWithoutAsking);
}

TEST_F(ClipFreezePeerTest, AFileOtherEntriesShareIsFrozenBesideAndNotMinimized) {
    const std::string in = sox("shared.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440");
    const std::string before = bytesOf(in);
    auto clip = pooled(in);
    auto other = pooled(in);
    for (PAudioClip* each : { clip.get(), other.get() }) {
        each->retain();
        ASSERT_TRUE(project.pool->addMediaDescriptor(each, nullptr));
    }
    place(clip.get(), 0, 1000);
    EXPECT_FALSE(clip->minimizeFile(true, nullptr));
    cutOut(clip.get(), 0, 500);
    project.user.buttons = { 1 };
    ASSERT_TRUE(clip->freezeEdits(PAudioClip::interactiveFreeze, nullptr, nullptr));
    EXPECT_EQ(project.user.texts, std::vector<std::string> { "Are you sure? You can not undo this!" })
        << "no question about replacing the source";
    EXPECT_EQ(bytesOf(in), before);
    EXPECT_EQ(std::string(clip->getAudioCluster()->getPath()->fullPath().getChars()),
              project.folder.file("project/Audio/shared.wav"));
    EXPECT_TRUE(clip->hasMediaFlag(PMediaDescriptor::createdFileFlag));
}

TEST_F(ClipFreezePeerTest, FreezingOneOfThreeVersionsClosesUpTheOthersSuffixes) {
    const std::string in = sox("take.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440");
    std::vector<FSharedHolder<PAudioClip>> versions;
    for (int index = 0; index < 3; ++index) {
        versions.push_back(pooled(in));
        PAudioClip* each = versions.back().get();
        project.pool->assignVersion(each);
        each->retain();
        ASSERT_TRUE(project.pool->addMediaDescriptor(each, nullptr));
    }
    const auto name = [](PAudioClip* clip) { return std::string(clip->getNameText().getChars()); };
    ASSERT_EQ(name(versions[1].get()), "take (2)");
    ASSERT_EQ(name(versions[2].get()), "take (3)");
    cutOut(versions[1].get(), 0, 500);
    ASSERT_TRUE(versions[1]->freezeEdits(0, nullptr, nullptr));
    EXPECT_NE(std::string(versions[1]->getAudioCluster()->getPath()->fullPath().getChars()), in);
    EXPECT_EQ(versions[0]->getVersion(), 0);
    EXPECT_EQ(name(versions[0].get()), "take");
    EXPECT_EQ(versions[2]->getVersion(), 1);
    EXPECT_EQ(name(versions[2].get()), "take (2)") << "the third version takes the frozen one's place";
    EXPECT_EQ(versions[1]->getVersion(), 0) << "the only version of its new file";
}

TEST_F(ClipFreezePeerTest, MinimizingClearsTheUndoHistoryAndTheMarkers) {
    auto clip = pooled(sox("long.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 440"));
    place(clip.get(), 1000, 1000);
    clip->setMarkerPosition(PAudioClip::loopLeft, 10.0);
    clip->setMarkerPosition(PAudioClip::loopRight, 50000.0);
    GActionProcessorBase* history = project.root->getActionProcessor();
    ASSERT_NE(history, nullptr);
    FSharedHolder<GAction> step(new GAction("Edit", "Earlier Step"));
    step->setReversible(true);
    ASSERT_TRUE(history->record(step.get()));
    ASSERT_NE(history->peekUndo(), nullptr);
    ASSERT_TRUE(clip->minimizeFile(false, nullptr));
    EXPECT_EQ(history->peekUndo(), nullptr);
    EXPECT_EQ(clip->getEventCount(), 0) << "the markers went with the positions they marked";
    EXPECT_EQ(clip->getFrameCount(), 1001);
}

}  // namespace
