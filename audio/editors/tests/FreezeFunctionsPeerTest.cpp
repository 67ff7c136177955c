// "Freeze Edits" from a lane and from the pool window: after the one
// question the clip's file holds its edited audio, which sndfile-cmp compares
// with sox's own cut of the original.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioCommand.h"
#include "audio/PAudioEditData.h"
#include "audio/editors/PAudioEditRequest.h"
#include "audio/editors/PBounceFunctions.h"
#include "audio/tests/PoolClipProject.h"
#include "audiofile/AudioCluster.h"
#include "collect/FMessage.h"
#include "devices/PDeviceLink.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "graphed/GAction.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeViewer.h"
#include "media/PPool.h"
#include "media/PPoolView.h"
#include "media/PPoolWindow.h"
#include "testsupport/gui/WindowFixture.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <sys/resource.h>

namespace {

class FreezeFunctionsPeerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The start-up hooks run before the project makes a converter of its own, so
        // the program-wide converter they make outlives this test.
        registerAudioHandlers();
        project = std::make_unique<PoolClipProject>();
        ASSERT_NE(project->pool, nullptr);
    }
    void TearDown() override {
        if (window) window->release();
        project.reset();
        WindowTest::TearDown();
    }
    std::string file(const std::string& name) const { return project->folder.file(name); }
    static std::string run(const std::string& command) { return testsupport::runCommand(command + " 2>&1"); }
    // A pooled clip over a 1 s sine with 2000 frames cut out at 1000, and the
    // file sox makes of the same cut.
    PAudioClip* editedClip(const std::string& name) {
        const std::string path = file(name + ".wav");
        run("sox -D -n -r 44100 -b 16 -c 1 '" + path + "' synth 1 sine 440");
        run("sox '" + path + "' '" + file(name + "-head.wav") + "' trim 0 1000s");
        run("sox '" + path + "' '" + file(name + "-tail.wav") + "' trim 3000s");
        run("sox '" + file(name + "-head.wav") + "' '" + file(name + "-tail.wav") + "' '" + file(name + "-cut.wav") +
            "'");
        auto* clip = new PAudioClip(nativePath(path).get());
        EXPECT_TRUE(project->pool->addMediaDescriptor(clip, nullptr));
        EXPECT_TRUE(clip->getAudioCluster()->removeRange(1000, 2000));
        clip->addEditEntry(new PAudioEditData());
        return clip;
    }
    std::string differences(const std::string& name) {
        return run("sndfile-cmp '" + file(name + "-cut.wav") + "' '" + file(name + ".wav") + "'");
    }

    std::unique_ptr<PoolClipProject> project;
    PPoolWindow* window { nullptr };
};

}  // namespace

TEST_F(FreezeFunctionsPeerTest, FreezingFromALaneWritesTheEditedAudio) {
    PAudioClip* clip = editedClip("voice");
    auto* folder = new MAudioTrackFolder(project->root.get(), PDeviceLink(), "Track");
    static_cast<MListNode*>(project->root->getNode())->insertEvent(folder);
    FSharedHolder<MContext> rootContext(new MContext(project->root.get()));
    FSharedHolder<MContext> folderContext(new MContext(rootContext.get(), folder));
    FSharedHolder<MContext> lane(new MContext(folderContext.get(), folder->getAudioTrackEvent()));
    auto* event = new MAudioEvent(clip);
    event->setLength(1000.0);
    static_cast<MListNode*>(folder->getAudioTrackEvent()->getNode())->insertEvent(event);
    PAudioEditRequest request;
    request.context = lane.get();
    request.addTarget(event, lane.get());
    request.addTarget(event, lane.get());

    request.query = true;
    EXPECT_TRUE(PBounceFunctions(request).freezeEdits());
    request.query = false;
    project->user.buttons = { 3 };  // Cancel
    EXPECT_FALSE(PBounceFunctions(request).freezeEdits());
    EXPECT_EQ(clip->getEditCount(), 1) << "a cancelled question changes nothing";
    project->user.buttons = { 1 };  // Replace
    ASSERT_TRUE(PBounceFunctions(request).freezeEdits());
    EXPECT_EQ(project->user.texts, (std::vector<std::string>(2, PBounceFunctions::freezeOneQuestion)))
        << "one clip, asked once each time";
    EXPECT_EQ(clip->getEditCount(), 0);
    EXPECT_EQ(differences("voice"), "");
}

