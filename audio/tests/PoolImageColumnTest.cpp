// The pool window's Image column with the program's own audio clips: a clip
// imported from a file sox makes shows its waveform, drawn through the
// drawer the audio library installs; in a real window under Xvfb as well.

#include "audio/PAudioClip.h"
#include "audio/PAudioClipImageDrawer.h"
#include "audio/PAudioImage.h"
#include "audio/PPathToAudioFileFilter.h"
#include "audio/tests/PoolClipProject.h"
#include "audio/tests/RecordingDevice.h"
#include "audiofile/AudioImage.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeView.h"
#include "graphed/GTreeViewer.h"
#include "gui/dragdrop/UConverter.h"
#include "gui/drawing/UColor.h"
#include "gui/grid/UColumnList.h"
#include "media/PPool.h"
#include "media/PPoolImageDrawer.h"
#include "media/PPoolInformer.h"
#include "media/PPoolView.h"
#include "media/PPoolWindow.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/SdlScreenFixture.h"
#include "testsupport/media/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using testsupport::runCommand;

namespace {

TEST(PoolImageColumnPeerTest, AClipDrawsItsWaveformInsideTheCellFrame) {
    ASSERT_NE(PPoolImageDrawer::get(), nullptr) << "the audio library installs its drawer";
    PoolClipProject project;
    PAudioClip* clip = project.importSox("tone.wav", "synth 1 sine 200");
    ASSERT_NE(clip, nullptr);
    FSharedHolder<PPoolInformer> informer(new PPoolInformer(project.pool, nullptr));
    GTreeEntry* entry = project.pool->getTree()->findEntryForObject(clip);
    ASSERT_NE(entry, nullptr);

    RecordingCanvas canvas(200, 40);
    const URect cell(10, 5, 160, 23);
    ASSERT_TRUE(informer->drawCell(entry, *canvas.port, cell, PPoolInformer::image));
    const DrawColor wave = UColor(PAudioClipImageDrawer::wavePenColor).toColorRef() & 0xFFFFFFu;
    int inside = 0;
    for (const RecordedLine& segment : canvas.calls().segments) {
        if (segment.color != wave) continue;
        ++inside;
        EXPECT_GT(std::min(segment.x1, segment.x2), cell.left);
        EXPECT_LT(std::max(segment.x1, segment.x2), cell.right);
        EXPECT_GT(std::min(segment.y1, segment.y2), cell.top);
        EXPECT_LT(std::max(segment.y1, segment.y2), cell.bottom);
    }
    EXPECT_GT(inside, 100) << "a column per pixel of the inner width";

    // A clip whose file is gone keeps only the frame.
    canvas.calls().clear();
    std::filesystem::remove(static_cast<FNPath*>(clip->getFile(0))->fullPath().getChars());
    clip->updateMediaStatus();
    ASSERT_NE(clip->getMediaStatus(), PMediaDescriptor::available);
    ASSERT_TRUE(informer->drawCell(entry, *canvas.port, cell, PPoolInformer::image));
    EXPECT_TRUE(canvas.calls().segments.empty());
}

class PoolImageScreenPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        GActionProcessor::setApplicationProcessor(processor.get());
        PPoolInformer::registerDefaults();
        PPoolWindow::registerDefaults();
    }
    void TearDown() override {
        if (window) window->close();
        pumpFor(100);
        GActionProcessor::setApplicationProcessor(nullptr);
        SdlScreenFixture::TearDown();
    }

    FSharedHolder<GActionProcessor> processor { new GActionProcessor };
    PPoolWindow* window { nullptr };
};

TEST_F(PoolImageScreenPeerTest, AnImportedFileShowsItsWaveformInTheImageColumn) {
    PoolClipProject project;
    PAudioClip* clip = project.importSox("swell.wav", "synth 2 sine 300 fade q 1 2 1 vol 0.6");
    ASSERT_NE(clip, nullptr);
    window = new PPoolWindow(project.pool);
    window->show();
    ASSERT_TRUE(
        pumpUntil([] { return !runCommand("xdotool search --onlyvisible --name '^Pool - ' 2>/dev/null").empty(); }));
    PPoolInformer* informer = window->getPoolView()->getInformer();
    for (int column : { PPoolInformer::info, PPoolInformer::date, PPoolInformer::path })
        informer->setColumnVisible(column, false);
    project.pool->getTree()->setExpanded(project.pool->getAudioFolder(), true);
    GTreeViewer* viewer = window->getPoolView()->getTreeViewer();
    viewer->invalidate();
    pumpFor(500);

    GTreeEntry* entry = project.pool->getTree()->findEntryForObject(clip);
    ASSERT_NE(entry, nullptr);
    const int top = viewer->rowTop(viewer->rowOf(entry).number);
    int left = 0;
    int right = 0;
    ASSERT_TRUE(viewer->getColumns()->getColumnRange(PPoolInformer::image, left, right));
    UPoint corner(left + 3, top + 3);
    viewer->localToScreen(corner);
    const std::string shot = project.folder.file("pool-image.png");
    runCommand("import -window root '" + shot + "' 2>&1");
    runCommand("cp '" + shot + "' pool-image.png 2>/dev/null");
    // The tone swells from silence to its loudest in the middle and dies away again:
    // at the cell's left end only the zero line, in its middle the waveform fills most of the height.
    auto pixel = [&](int x, int y) {
        return runCommand("convert '" + shot + "' -format '%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) +
                          "}]' info: 2>/dev/null");
    };
    const int middle = corner.x + (right - left) / 2 - 3;
    const std::string background = pixel(corner.x + 2, corner.y);
    ASSERT_FALSE(background.empty());
    EXPECT_NE(pixel(middle, corner.y + 1), background) << "the loud middle reaches near the top";
    EXPECT_EQ(pixel(corner.x + 2, corner.y + 1), background) << "silence at the start";
}

}  // namespace
