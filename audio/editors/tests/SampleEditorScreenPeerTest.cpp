// The sample editor in real windows: on the suite's own Xvfb server xdotool
// double-clicks an audio event of a file sox made, the editor opens, a drag
// selects a range, the pencil draws one "Drawing" step, and the undo brings
// the waveform back; ImageMagick's import takes a screenshot at each stage. Zoomed in far
// from the clip's start, the pointer's column names the frame shown under it: the tool
// bar's cursor display reads it, and a drag selects from it.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/editors/PAudioTrackView.h"
#include "audio/editors/sample/PRegionListDef.h"
#include "audio/editors/sample/PRegionView.h"
#include "audio/editors/sample/PSampleEditor.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioImage.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GApplication.h"
#include "graphed/GSelectTool.h"
#include "graphed/GToolGroup.h"
#include "gui/grid/UMatrixView.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UDesktop.h"
#include "media/PPool.h"
#include "program/PComponentRegistry.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/SdlScreenFixture.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

constexpr const char* hostTitle { "Sample Editor Peer Host" };
constexpr int listWidth { 600 };

bool windowShown(const std::string& title) {
    return !runCommand("timeout 10 xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null").empty();
}

class SampleEditorScreenPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        // The program's key commands, which the editors' menu bars show and answer.
        GApplication::registerApplicationDefaults();
        registerAudioHandlers();
        transport = std::make_unique<TGTransport>();
        device = new TransportDevice;
        registry = std::make_unique<PComponentRegistry>();
        PAudioTrackView::registerViews();
        PSampleEditor::registerSampleEditorViews();
        root.reset(new MRoot("Song"));
        root->setLength(60.0);
        root->setSampleRate(44100.0f);
        std::filesystem::create_directories(folder.file("project/Audio"));
        projectFolder.reset(new FNPath(folder.file("project").c_str(), FNPath::folderKind));
        pool = PPool::findForRoot(root.get());
        if (pool) pool->setProjectDirectory(projectFolder.get());
        track = new MAudioTrackFolder(root.get(), PDeviceLink(), "Vox");
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        trackList = static_cast<PTrackList*>(root->getTrackListState());
        editor = new PTimeEditor(URect(20, 20, 720, 320), 0);
        editor->setTitle(hostTitle);
        editor->setSize(UPoint(660, 300));
        editor->createTimeScale(URect(10, 40, 10 + listWidth + 4, 40 + 204));
        list = new PTrackViewList(trackList, editor);
        editor->installTimeView(list, URect(0, 0, listWidth + 4, 204), 0);
        list->setVerticalScale(trackList->getRowScale());
        FSharedHolder<MEditContext> context(new MEditContext(root.get()));
        list->setContext(context.get());
        snapper.reset(new PSnapper(list, false));
        list->setSnapper(snapper.get());
        trackList->setOwnerWindow(editor);
        editor->attachTimeContext();
        auto* tool = new GSelectTool;
        list->setTool(tool);
        tool->release();
        root->getNode()->setChangeFlag(PTrackList::tracksChangedFlag, true);
        trackList->update(root.get(), 1);
        FDependencies::getGlobal()->flushDeferred(nullptr);
        trackList->entryAt(0)->setHeight(80);
        FDependencies::getGlobal()->flushDeferred(nullptr);
        root->activate();
    }
    void TearDown() override {
        root->deactivate();
        SdlScreenFixture::TearDown();
        snapper.reset();
        root.reset();
        projectFolder.reset();
        registry.reset();
        device->release();
        transport.reset();
    }

    MAudioEvent* soxEvent(double start, const std::string& effects = "synth 2 sine 220") {
        const std::string path = folder.file("project/Audio/take.wav");
        runCommand("sox -D -n -r 44100 -b 16 -c 1 '" + path + "' " + effects + " 2>/dev/null");
        clip = new PAudioClip(nativePath(path).get());
        if (!pool || !pool->addMediaDescriptor(clip, nullptr)) return nullptr;
        clip->getAudioImage(true)->getPeakData()->build(0, 0);
        auto* event = new MAudioEvent(clip);
        event->setStart(start);
        event->setLength(static_cast<double>(clip->getFrameCount()));
        track->getAudioTrackEvent()->getNode()->insertEvent(event);
        FDependencies::getGlobal()->flushDeferred(nullptr);
        return event;
    }
    static std::string at(UView* view, int x, int y) {
        UPoint point(x, y);
        view->localToScreen(point);
        return std::to_string(point.x) + " " + std::to_string(point.y);
    }
    static std::string shot(const std::string& name) {
        runCommand("timeout 20 import -window root " + name + " 2>&1");
        return runCommand("identify -format '%wx%h' " + name + " 2>/dev/null");
    }
    std::vector<std::int16_t> clipFrames(std::int64_t first, std::int64_t count) const {
        FSharedHolder<AudioAccessor> accessor(new AudioAccessor(clip->getAudioCluster(), 0, false));
        accessor->setBitsPerSample(16);
        accessor->setSampleType(AudioStream::signedSamples);
        std::vector<std::int16_t> frames(static_cast<std::size_t>(count));
        accessor->setPosition(first);
        accessor->readFrames(count, frames.data());
        return frames;
    }
    // Pixels that differ between two screenshots inside the rectangle (screen coordinates).
    static long differing(const std::string& a, const std::string& b, const URect& area) {
        const std::string crop = std::to_string(area.getWidth()) + "x" + std::to_string(area.getHeight()) + "+" +
                                 std::to_string(area.left) + "+" + std::to_string(area.top);
        const std::string out = runCommand("timeout 20 compare -metric AE \\( " + a + " -crop " + crop + " \\) \\( " +
                                           b + " -crop " + crop + " \\) null: 2>&1");
        return std::atol(out.c_str());
    }

    testsupport::TemporaryFolder folder;
    std::unique_ptr<TGTransport> transport;
    TransportDevice* device { nullptr };
    std::unique_ptr<PComponentRegistry> registry;
    FSharedHolder<MRoot> root;
    FSharedHolder<FNPath> projectFolder;
    PPool* pool { nullptr };
    PAudioClip* clip { nullptr };
    MAudioTrackFolder* track { nullptr };
    PTrackList* trackList { nullptr };
    PTimeEditor* editor { nullptr };
    PTrackViewList* list { nullptr };
    FSharedHolder<PSnapper> snapper;
};