TEST_F(FreezeFunctionsPeerTest, FreezingFromThePoolAsksOnceForAllClips) {
    PAudioClip* drums = editedClip("drums");
    PAudioClip* bass = editedClip("bass");
    window = new PPoolWindow(project->pool);
    GTreeSelection* selection = window->getPoolView()->getTreeViewer()->getTreeSelection();
    for (PAudioClip* clip : { drums, bass }) selection->add(project->pool->getTree()->findEntryForObject(clip));
    FSharedHolder<GAction> action(new GAction("Audio", "Freeze Edits"));
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    project->user.buttons = { 1 };  // Replace
    EXPECT_EQ(window->getPoolView()->handleMessage(&message), PPoolView::enabled);
    EXPECT_EQ(project->user.texts, std::vector<std::string> { PBounceFunctions::freezeQuestion });
    EXPECT_EQ(differences("drums"), "");
    EXPECT_EQ(differences("bass"), "");
}

namespace {

// Files this process writes stop growing at a few kilobytes, as on a disk that is full: a
// write past the limit fails (the signal it would raise is ignored meanwhile).
class FullDiskScope {
public:
    static constexpr rlim_t limit { 16 * 1024 };
    FullDiskScope() {
        getrlimit(RLIMIT_FSIZE, &saved);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small { limit, saved.rlim_max };
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDiskScope() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    FullDiskScope(const FullDiskScope&) = delete;
    FullDiskScope& operator=(const FullDiskScope&) = delete;

private:
    rlimit saved {};
    void (*previous)(int) { nullptr };
};

// The names in a folder.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

}  // namespace

// A freeze whose file cannot be written (the disk is full after a few kilobytes) tells the
// user and leaves the clip with its edits, its audio and its file; nothing half written
// stays behind. "Replace" writes beside the clip's file, "New File" into the pool's audio
// folder.
TEST_F(FreezeFunctionsPeerTest, AFreezeOntoAFullDiskSaysSoAndLeavesTheClipAsItWas) {
    const FSharedHolder<FNPath> audioFolder(project->pool->getAudioDirectory());
    ASSERT_TRUE(audioFolder);
    struct Case {
        const char* name;
        int button;
        std::string writtenFolder;
    };
    const Case cases[] {
        { "replaced", 1, project->folder.getPath() },
        { "renewed", 2, audioFolder->fullPath().getChars() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PAudioClip* clip = editedClip(c.name);
        const std::int64_t frames = clip->getFrameCount();
        const std::set<std::string> before = namesIn(c.writtenFolder);
        project->user.texts.clear();
        project->user.buttons = { c.button };
        bool frozen = true;
        {
            FullDiskScope full;
            frozen = PBounceFunctions::freezeClips({ clip });
        }
        EXPECT_FALSE(frozen);
        char expected[1024];
        std::snprintf(expected, sizeof expected, PBounceFunctions::freezeFailedText, clip->getNameText().getChars());
        ASSERT_EQ(project->user.texts.size(), 2U) << "the question, then the alert";
        EXPECT_EQ(project->user.texts.back(), expected);
        EXPECT_EQ(project->user.progressTitles.back(), PBounceFunctions::flatteningTitle);
        EXPECT_FALSE(project->user.progressOpen);
        EXPECT_EQ(clip->getEditCount(), 1) << "the edits stay";
        EXPECT_EQ(clip->getFrameCount(), frames);
        EXPECT_EQ(namesIn(c.writtenFolder), before) << "no file left behind";
        EXPECT_NE(differences(c.name), "") << "the clip's file still holds the original audio";
    }
}

// Abort in the progress dialog: the freeze stops inside the file, without a message, and the
// clip and its folder are as they were.
TEST_F(FreezeFunctionsPeerTest, AbortingTheFlatteningLeavesTheClipAsItWasWithoutAMessage) {
    PAudioClip* clip = editedClip("long");
    const std::set<std::string> before = namesIn(project->folder.getPath());
    project->user.texts.clear();
    project->user.buttons = { 1 };  // Replace
    project->user.abortAtStep = 0;
    EXPECT_FALSE(PBounceFunctions::freezeClips({ clip }));
    EXPECT_EQ(project->user.texts, std::vector<std::string> { PBounceFunctions::freezeOneQuestion }) << "no alert";
    EXPECT_TRUE(project->user.progressAbortable);
    EXPECT_EQ(clip->getEditCount(), 1);
    EXPECT_EQ(namesIn(project->folder.getPath()), before);
    EXPECT_NE(differences("long"), "");
}
