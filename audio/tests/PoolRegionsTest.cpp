// The regions of audio clips in the pool: children of their clip's entry
// with their own texts and image cell, deleted, renamed and dragged by the
// pool's rules, and listed by the media finder as "clip / region".

#include "audio/MAudioClipAccessor.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioClipImageDrawer.h"
#include "audio/PImageWorkerThread.h"
#include "audio/PRegionClip.h"
#include "audio/tests/PoolClipProject.h"
#include "audio/tests/RecordingDevice.h"
#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/FDependencies.h"
#include "collect/FMessenger.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformerView.h"
#include "gui/drawing/UColor.h"
#include "gui/values/UStringValue.h"
#include "media/PAudioClipFilter.h"
#include "media/PMediaFinder.h"
#include "media/PPoolInformer.h"
#include "media/PPoolRegions.h"
#include "platform/draw/DrawSurface.h"
#include "storage/FDefaultPool.h"
#include "testsupport/WaitUntil.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr double regionClipRate { 44100.0 };

MRegionMarker* addRegion(PAudioClip* clip, const char* name, double start, double length,
                         double origin = MRegionMarker::noOriginTime) {
    auto* region = new MRegionMarker(name);
    region->setStart(start);
    region->setLength(length);
    region->setOriginTime(origin);
    MAudioClipAccessor accessor(clip, MAccessor::writeMode);
    accessor.insert(region);
    return region;
}

int regionCount(PAudioClip* clip) {
    std::vector<MEvent*> regions;
    PPoolRegions::get()->listRegions(clip, regions);
    return static_cast<int>(regions.size());
}

std::string secondsText(double seconds) {
    CmText text;
    TTimeValue(TTime(TTimeDomain::secondsDomain, seconds), false).toString(text);
    return text.getChars();
}

// A drums clip of two seconds with the regions "Fill" (from 0) and "take 3" (44100 + 22050), shown expanded.
struct PoolRegionsTest : ::testing::Test {
    void SetUp() override {
        ASSERT_NE(PPoolRegions::get(), nullptr) << "the audio library installs the region answer";
        drums = project.importSox("Drums.wav", "synth 2 sine 200");
        ASSERT_NE(drums, nullptr);
        drums->setOriginTime(10.0);
        addRegion(drums, "take 3", 44100, 22050);
        addRegion(drums, "Fill", 0, 1000, 3600.0);
        informer.reset(new PPoolInformer(project.pool, nullptr));
        clipEntry = project.pool->getTree()->findEntryForObject(drums);
        ASSERT_NE(clipEntry, nullptr);
        ASSERT_TRUE(project.pool->getTree()->setExpanded(clipEntry, true));
    }
    GTreeEntry* regionEntry(const std::string& title) {
        for (GTreeEntry* child = clipEntry->getFirstChild(); child; child = child->getNextSibling())
            if (titleOf(child) == title) return child;
        return nullptr;
    }
    std::string titleOf(GTreeEntry* entry) const {
        CmText title;
        return entry && project.pool->getTree()->getTitle(entry, title) ? title.getChars() : "";
    }
    std::vector<std::string> childTitles(GTreeEntry* entry) const {
        std::vector<std::string> titles;
        for (GTreeEntry* child = entry ? entry->getFirstChild() : nullptr; child; child = child->getNextSibling())
            titles.push_back(titleOf(child));
        return titles;
    }
    std::string cellText(GTreeEntry* entry, int column) {
        CmText text;
        return informer->getCellText(entry, column, text) ? text.getChars() : "(none)";
    }

    PoolClipProject project;
    PAudioClip* drums { nullptr };
    FSharedHolder<PPoolInformer> informer;
    GTreeEntry* clipEntry { nullptr };
};