TEST_F(SampleEditorScreenPeerTest, XdotoolOpensAnEventSelectsDrawsAndUndoes) {
    MAudioEvent* event = soxEvent(2.0);
    ASSERT_NE(event, nullptr);
    editor->show();
    ASSERT_TRUE(pumpUntil([] { return windowShown(hostTitle); }));
    ASSERT_TRUE(editor->setVisibleRange(TTime(TTimeDomain(), 0.0), TTime(TTimeDomain(), 12.0), true));
    list->fitWidthToTimeRange();
    editor->invalidate();
    pumpFor(300);
    auto* lane = dynamic_cast<PAudioTrackView*>(list->laneAt(0));
    ASSERT_NE(lane, nullptr);
    const int middle = (lane->columnOf(2.0) + lane->columnOf(4.0)) / 2;
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(lane, middle, 40) + " sleep 0.3 click --repeat 2 --delay 80 1"));
    const std::string title = std::string("Sample Editor: ") + event->getName()->getChars();
    ASSERT_TRUE(pumpUntil([&] { return windowShown(title); })) << "the double click opens the editor";
    auto* window = dynamic_cast<PSampleEditor*>(UDesktop::get()->findWindow("PTimeEditor", event));
    ASSERT_NE(window, nullptr);
    PSampleViewer* viewer = window->getViewer();
    pumpFor(300);
    EXPECT_EQ(shot("sample-editor-open.png"), "1024x768");

    // A drag with the range tool selects.
    GToolGroup* tools = window->findToolGroup();
    ASSERT_NE(tools, nullptr);
    ASSERT_TRUE(tools->selectToolAt(0));
    pumpFor(200);
    ASSERT_TRUE(viewer->getTool() && viewer->getTool()->isKindOf("PRangeSelectTool"));
    const int height = viewer->getHeight();
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(viewer, 60, height / 2) + " sleep 0.3 mousedown 1 sleep 0.2 " +
                          "mousemove " + at(viewer, 120, height / 2) + " sleep 0.2 mousemove " +
                          at(viewer, 180, height / 2) + " sleep 0.3 mouseup 1 sleep 0.3"));
    pumpFor(200);
    std::int64_t start = 0;
    std::int64_t count = 0;
    ASSERT_TRUE(viewer->getRange(start, count));
    EXPECT_GT(count, 0);
    EXPECT_EQ(shot("sample-editor-selected.png"), "1024x768");

    // Zoomed in to the pencil's resolution, a stroke across the view is one step.
    const TTimeDomain& frames = viewer->getSampleDomain();
    window->setVisibleRange(TTime(frames, 0.0), TTime(frames, 100.0), true);
    pumpFor(300);
    ASSERT_LT(viewer->getFramesPerPixel(), 1.0);
    ASSERT_TRUE(tools->selectToolAt(2));
    pumpFor(200);
    ASSERT_TRUE(viewer->getTool() && viewer->getTool()->isKindOf("GDrawTool"));
    EXPECT_EQ(shot("sample-editor-before.png"), "1024x768");
    const std::vector<std::int16_t> original = clipFrames(0, 100);
    const int before = root->getHistory()->getUndoCount();
    const int left = viewer->columnOfFrame(20.5);
    const int right = viewer->columnOfFrame(60.5);
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(viewer, left, 2) + " sleep 0.3 mousedown 1 sleep 0.2 " +
                          "mousemove " + at(viewer, (left + right) / 2, height / 3) + " sleep 0.2 mousemove " +
                          at(viewer, right, 2) + " sleep 0.3 mouseup 1 sleep 0.3"));
    pumpFor(300);
    EXPECT_EQ(root->getHistory()->getUndoCount(), before + 1);
    GAction* top = root->getHistory()->peekUndo();
    EXPECT_EQ(std::string(top ? top->getTitle().getChars() : ""), "Drawing");
    EXPECT_EQ(shot("sample-editor-drawn.png"), "1024x768");

    window->getActionProcessor()->undo();
    window->invalidate();
    pumpFor(300);
    EXPECT_EQ(shot("sample-editor-undone.png"), "1024x768");
    URect area(0, 0, viewer->getWidth(), height);
    UPoint corner(0, 0);
    viewer->localToScreen(corner);
    area.offset(corner.x, corner.y);
    area.intersect(URect(0, 0, 1024, 768));
    EXPECT_GT(differing("sample-editor-before.png", "sample-editor-drawn.png", area), 100) << "the stroke shows";
    EXPECT_GT(differing("sample-editor-drawn.png", "sample-editor-undone.png", area), 100) << "the undo shows";
    EXPECT_EQ(clipFrames(0, 100), original) << "the undo brings the sox samples back";
    window->destroy();
    pumpFor(100);
}

