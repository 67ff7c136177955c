// The pool window's audio commands over real clips: regions bounced into files
// of their own (checked against sox's cuts with sndfile-cmp), files minimised
// after the question, and "Prepare Archive" freezing edited clips that lie in
// the project folder.

#include "audio/MAudioClipAccessor.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioEditData.h"
#include "audio/tests/PoolClipProject.h"
#include "audiofile/AudioCluster.h"
#include "collect/FMessage.h"
#include "devices/PDeviceLink.h"
#include "engine/MListNode.h"
#include "graphed/GAction.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeViewer.h"
#include "media/PPoolView.h"
#include "media/PPoolWindow.h"
#include "testsupport/gui/WindowFixture.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class PoolAudioCommandsPeerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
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
    std::string sox(const std::string& name, const std::string& effects) const {
        run("sox -D -n -r 44100 -b 16 -c 1 '" + file(name) + "' " + effects);
        return file(name);
    }
    // A clip of the pool over the file, in the pool's audio folder.
    PAudioClip* add(const std::string& path) {
        auto* clip = new PAudioClip(nativePath(path).get());
        EXPECT_TRUE(project->pool->addMediaDescriptor(clip, nullptr));
        return clip;
    }
    MRegionMarker* addRegion(PAudioClip* clip, const char* name, double start, double length) {
        auto* region = new MRegionMarker(name);
        region->setStart(start);
        region->setLength(length);
        MAudioClipAccessor accessor(clip, MAccessor::writeMode);
        accessor.insert(region);
        return region;
    }
    void place(PAudioClip* clip, double offset, double length) {
        if (folder == nullptr) {
            folder = new MAudioTrackFolder(project->root.get(), PDeviceLink(), "Track");
            static_cast<MListNode*>(project->root->getNode())->insertEvent(folder);
        }
        auto* event = new MAudioEvent(clip);
        event->setOffset(offset);
        event->setLength(length);
        static_cast<MListNode*>(folder->getAudioTrackEvent()->getNode())->insertEvent(event);
    }
    PPoolView* view() {
        if (!window) window = new PPoolWindow(project->pool);
        return window->getPoolView();
    }
    void select(const std::vector<GTreeEntry*>& entries) {
        GTreeSelection* selection = view()->getTreeViewer()->getTreeSelection();
        selection->removeAll();
        for (GTreeEntry* entry : entries) selection->add(entry);
    }
    GTreeEntry* entryOf(CmObject* object) { return project->pool->getTree()->findEntryForObject(object); }
    // The window's informer lists a clip's regions once the clip's entry is expanded.
    std::vector<GTreeEntry*> regionEntriesOf(PAudioClip* clip) {
        view();
        GTreeEntry* entry = entryOf(clip);
        project->pool->getTree()->setExpanded(entry, true);
        std::vector<GTreeEntry*> regions;
        for (GTreeEntry* child = entry->getFirstChild(); child; child = child->getNextSibling())
            regions.push_back(child);
        return regions;
    }
    int command(const char* name, bool query) {
        FSharedHolder<GAction> action(new GAction("Audio", name));
        FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return view()->handleMessage(&message);
    }
    std::vector<PAudioClip*> clipsIn(GTreeEntry* folderEntry) {
        std::vector<PAudioClip*> clips;
        for (GTreeEntry* child = folderEntry->getFirstChild(); child; child = child->getNextSibling())
            if (auto* clip = dynamic_cast<PAudioClip*>(child->getObject())) clips.push_back(clip);
        return clips;
    }

    std::unique_ptr<PoolClipProject> project;
    PPoolWindow* window { nullptr };
    MAudioTrackFolder* folder { nullptr };
};

TEST_F(PoolAudioCommandsPeerTest, RegionsBounceIntoNewClipsBesideTheirSource) {
    const std::string drums = sox("drums.wav", "synth 2 sine 200");
    PAudioClip* clip = add(drums);
    addRegion(clip, "take 3", 44100, 22050);
    addRegion(clip, "", 1000, 5000);
    const std::vector<GTreeEntry*> regions = regionEntriesOf(clip);
    ASSERT_EQ(regions.size(), 2u);
    select({ entryOf(clip) });
    EXPECT_EQ(command("Bounce", true), PPoolView::disabled) << "no region selected";
    select(regions);
    EXPECT_EQ(command("Bounce", true), PPoolView::enabled);

    std::filesystem::create_directories(file("out"));
    // A folder that cannot be written to is refused, and the choice comes again.
    project->user.folders = { file("gone"), file("out") };
    ASSERT_EQ(command("Bounce", false), PPoolView::enabled);
    EXPECT_EQ(project->user.texts, std::vector<std::string> { PPoolView::readOnlyFolderText });
    EXPECT_EQ(project->user.progressTitles, std::vector<std::string> { PPoolView::bounceTitle });
    const std::string clipName = clip->getNameText().getChars();
    struct Expected {
        std::string path;
        const char* trim;
    };
    const Expected expected[] { { file("out/take 3.wav"), "trim 44100s 22050s" },
                                { file("out/" + clipName + ".wav"), "trim 1000s 5000s" } };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.path);
        run("sox '" + drums + "' '" + file("cut.wav") + "' " + e.trim);
        EXPECT_EQ(run("sndfile-cmp '" + file("cut.wav") + "' '" + e.path + "'"), "");
    }
    const std::vector<PAudioClip*> inFolder = clipsIn(project->pool->getFolderOf(clip));
    ASSERT_EQ(inFolder.size(), 3u);
    int created = 0;
    for (PAudioClip* each : inFolder) created += each->hasMediaFlag(PMediaDescriptor::createdFileFlag) ? 1 : 0;
    EXPECT_EQ(created, 2);
}