TEST_F(PoolRegionsTest, AClipShowsItsRegionsWithTheirTexts) {
    EXPECT_EQ(childTitles(clipEntry), (std::vector<std::string> { "Fill", "take 3" }));
    GTreeEntry* take = regionEntry("take 3");
    GTreeEntry* fill = regionEntry("Fill");
    ASSERT_NE(take, nullptr);
    ASSERT_NE(fill, nullptr);
    auto* region = dynamic_cast<PRegionClip*>(take->getObject());
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->getClip(), drums);

    struct Case {
        GTreeEntry* entry;
        int column;
        std::string text;
    };
    const Case cases[] = {
        { take, PPoolInformer::info, "Start Position 44100  End 66150 (Frames)" },
        { fill, PPoolInformer::info, "Start Position 0  End 1000 (Frames)" },
        // The clip's origin plus the region's start; a region's own origin wins.
        { take, PPoolInformer::originTime, secondsText(11.0) },
        { fill, PPoolInformer::originTime, secondsText(3600.0) },
        { take, PPoolInformer::used, "(none)" },
        { take, PPoolInformer::path, "(none)" },
    };
    for (const Case& c : cases) EXPECT_EQ(cellText(c.entry, c.column), c.text) << titleOf(c.entry) << " " << c.column;
    EXPECT_DOUBLE_EQ(PPoolInformer::getOriginTimeOf(take->getObject()), 11.0);
    EXPECT_FALSE(informer->mayHaveChildren(take->getObject())) << "regions have no children";
}

TEST_F(PoolRegionsTest, ChangedRegionsReachTheExpandedClip) {
    addRegion(drums, "Verse", 22050, 100);
    drums->changed(1);
    EXPECT_EQ(childTitles(clipEntry), (std::vector<std::string> { "Fill", "Verse", "take 3" }));
}

TEST_F(PoolRegionsTest, RenamingARegionRenamesItsMarker) {
    GTreeEntry* take = regionEntry("take 3");
    ASSERT_NE(take, nullptr);
    auto* region = static_cast<PRegionClip*>(take->getObject())->getRegion();
    ASSERT_TRUE(informer->renameObject(take, "Chorus"));
    EXPECT_STREQ(region->getName()->getChars(), "Chorus");
    EXPECT_EQ(childTitles(clipEntry), (std::vector<std::string> { "Fill", "Chorus" }));
}

TEST_F(PoolRegionsTest, DeletingARegionRemovesItFromTheClipAndKeepsTheClip) {
    GTreeEntry* take = regionEntry("take 3");
    ASSERT_NE(take, nullptr);
    CmLinkedList selection;
    selection.add(take);
    EXPECT_EQ(informer->deleteEntries(selection), 1);
    EXPECT_TRUE(project.user.texts.empty()) << "a region never asks the trash question";
    EXPECT_EQ(regionCount(drums), 1);
    EXPECT_EQ(project.pool->getTree()->findEntryForObject(drums), clipEntry);
    EXPECT_FALSE(project.pool->isInTrash(drums));
    project.root->getHistory()->undo();
    EXPECT_EQ(regionCount(drums), 2);

    // The tree removing a region entry asks the informer, which removes the region as one step.
    drums->changed(1);
    GTreeEntry* fill = regionEntry("Fill");
    ASSERT_NE(fill, nullptr);
    ASSERT_TRUE(project.pool->getTree()->removeEntry(fill));
    EXPECT_EQ(regionCount(drums), 1);
    EXPECT_STREQ(project.root->getHistory()->peekUndo()->getTitle().getChars(), PPoolInformer::removeRegionTitle);
    CmLinkedList media;
    media.add(drums);
    EXPECT_FALSE(informer->removeObjects(media, nullptr)) << "no region among them";
}

TEST_F(PoolRegionsTest, RegionsDragButTakeNoDrops) {
    GTreeEntry* take = regionEntry("take 3");
    ASSERT_NE(take, nullptr);
    CmObject* region = take->getObject();
    project.pool->moveToTrash(drums);
    EXPECT_FALSE(informer->canDrag(drums, false)) << "no medium out of the trash";
    EXPECT_TRUE(informer->canDrag(region, false)) << "a region can be";
    GTreeEntry* audio = project.pool->getAudioFolder();
    EXPECT_FALSE(informer->canAccept(region, audio)) << "a region is no pool entry of its own";
    EXPECT_FALSE(informer->canAccept(nullptr, take)) << "nothing drops onto a region";
    EXPECT_TRUE(informer->canRemove(region));
    int state = 1;
    EXPECT_FALSE(informer->mayTrashMedium(region, false, nullptr));
    EXPECT_TRUE(informer->mayTrashMedium(region, false, &state));
}