TEST_F(SampleEditorScreenPeerTest, XdotoolSelectsCutsAndUndoesByKeysAndAddsARegion) {
    MAudioEvent* event = soxEvent(2.0);
    ASSERT_NE(event, nullptr);
    editor->show();
    ASSERT_TRUE(pumpUntil([] { return windowShown(hostTitle); }));
    FSharedHolder<MEditContext> context(new MEditContext(root.get(), clip));
    PSampleEditor* window = PSampleEditor::createSampleEditor(clip, context.get());
    ASSERT_NE(window, nullptr);
    editor->addOwnedWindow(window);
    window->getShowRegionsValue()->setValue(1);
    window->show();
    const std::string title = std::string("Sample Editor: ") + clip->getNameText().getChars();
    ASSERT_TRUE(pumpUntil([&] { return windowShown(title); }));
    pumpFor(300);
    auto* regions = dynamic_cast<PRegionView*>(window->getRegionView());
    ASSERT_TRUE(regions && window->isRegionViewShown());
    PSampleViewer* viewer = window->getViewer();
    GToolGroup* tools = window->findToolGroup();
    ASSERT_TRUE(tools && tools->selectToolAt(0));
    pumpFor(200);
    const int height = viewer->getHeight();
    const std::string drag = "xdotool mousemove " + at(viewer, 40, height / 2) + " sleep 0.3 mousedown 1 sleep 0.2 " +
                             "mousemove " + at(viewer, 70, height / 2) + " sleep 0.2 mousemove " +
                             at(viewer, 100, height / 2) + " sleep 0.3 mouseup 1 sleep 0.3";
    ASSERT_TRUE(runBeside(drag));
    pumpFor(200);
    std::int64_t start = 0;
    std::int64_t count = 0;
    ASSERT_TRUE(viewer->getRange(start, count));
    ASSERT_GT(count, 0);
    EXPECT_EQ(shot("sample-editor-range.png"), "1024x768");

    // Cut and undo by their keys: the window's menu bar carries the program's key commands.
    const std::int64_t frames = clip->getFrameCount();
    const std::vector<std::int16_t> original = clipFrames(0, frames);
    ASSERT_TRUE(runBeside("xdotool key ctrl+x sleep 0.3"));
    ASSERT_TRUE(pumpUntil([&] { return clip->getFrameCount() == frames - count; })) << "Ctrl+X cuts the selection";
    pumpFor(300);
    EXPECT_EQ(shot("sample-editor-cut.png"), "1024x768");
    ASSERT_TRUE(runBeside("xdotool key ctrl+z sleep 0.3"));
    ASSERT_TRUE(pumpUntil([&] { return clip->getFrameCount() == frames; })) << "Ctrl+Z undoes the cut";
    window->invalidate();
    pumpFor(300);
    EXPECT_EQ(shot("sample-editor-cut-undone.png"), "1024x768");
    EXPECT_EQ(clipFrames(0, frames), original);
    URect area(0, 0, viewer->getWidth(), height);
    UPoint corner(0, 0);
    viewer->localToScreen(corner);
    area.offset(corner.x, corner.y);
    area.intersect(URect(0, 0, 1024, 768));
    EXPECT_GT(differing("sample-editor-range.png", "sample-editor-cut.png", area), 100) << "the cut shows";

    // The region list's "Add" button, pressed on screen, adds a new selection as "Region 1";
    // the new drag starts clear of the old selection's handles.
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(viewer, 130, height / 2) + " sleep 0.3 mousedown 1 sleep 0.2 " +
                          "mousemove " + at(viewer, 150, height / 2) + " sleep 0.2 mousemove " +
                          at(viewer, 170, height / 2) + " sleep 0.3 mouseup 1 sleep 0.3"));
    pumpFor(200);
    ASSERT_TRUE(viewer->getRange(start, count));
    ASSERT_GT(count, 0);
    ASSERT_TRUE(runBeside("xdotool mousemove " + at(regions, 12, 20) + " sleep 0.3 click 1 sleep 0.3"));
    ASSERT_TRUE(pumpUntil([&] { return regions->getGrid()->getRowCount() == 1; }));
    MRegionMarker* region = regions->getListDef()->regionAt(0);
    ASSERT_NE(region, nullptr);
    EXPECT_STREQ(region->getName()->getChars(), "Region 1");
    EXPECT_DOUBLE_EQ(region->getStart(), static_cast<double>(start));
    EXPECT_DOUBLE_EQ(region->getLength(), static_cast<double>(count));
    window->destroy();
    pumpFor(100);
}