// Region names come from files other programs wrote: each stays one file name in the chosen folder.
TEST_F(PoolAudioCommandsPeerTest, BouncedRegionNamesStayInTheChosenFolder) {
    PAudioClip* clip = add(sox("names.wav", "synth 1 sine 300"));
    for (const char* name : { "../up", "a/b", "..", "x" }) addRegion(clip, name, 0, 1000);
    select(regionEntriesOf(clip));
    std::filesystem::create_directories(file("out"));
    run("touch '" + file("out/x.wav") + "'");
    project->user.folders = { file("out") };
    ASSERT_EQ(command("Bounce", false), PPoolView::enabled);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file("out")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // "../up" loses its separator (and its "extension" to the file type's); ".." takes the
    // clip's name; "x" finds its name taken and is numbered.
    EXPECT_EQ(names, (std::vector<std::string> { "..wav", "a_b.wav", "names.wav", "x-01.wav", "x.wav" }));
    EXPECT_FALSE(std::filesystem::exists(file("up.wav"))) << "nothing lands above the folder";
}

TEST_F(PoolAudioCommandsPeerTest, AnAbortedBounceTakesBackItsFiles) {
    PAudioClip* clip = add(sox("loop.wav", "synth 1 sine 300"));
    addRegion(clip, "one", 0, 1000);
    addRegion(clip, "two", 2000, 1000);
    select(regionEntriesOf(clip));
    std::filesystem::create_directories(file("out"));
    project->user.folders = { file("out") };
    project->user.progressAbortable = true;
    project->user.abortAtStep = 1;
    ASSERT_EQ(command("Bounce", false), PPoolView::enabled);
    EXPECT_TRUE(std::filesystem::is_empty(file("out")));
    EXPECT_EQ(clipsIn(project->pool->getFolderOf(clip)).size(), 1u);
}

TEST_F(PoolAudioCommandsPeerTest, MinimizeFileAsksFirstThenFlattens) {
    const std::string path = sox("long.wav", "synth 2 sine 440");
    PAudioClip* clip = add(path);
    place(clip, 10000, 1000);
    select({ entryOf(clip) });
    EXPECT_EQ(command("Minimize File", true), PPoolView::enabled);
    project->user.buttons = { 2 };
    EXPECT_EQ(command("Minimize File", false), PPoolView::disabled) << "cancelled";
    EXPECT_EQ(clip->getFrameCount(), 88200);
    project->user.buttons = { 1 };
    EXPECT_EQ(command("Minimize File", false), PPoolView::enabled);
    EXPECT_EQ(clip->getFrameCount(), 1001);
    EXPECT_EQ(run("soxi -s '" + path + "'"), "1001\n");
    EXPECT_EQ(project->user.progressTitles, std::vector<std::string> { PPoolView::flatteningTitle });
    EXPECT_EQ(project->user.texts,
              (std::vector<std::string> { PPoolView::minimizeQuestion, PPoolView::minimizeQuestion }))
        << "a pool without a pool file asks nothing about saving";
    EXPECT_EQ(command("Minimize File", true), PPoolView::notMine) << "nothing left to cut";
}

TEST_F(PoolAudioCommandsPeerTest, PrepareArchiveFreezesEditedClipsOfTheProjectFolder) {
    struct Case {
        int answer;
        int editsLeft;
        std::int64_t frames;
    };
    const Case cases[] { { 2, 1, 44100 }, { 1, 0, 44100 - 2000 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string inside = file("project/Audio/inside" + std::to_string(c.answer) + ".wav");
        run("sox -D -n -r 44100 -b 16 -c 1 '" + inside + "' synth 1 sine 440");
        run("cp '" + inside + "' '" + file("original.wav") + "'");
        PAudioClip* clip = add(inside);
        ASSERT_TRUE(clip->getAudioCluster()->removeRange(1000, 2000));
        clip->addEditEntry(new PAudioEditData());
        project->user.texts.clear();
        project->user.buttons = { c.answer };
        ASSERT_TRUE(project->pool->prepareArchive());
        EXPECT_EQ(project->user.texts,
                  (std::vector<std::string> { PPool::freezeForArchiveText, PPool::readyForArchiveText }));
        EXPECT_EQ(clip->getEditCount(), c.editsLeft);
        EXPECT_EQ(run("soxi -s '" + inside + "'"), std::to_string(c.frames) + "\n");
        if (c.answer != 1) {
            // Out of the way of the next case, which must be the only edited clip asked about.
            clip->clearEditHistory();
            continue;
        }
        run("sox '" + file("original.wav") + "' '" + file("head.wav") + "' trim 0 1000s");
        run("sox '" + file("original.wav") + "' '" + file("tail.wav") + "' trim 3000s");
        run("sox '" + file("head.wav") + "' '" + file("tail.wav") + "' '" + file("expected.wav") + "'");
        EXPECT_EQ(run("sndfile-cmp '" + file("expected.wav") + "' '" + inside + "'"), "");
    }
}

}  // namespace