TEST_F(PoolRegionsTest, TheImageCellDrawsTheClipOverTheRegionsSpanOnly) {
    GTreeEntry* take = regionEntry("take 3");
    ASSERT_NE(take, nullptr);
    RecordingCanvas canvas(240, 40);
    const URect cell(10, 5, 210, 25);  // 198 inner pixels for 88200 frames: the region spans 99 to 148
    ASSERT_TRUE(informer->drawCell(take, *canvas.port, cell, PPoolInformer::image));
    const int spanLeft = 11 + 99;
    const int spanRight = 11 + 148;
    const DrawColor wave = UColor(PAudioClipImageDrawer::wavePenColor).toColorRef() & 0xFFFFFFu;
    int inside = 0;
    for (const RecordedLine& segment : canvas.calls().segments) {
        if (segment.color != wave) continue;
        ++inside;
        EXPECT_GE(std::min(segment.x1, segment.x2), spanLeft - 1);
        EXPECT_LE(std::max(segment.x1, segment.x2), spanRight + 1);
    }
    EXPECT_GT(inside, 20) << "a column per pixel of the region's span";
    const std::uint32_t outside = UColor(PPoolInformer::outsideRegionColor).toColorRef() & 0xFFFFFFu;
    auto pixel = [&](int x) { return canvas.device->pixels()->getPixel(x, 15) & 0xFFFFFFu; };
    auto swapped = [](std::uint32_t bgr) { return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF); };
    for (int x : { 12, 60, spanLeft - 3, spanRight + 3, 200 })
        EXPECT_TRUE(pixel(x) == outside || pixel(x) == swapped(outside)) << "filled outside the region at " << x;
    EXPECT_NE(pixel(2), pixel(12)) << "nothing drawn outside the cell";
}

TEST_F(PoolRegionsTest, TheFinderListsMatchingRegionsAsClipSlashRegion) {
    FDefaultPool* settings = FDefaultPool::getGlobal();
    PAudioClipFilter::registerDefaults();
    settings->setInt(PAudioClipFilter::section, PAudioClipFilter::flagsKey, PAudioClipFilter::nameFlag);
    ASSERT_NE(project.importSox("Take 1.wav", "synth 0.5 sine 300"), nullptr);
    ASSERT_NE(project.importSox("Outtake.wav", "synth 0.5 sine 400"), nullptr);
    FSharedHolder<PMediaFinder> finder(new PMediaFinder(project.pool));
    auto* filter = static_cast<PAudioClipFilter*>(finder->getCriterion(0));
    filter->getNameValue()->setText("take");
    filter->setSearching(nullptr, false);
    finder->search(filter, nullptr);
    filter->setSearching(nullptr, true);
    std::vector<std::string> texts;
    for (int index = 0; index < finder->getResultCount(); ++index) {
        FSharedHolder<CmObject> result(finder->copyResultAt(index));
        CmText text;
        EXPECT_TRUE(finder->getResultText(result.get(), text));
        texts.emplace_back(text.getChars());
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string> { "Drums / take 3", "Outtake", "Take 1" }))
        << "the region is listed, its clip Drums is not";
}

// Records the entries the informer tells it to redraw.
struct RecordingTreeView : GTreeInformerView {
    CmContainer* getSelection() override { return nullptr; }
    UWindow* getViewWindow() const override { return nullptr; }
    void entryUpdated(GTreeEntry* entry, FChangeMessage message) override {
        if (message & repaintMessage) repainted.push_back(entry);
    }
    std::vector<GTreeEntry*> repainted;
};

TEST_F(PoolRegionsTest, AnImageFinishedInTheBackgroundRedrawsItsClip) {
    RecordingTreeView view;
    informer->addView(&view);
    PAudioImage* image = drums->getAudioImage(false);
    ASSERT_NE(image, nullptr);
    auto pump = [] {
        FMessenger::getGlobal()->dispatch();
        FDependencies::getGlobal()->flushDeferred(nullptr);
        return false;
    };
    pump();
    view.repainted.clear();
    pump();
    ASSERT_TRUE(view.repainted.empty()) << "no news pending before the build";
    PAudioImage::startWork(image, PAudioImage::workBuild);
    const bool redrawn = testsupport::waitUntil(
        [&] { return pump() || std::count(view.repainted.begin(), view.repainted.end(), clipEntry) > 0; },
        std::chrono::seconds(10), std::chrono::milliseconds(5));
    informer->removeView(&view);
    PImageWorkerThread::shutDown();
    EXPECT_TRUE(redrawn) << "the clip's row is drawn again once its image is built";
}

}  // namespace