// Zoomed in on frames far from the clip's start, the frame under the pointer is the visible
// range's first frame and the pointer's share of the visible width: the cursor display reads
// it (one-based) and a drag from there selects from it.
TEST_F(SampleEditorScreenPeerTest, ZoomedInFarFromTheStartThePointerNamesTheFrameUnderIt) {
    MAudioEvent* event = soxEvent(2.0, "synth 10 sine 220");
    ASSERT_NE(event, nullptr);
    editor->show();
    ASSERT_TRUE(pumpUntil([] { return windowShown(hostTitle); }));
    for (const bool eventMode : { false, true }) {
        SCOPED_TRACE(eventMode);
        PSampleEditor* window = nullptr;
        FSharedHolder<MEditContext> context(new MEditContext(root.get(), clip));
        if (eventMode) {
            FSharedHolder<GAction> action(new GAction("Edit", "Open"));
            action->addObjectAttribute("Object", event, false);
            FMessage message(GAction::submitMessage);
            message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
            list->handleMessage(&message);
            window = dynamic_cast<PSampleEditor*>(UDesktop::get()->findWindow("PTimeEditor", event));
        } else {
            window = PSampleEditor::createSampleEditor(clip, context.get());
            if (window) editor->addOwnedWindow(window);
        }
        ASSERT_NE(window, nullptr);
        window->show();
        ASSERT_TRUE(pumpUntil([&] { return windowShown(window->getTitle().getChars()); }));
        GToolGroup* tools = window->findToolGroup();
        ASSERT_TRUE(tools && tools->selectToolAt(0));
        PSampleViewer* viewer = window->getViewer();
        UScrollView* pane = window->getContentPane();
        ASSERT_NE(pane, nullptr);
        const int height = viewer->getHeight();
        // Clip frames; in the event's editor the visible range is the project's, the event
        // starting two seconds in.
        const double eventFrames = eventMode ? 2.0 * 44100.0 : 0.0;
        const struct {
            double first;
            double last;
        } ranges[] { { 0.0, 4410.0 }, { 400000.0, 430000.0 }, { 300000.0, 300100.0 } };
        for (const auto& range : ranges) {
            SCOPED_TRACE(range.first);
            const TTimeDomain& frames = viewer->getSampleDomain();
            ASSERT_TRUE(window->setVisibleRange(TTime(frames, range.first + eventFrames),
                                                TTime(frames, range.last + eventFrames), true));
            pumpFor(300);
            URect viewport;
            pane->getViewportRect(viewport);
            UPoint origin(viewport.left, viewport.top);
            pane->localToScreen(origin);
            const double framesPerPixel = (range.last - range.first) / viewport.getWidth();
            const int firstOffset = 100;
            for (const int offset : { firstOffset, viewport.getWidth() - 40 }) {
                SCOPED_TRACE(offset);
                const double expected = range.first + offset * framesPerPixel;
                const std::string at = std::to_string(origin.x + offset) + " " + std::to_string(origin.y + height / 2);
                ASSERT_TRUE(runBeside("xdotool mousemove " + at + " sleep 0.3 mousemove_relative 1 0 sleep 0.1 " +
                                      "mousemove_relative -- -1 0 sleep 0.3"));
                const auto cursorNear = [&] {
                    return std::abs(window->getCursorValue()->getValue() - 1 - expected) <= framesPerPixel + 1.0;
                };
                pumpUntil(cursorNear);
                EXPECT_NEAR(window->getCursorValue()->getValue() - 1, expected, framesPerPixel + 1.0)
                    << "the cursor display";
                // One drag a range: it starts a new selection under the pointer.
                if (offset != firstOffset) continue;
                // The drag starts where the pointer was put, whatever the loop made of the moves before.
                ASSERT_TRUE(runBeside("xdotool mousemove " + at + " sleep 0.3 mousedown 1 sleep 0.2 " +
                                      "mousemove_relative 10 0 sleep 0.2 mousemove_relative 10 0 sleep 0.3 " +
                                      "mouseup 1 sleep 0.3"));
                std::int64_t start = 0;
                std::int64_t count = 0;
                pumpUntil([&] {
                    return viewer->getRange(start, count) &&
                           std::abs(static_cast<double>(start) - expected) <= framesPerPixel + 1.0;
                });
                ASSERT_TRUE(viewer->getRange(start, count));
                EXPECT_NEAR(static_cast<double>(start), expected, framesPerPixel + 1.0) << "the selection's start";
                EXPECT_NEAR(static_cast<double>(count), 20 * framesPerPixel, 2 * framesPerPixel + 1.0);
            }
        }
        window->destroy();
        pumpFor(100);
    }
}

}  // namespace
