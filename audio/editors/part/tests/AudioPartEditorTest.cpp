// The audio part editor on the headless window system, opened from an audio
// part of a track view list: lanes and their heights, the sync point handle
// and its drag, overlap shading, the title, Play's range rules through a
// previewer that records what it is given, the part's own undo history, the
// settings written on closing and the layout block (read back by python3).

#include "audio/MAudioEvent.h"
#include "audio/MAudioPartEvent.h"
#include "audio/MSnapPointCommand.h"
#include "audio/PAudioClip.h"
#include "audio/editors/PAudioFunctions.h"
#include "audio/editors/PAudioInfoView.h"
#include "audio/editors/fades/PFadeEditor.h"
#include "audio/editors/part/PAudioPartEditor.h"
#include "audio/editors/part/PAudioPartEditorLayout.h"
#include "audio/editors/part/PAudioPartViewer.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/CmArray.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "devices/PAudioSegment.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MRenameCommand.h"
#include "graphed/GAction.h"
#include "graphed/GContextMenu.h"
#include "graphed/GSelectTool.h"
#include "graphed/GSizeManipulator.h"
#include "gui/controls/USlider.h"
#include "gui/drawing/UColor.h"
#include "gui/grid/UScale.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UZoomValue.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UDesktop.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaults.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/timeedit/TrackViewFixture.h"
#include "timeedit/PArrangeInfoView.h"
#include "timeedit/PRangeSelection.h"
#include "tools/PNudgePalette.h"
#include "tools/PRangeSelectTool.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"
#include "transport/TransportDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Plays nothing; keeps the start and end (seconds of the part's time line) of what it was given.
class RecordingPreviewer : public PPreviewer {
public:
    void playSegments(CmObject* segments, CmObject* owner) override {
        played.clear();
        if (auto* list = dynamic_cast<CmArray*>(segments))
            for (int index = 0; index < list->getCount(); ++index)
                if (auto* segment = dynamic_cast<PAudioSegment*>(list->at(index)))
                    played.emplace_back(segment->getStart(), segment->getEnd());
        PPreviewer::playSegments(segments, owner);
    }
    std::vector<std::pair<double, double>> played;
};

// A size gesture that has already happened: the edge went from one rectangle to the other.
class FinishedSizing : public GSizeManipulator {
public:
    FinishedSizing(GViewer* viewer, std::uint32_t edge, const URect& before, const URect& after, CmObject* object)
        : GSizeManipulator(viewer, UPoint(before.left, before.bottom - 2), edge, before, URect(), object),
          before(before),
          after(after) { }
    void getNewRect(URect& out) const override { out = after; }
    void getOldRect(URect& out) const override { out = before; }

private:
    URect before;
    URect after;
};

std::vector<PFadeEditor*> openFadeEditors() {
    std::vector<PFadeEditor*> editors;
    CmArray found;
    UDesktop::get()->collectWindows(PAudioFunctions::fadeEditorClass, &found);
    for (int index = 0; index < found.getCount(); ++index)
        if (auto* editor = dynamic_cast<PFadeEditor*>(found.at(index))) editors.push_back(editor);
    return editors;
}

class AudioPartEditorTest : public TrackViewTest {
protected:
    void SetUp() override {
        // The start-up hooks, run once a process, make and let go of a transport device of
        // their own: run first, they leave the fixture's as the program's.
        registerAudioHandlers();
        TrackViewTest::SetUp();
        studio = std::make_unique<PStudio>();
        previewer.reset(new RecordingPreviewer);
        studio->registerPreviewer(previewer.get(), PAudioPartEditor::previewerName);
        PAudioPartEditor::startUp();
        testsupport::runCommand("sox -D -n -r 44100 -b 16 -c 1 '" + folder.file("quiet.wav") +
                                "' synth 4 sine 440 vol 0.05 2>/dev/null");
        clip.reset(new PAudioClip(nativePath(folder.file("quiet.wav")).get()));
        track = addTrack("Audio");
        verse = addPart("Verse", 10.0);
        chorus = addPart("Chorus", 40.0);
        tracksChanged();
        root->activate();
    }
    void TearDown() override {
        root->deactivate();
        TrackViewTest::TearDown();
        studio->unregisterPreviewer(previewer.get());
        studio.reset();
    }
    MAudioPartEvent* addPart(const char* name, double start) {
        auto* part = new MAudioPartEvent(name, TTimeDomain::secondsDomain);
        part->setStart(start);
        part->setLength(20.0);
        static_cast<MListNode*>(track->getNode())->insertEvent(part);
        return part;
    }
    // An event of the clip inside the part: seconds into the part, frames long.
    MAudioEvent* addEvent(MAudioPartEvent* part, double start, double seconds, int lane = 0) {
        auto* event = new MAudioEvent(clip.get());
        event->setStart(start);
        event->setLength(seconds * 44100.0);
        event->setVertical(lane);
        static_cast<MListNode*>(part->getNode())->insertEvent(event);
        return event;
    }
    PAudioPartEditor* open(MAudioPartEvent* part) {
        FSharedHolder<GAction> action(new GAction("Edit", "Open"));
        action->addObjectAttribute("Object", part, false);
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        list->handleMessage(&message);
        settle();
        const CmLinkedList& owned = editor->getOwnedWindows();
        for (int index = owned.getCount() - 1; index >= 0; --index)
            if (auto* window = dynamic_cast<PAudioPartEditor*>(owned.at(index))) return window;
        return nullptr;
    }
    void close(PAudioPartEditor* window) {
        window->destroy();
        settle();
    }
    FDefaults* section() const { return defaults->getSection(PAudioPartEditor::section, 0); }
    static int send(UWindow* window, const char* category, const char* name) {
        FSharedHolder<GAction> action(new GAction(category, name));
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return window->handleMessage(&message);
    }
    static int heightOf(PAudioPartViewer* viewer, MEvent* event) {
        URect box;
        viewer->getEventRect(event, box);
        return box.getHeight();
    }

    testsupport::TemporaryFolder folder;
    std::unique_ptr<PStudio> studio;
    FSharedHolder<RecordingPreviewer> previewer;
    FSharedHolder<PAudioClip> clip;
    MTrackEvent* track { nullptr };
    MAudioPartEvent* verse { nullptr };
    MAudioPartEvent* chorus { nullptr };
};

}  // namespace

TEST_F(AudioPartEditorTest, APartOpensItsEditorWithTheFreshDefaults) {
    ASSERT_EQ(registry->countViews(verse, PViewClass::editorWindow), 1);
    EXPECT_EQ(*registry->getViewName(verse, PViewClass::editorWindow, 0), "Audio Part Editor");
    addEvent(verse, 1.0, 1.0);
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->getTitle().getChars(), "Audio Part Editor: Verse");
    EXPECT_TRUE(window->isInfoShown());
    EXPECT_EQ(window->getLaneScale()->getFactor(), 5.0);
    EXPECT_EQ(window->getDataZoom()->getZoom(), 1.0);
    ASSERT_NE(window->getSnapper(), nullptr);
    EXPECT_EQ(window->getSnapper()->getMode(), 0);
    close(window);
}

TEST_F(AudioPartEditorTest, LanesGrowToOneEmptyLaneBelowTheLastUsed) {
    MAudioEvent* first = addEvent(verse, 1.0, 1.0);
    addEvent(verse, 3.0, 1.0);
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    PAudioPartViewer* viewer = window->getViewer();
    EXPECT_EQ(viewer->getLaneCount(), 1) << "lane 0 is used";
    EXPECT_GE(viewer->getFrame().getHeight(), 2 * 175) << "lanes 0 and 1 show";
    EXPECT_EQ(viewer->laneAtY(10), 0);
    EXPECT_EQ(viewer->laneTop(1), 175);
    first->setVertical(1);
    EXPECT_TRUE(viewer->updateLanes());
    EXPECT_EQ(viewer->getLaneCount(), 2);
    EXPECT_GE(viewer->getFrame().getHeight(), 3 * 175) << "lane 2 shows";
    first->setVertical(0);
    EXPECT_FALSE(viewer->updateLanes()) << "lanes never shrink while the editor is open";
    EXPECT_EQ(viewer->getLaneCount(), 2);
    // A stored lane far out is drawn in the last lane there is room for, and sizes nothing.
    first->setVertical(1 << 30);
    EXPECT_EQ(PAudioPartViewer::laneOf(first), PAudioPartViewer::highestLane);
    first->setVertical(-5);
    EXPECT_EQ(PAudioPartViewer::laneOf(first), 0);
    close(window);
}

TEST_F(AudioPartEditorTest, VerticalZoomSetsTheLaneHeight) {
    MAudioEvent* event = addEvent(verse, 1.0, 1.0);
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    struct Case {
        double zoom;
        int height;
    };
    for (const Case& c : { Case { 5.0, 175 }, Case { 1.0, 35 }, Case { 0.1, 20 }, Case { 30.0, 700 } }) {
        window->getLaneScale()->setFactor(c.zoom);
        EXPECT_EQ(heightOf(window->getViewer(), event), c.height) << c.zoom;
    }
    close(window);
}

TEST_F(AudioPartEditorTest, TheSyncHandleShowsOnSelectedEventsFrom28PixelsOn) {
    MAudioEvent* event = addEvent(verse, 1.0, 1.0);
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    PAudioPartViewer* viewer = window->getViewer();
    URect handle;
    EXPECT_FALSE(viewer->getSyncHandleRect(event, handle)) << "not selected";
    viewer->selectObject(event, true);
    struct Case {
        double zoom;
        bool shown;
    };
    for (const Case& c : { Case { 27.5 / 35.0, false }, Case { 28.5 / 35.0, true } }) {
        window->getLaneScale()->setFactor(c.zoom);
        SCOPED_TRACE(heightOf(viewer, event));
        EXPECT_EQ(viewer->getSyncHandleRect(event, handle), c.shown);
    }
    URect box;
    viewer->getEventRect(event, box);
    EXPECT_EQ(handle.left, box.left) << "the sync point starts at the event's start";
    EXPECT_EQ(handle.getWidth(), 12);
    EXPECT_EQ(handle.top, box.top + box.getHeight() / 2 - 6);
    event->setMuted(true);
    EXPECT_FALSE(viewer->getSyncHandleRect(event, handle)) << "muted";
    close(window);
}

TEST_F(AudioPartEditorTest, ASyncDragStopsAtTheEdgeAndSnapsWithShift) {
    MAudioEvent* event = addEvent(verse, 1.0, 1.0);
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    PAudioPartViewer* viewer = window->getViewer();
    URect box;
    viewer->getEventRect(event, box);
    EXPECT_EQ(viewer->syncDragX(event, box.right + 300, false), box.right);
    EXPECT_EQ(viewer->syncDragX(event, box.left - 300, false), box.left);
    ASSERT_TRUE(viewer->moveSyncPointTo(event, box.right + 300, false));
    viewer->selectObject(event, true);
    URect handle;
    ASSERT_TRUE(viewer->getSyncHandleRect(event, handle));
    EXPECT_EQ(handle.left, box.right) << "the sync point stops at the event's end";
    EXPECT_EQ(root->getHistory()->getUndoCount(), 1);
    EXPECT_FALSE(viewer->moveSyncPointTo(event, box.right + 10, false)) << "the same place does nothing";
    // Snapping on: a point between grid lines goes to one.
    window->getSnapValue()->setValue(1);
    const int between = box.left + box.getWidth() / 3 + 1;
    const int snapped = viewer->syncDragX(event, between, true);
    TTime time;
    viewer->pixelToTime(between, time);
    viewer->snapTime(time, between, event);
    std::int32_t expected = 0;
    viewer->timeToPixel(time, expected);
    EXPECT_EQ(snapped, std::clamp(expected, box.left, box.right));
    EXPECT_EQ(viewer->syncDragX(event, between, false), between) << "without Shift it follows the mouse";
    close(window);
}

TEST_F(AudioPartEditorTest, ALaterOverlappingEventIsShadedWhereItCoversTheEarlier) {
    MAudioEvent* earlier = addEvent(verse, 1.0, 2.0);
    MAudioEvent* later = addEvent(verse, 2.0, 2.0);
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    PAudioPartViewer* viewer = window->getViewer();
    viewer->invalidate();
    settle();
    URect first;
    URect second;
    viewer->getEventRect(earlier, first);
    viewer->getEventRect(later, second);
    ASSERT_LT(second.left, first.right);
    const int y = second.top + second.getHeight() / 5;
    UPoint overlap((second.left + first.right) / 2, y);
    UPoint alone((first.right + second.right) / 2, y);
    viewer->localToWindow(overlap);
    viewer->localToWindow(alone);
    EXPECT_EQ(clientPixelAt(window, overlap.x, overlap.y) & 0xFFFFFF, UColor(UColor::Named::gray70).getRgb())
        << "the covered part";
    EXPECT_EQ(clientPixelAt(window, alone.x, alone.y) & 0xFFFFFF, UColor(UColor::Named::gray60).getRgb());
    EXPECT_TRUE(viewer->getLaneRanges().empty()) << "kept only while drawing";
    close(window);
}

TEST_F(AudioPartEditorTest, RenamingThePartRetitlesTheEditor) {
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    FSharedHolder<MRenameCommand> rename(new MRenameCommand(verse, "Bridge", track->getNode()));
    rename->perform("Rename", root.get());
    settle();
    EXPECT_STREQ(window->getTitle().getChars(), "Audio Part Editor: Bridge");
    close(window);
}

TEST_F(AudioPartEditorTest, PlayTakesTheRangeSelectionCutAtThePartStartElseTheCursorInsideThePart) {
    addEvent(verse, 0.0, 4.0);
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    // The cursor outside the part: the part plays from its start.
    device->setPosition(TTime(TTimeDomain(), 70.0));
    settle();
    ASSERT_TRUE(window->startPreview());
    EXPECT_DOUBLE_EQ(window->getPreviewStart(), 10.0);
    ASSERT_FALSE(previewer->played.empty());
    previewer->stop();
    // A cursor inside it plays from there.
    device->setPosition(TTime(TTimeDomain(), 11.5));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            settle();
            TTime at;
            window->getZoomCentre(at);
            return at.getValueIn(TTimeDomain::secondsDomain) == 11.5;
        },
        std::chrono::seconds(10), std::chrono::milliseconds(5)));
    ASSERT_TRUE(window->startPreview());
    EXPECT_DOUBLE_EQ(window->getPreviewStart(), 11.5);
    previewer->stop();
    // A range from 8 s to 12 s of the project: from the part's start, 2 s long.
    PAudioPartViewer* viewer = window->getViewer();
    auto* rangeTool = new PRangeSelectTool;
    viewer->setTool(rangeTool);
    rangeTool->release();
    PRangeSelection* range = viewer->getRangeSelection();
    ASSERT_NE(range, nullptr);
    // The range's times count from the part's start.
    range->setRange(TTime(TTimeDomain(), -2.0), TTime(TTimeDomain(), 2.0));
    ASSERT_TRUE(window->startPreview());
    EXPECT_DOUBLE_EQ(window->getPreviewStart(), 10.0);
    ASSERT_FALSE(previewer->played.empty());
    double longest = 0.0;
    for (const auto& [start, end] : previewer->played) longest = std::max(longest, end - start);
    EXPECT_NEAR(longest, 2.0, 1e-6) << "shortened by the 2 s before the part";
    EXPECT_EQ(window->getPlayValue()->getValue(), 1);
    close(window);
}

TEST_F(AudioPartEditorTest, UndoInTheEditorSkipsANewerStepOfAnotherPart) {
    MAudioEvent* own = addEvent(verse, 1.0, 1.0);
    MAudioEvent* other = addEvent(chorus, 1.0, 1.0);
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    for (MAudioEvent* event : { own, other }) {
        FSharedHolder<MSnapPointCommand> command(new MSnapPointCommand(event, event->getParent(), 1000.0));
        command->perform("Move Sync Point", root.get());
    }
    ASSERT_EQ(undoCount(), 2);
    send(window, "Edit", "Undo");
    EXPECT_NE(own->getStoredSnapPoint(), 1000.0) << "the part's own step is undone";
    EXPECT_EQ(other->getStoredSnapPoint(), 1000.0) << "the newer step of the other part stays";
    close(window);
}

TEST_F(AudioPartEditorTest, ClosingDuringAPreviewStopsItAndStoresTheState) {
    addEvent(verse, 0.0, 4.0);
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->startPreview());
    window->getLaneScale()->setFactor(2.5);
    window->getDataZoom()->setZoom(3.0);
    const int dataZoom = window->getDataZoom()->getValue();
    window->getSnapper()->setMode(2);
    window->getSoloValue()->setValue(1);
    close(window);
    EXPECT_FALSE(previewer->isPlaying());
    EXPECT_EQ(section()->getDouble(PAudioPartEditor::verticalZoomKey), 2.5);
    EXPECT_EQ(section()->getInt(PAudioPartEditor::dataZoomKey), dataZoom);
    EXPECT_EQ(section()->getInt(PAudioPartEditor::snapModeKey), 2);
    EXPECT_EQ(section()->getInt(PAudioPartEditor::soloStateKey), 1);
    EXPECT_EQ(section()->getInt(PAudioPartEditor::verticalScrollKey), 0);
    PAudioPartEditor* again = open(verse);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getLaneScale()->getFactor(), 2.5);
    EXPECT_EQ(again->getSnapper()->getMode(), 2);
    close(again);
}

// The block as another reader sees it: python3's struct over the bytes, big-endian.
TEST_F(AudioPartEditorTest, TheLayoutBlockReadsBackInPythonAndAWrongTagIsIgnored) {
    PAudioPartEditorLayout written;
    written.showInfo = 0;
    written.snapMode = 3;
    written.verticalZoom = 7.25;
    written.verticalScroll = 140;
    written.dataZoom = 5000;
    written.solo = 1;
    FMemoryStream stream;
    stream.swap = 1;
    ASSERT_TRUE(written.write(stream));
    const std::string block(stream.getData(), static_cast<std::size_t>(stream.getLength()));
    testsupport::writeFile(folder.file("block"), block);
    const std::string fields = testsupport::runCommand(
        "python3 -c \"import struct,sys; print(*struct.unpack('>IhidiIh', open(sys.argv[1],'rb').read()))\" '" +
        folder.file("block") + "'");
    EXPECT_EQ(fields, std::to_string(0xDEF362DCu) + " 0 3 7.25 140 5000 1\n");
    struct Case {
        const char* python;
        PAudioPartEditorLayout::Reading reading;
    };
    const Case cases[] {
        { "0xDEF362DC, 1, 2, 3.5, 40, 100, 0", PAudioPartEditorLayout::Reading::accepted },
        { "0xDEF362DD, 1, 2, 3.5, 40, 100, 0", PAudioPartEditorLayout::Reading::rejected },
        { "0xDEF362DC, 1, 2, 25.0, 40, 100, 0", PAudioPartEditorLayout::Reading::ignored },
        { "0xDEF362DC, 1, 2, 0.5, 40, 100, 0", PAudioPartEditorLayout::Reading::ignored },
        { "0xDEF362DC, 1, 2, float('nan'), 40, 100, 0", PAudioPartEditorLayout::Reading::ignored },
    };
    for (const Case& c : cases) {
        testsupport::runCommand(std::string("python3 -c \"import struct,sys; open(sys.argv[1],'wb').write("
                                            "struct.pack('>IhidiIh', ") +
                                c.python + "))\" '" + folder.file("made") + "'");
        const std::string bytes = testsupport::contentsOf(folder.file("made"));
        ASSERT_EQ(bytes.size(), 28u) << c.python;
        FMemoryStream input;
        input.swap = 1;
        input.writeBytes(bytes.data(), static_cast<int>(bytes.size()));
        input.rewind();
        PAudioPartEditorLayout read = written;
        EXPECT_EQ(read.read(input), c.reading) << c.python;
        if (c.reading == PAudioPartEditorLayout::Reading::accepted) {
            EXPECT_EQ(read.verticalZoom, 3.5);
            EXPECT_EQ(read.verticalScroll, 40);
            EXPECT_EQ(read.solo, 0);
        } else {
            EXPECT_EQ(read.verticalZoom, 7.25) << "kept whole: " << c.python;
        }
    }
}

TEST_F(AudioPartEditorTest, TheEditorsLayoutRoundTripsThroughAnotherEditor) {
    addEvent(verse, 1.0, 1.0);
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    window->getLaneScale()->setFactor(3.0);
    window->getSnapper()->setMode(1);
    window->getSoloValue()->setValue(1);
    FMemoryStream stream;
    stream.swap = 1;
    ASSERT_TRUE(window->storeGeometry(&stream));
    close(window);
    section()->setDouble(PAudioPartEditor::verticalZoomKey, 5.0);
    section()->setInt(PAudioPartEditor::snapModeKey, 0);
    section()->setInt(PAudioPartEditor::soloStateKey, 0);
    PAudioPartEditor* restored = open(verse);
    ASSERT_NE(restored, nullptr);
    stream.rewind();
    ASSERT_TRUE(restored->restoreGeometry(&stream));
    EXPECT_EQ(restored->getLaneScale()->getFactor(), 3.0);
    EXPECT_EQ(restored->getSnapper()->getMode(), 1);
    EXPECT_EQ(restored->getSoloValue()->getValue(), 1);
    close(restored);
}

namespace {

int askAction(UView* target, const char* category, const char* name) {
    FSharedHolder<GAction> action(new GAction(category, name));
    FMessage message(GAction::canPerformMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    return target->handleMessage(&message);
}

std::vector<std::string> itemTexts(const UMenu* menu) {
    std::vector<std::string> texts;
    for (int index = 0; index < menu->getItemCount(); ++index)
        texts.emplace_back(menu->getItemAt(index)->getText().getChars());
    return texts;
}

}  // namespace

// Top-level document windows (the fixture's mode) give the editor its own File, Edit and Audio menus.
// "Create Crossfade..." is not offered: nothing would answer it.
TEST_F(AudioPartEditorTest, TheEditorCarriesItsOwnMenusAndSettingsKey) {
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->getHelpTopic().getChars(), "audioparteditor");
    UMenuBar* bar = window->getMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->getMenuCount(), 3);
    EXPECT_EQ(itemTexts(bar->getMenuAt(0)), std::vector<std::string> { "Close" });
    UMenu* edit = bar->getMenuAt(1);
    ASSERT_GE(edit->getItemCount(), 21);
    EXPECT_EQ(edit->getItemAt(0)->getTag(), 8) << "Undo shows the name of the step";
    EXPECT_EQ(edit->getItemAt(1)->getTag(), 9);
    EXPECT_STREQ(edit->getItemAt(7)->getText().getChars(), "Split at Cursor");
    UMenu* zoom = edit->getItemAt(edit->getItemCount() - 1)->getSubMenu();
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(itemTexts(zoom), (std::vector<std::string> { "Zoom In", "Zoom Out", "Zoom Full", "Zoom to Selection" }));
    UMenu* audio = bar->getMenuAt(2);
    UMenu* processes = audio->getItemAt(0)->getSubMenu();
    ASSERT_NE(processes, nullptr);
    EXPECT_EQ(processes->getItemCount(), registry->getCount(PComponentRegistry::audioProcesses));
    const std::vector<std::string> texts = itemTexts(audio);
    const std::vector<std::string> tail {
        "Detect Silence",          "Event as Region", "Events from Regions", "-", "Crossfade", "Remove Fades", "-",
        "Offline Process History", "Freeze Edits"
    };
    ASSERT_GE(texts.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(texts.end() - static_cast<std::ptrdiff_t>(tail.size()), texts.end()), tail);
    close(window);
}

TEST_F(AudioPartEditorTest, TheContextMenuOffersToHideOrShowTheInfoLine) {
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    auto lastItem = [&]() -> std::pair<std::string, std::int32_t> {
        FSharedHolder<GContextMenu> menu(new GContextMenu("", window));
        FMessage message(UContextMenu::contextMenuMessage);
        message.addObjectAttribute(UContextMenu::contextMenuAttribute, menu.get(), false);
        window->handleMessage(&message);
        UMenu* items = menu->getMenu();
        if (!items || items->getItemCount() == 0) return { "", -1 };
        UMenuItem* item = items->getItemAt(items->getItemCount() - 1);
        return { item->getText().getChars(), item->getTag() };
    };
    EXPECT_EQ(lastItem(), std::make_pair(std::string("Hide Info"), 0));
    FMessage hide(PAudioPartEditor::menuChosenMessage);
    hide.addIntAttribute("Tag", PAudioPartEditor::hideInfoTag);
    EXPECT_EQ(window->handleMessage(&hide), 1);
    settle();
    EXPECT_FALSE(window->isInfoShown());
    EXPECT_EQ(lastItem(), std::make_pair(std::string("Show Info"), 1));
    close(window);
}

TEST_F(AudioPartEditorTest, FindSelectedInPoolTakesEachClipOfTheSelectionOnce) {
    MAudioEvent* first = addEvent(verse, 1.0, 1.0);
    MAudioEvent* second = addEvent(verse, 3.0, 1.0);
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(askAction(window, "Audio", "Find Selected in Pool"), -1) << "nothing selected";
    window->getViewer()->selectObject(first, true);
    window->getViewer()->selectObject(second, false);
    EXPECT_EQ(askAction(window, "Audio", "Find Selected in Pool"), 1);
    EXPECT_EQ(window->selectedClips(), std::vector<CmObject*> { clip.get() });
    close(window);
}

TEST_F(AudioPartEditorTest, TheToolBarHoldsTheNudgePaletteAndTheViewerPaneTwoZoomSliders) {
    addEvent(verse, 1.0, 1.0);
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    PNudgePalette* palette = window->getNudgePalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->getFrame().getWidth(), PNudgePalette::width);
    USlider* lanes = window->getLaneSlider();
    USlider* data = window->getDataZoomSlider();
    ASSERT_NE(lanes, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(lanes->getValueObject(), window->getLaneScale()->getPositionValue());
    EXPECT_EQ(data->getValueObject(), window->getDataZoom());
    EXPECT_EQ(lanes->getFrame().getHeight(), PAudioPartEditor::zoomSliderRoom);
    EXPECT_EQ(data->getFrame().getHeight(), PAudioPartEditor::zoomSliderRoom);
    EXPECT_LT(data->getFrame().bottom, lanes->getFrame().top) << "the data zoom above the scroll bar, the lanes below";
    EXPECT_EQ(lanes->getSuperview(), data->getSuperview());
    window->getDataZoom()->setValue(window->getDataZoom()->getMax());
    EXPECT_DOUBLE_EQ(window->getViewer()->getDataZoomFactor(), 15.0);
    close(window);
}

TEST_F(AudioPartEditorTest, TheViewerAnswersCrossfadesAndShowsHandlesUnderThePointer) {
    MAudioEvent* earlier = addEvent(verse, 1.0, 2.0);
    MAudioEvent* later = addEvent(verse, 2.0, 2.0);
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    PAudioPartViewer* viewer = window->getViewer();
    EXPECT_EQ(askAction(viewer, "Audio", "Crossfade"), -1) << "nothing selected";
    viewer->selectObject(earlier, true);
    viewer->selectObject(later, false);
    EXPECT_EQ(askAction(viewer, "Audio", "Crossfade"), 1) << "two overlapping events";
    EXPECT_EQ(askAction(viewer, "Nothing", "Else"), 0) << "left to the event viewer";
    URect box;
    viewer->getEventRect(later, box);
    EXPECT_EQ(viewer->handleKindAt(UPoint(box.right - 2, box.bottom - 3)), 1) << "the sizing corner";
    EXPECT_EQ(viewer->handleKindAt(UPoint(box.right + 40, box.top + 10)), 0) << "beside the events";
    close(window);
}

// The info line follows a size drag of the event it shows: the dragged edge's
// time (snapped while snapping is on) goes into its start or end field, the
// other field keeps the event's value.
TEST_F(AudioPartEditorTest, TheInfoLineTakesTheDraggedEdgesSnappedTimeAfterSizing) {
    PAudioInfoView::registerView();
    MAudioEvent* event = addEvent(verse, 1.0, 2.0);
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    PAudioPartViewer* viewer = window->getViewer();
    PArrangeInfoView* info = window->getInfoLine();
    ASSERT_NE(info, nullptr);
    viewer->selectObject(event, true);
    settle();
    ASSERT_EQ(info->getShownObject(), event);
    ASSERT_NE(info->getStartValue(), nullptr);
    ASSERT_NE(info->getEndValue(), nullptr);
    struct Case {
        const char* what;
        std::uint32_t edge;
        int move;
        bool snap;
    };
    const Case cases[] = {
        { "right edge", GSizeManipulator::rightEdge, 37, false },
        { "right edge, snapped", GSizeManipulator::rightEdge, 37, true },
        { "left edge, snapped", GSizeManipulator::leftEdge, -23, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        viewer->selectObject(event, true);
        settle();
        window->getSnapValue()->setValue(c.snap ? 1 : 0);
        URect before;
        viewer->getEventRect(event, before);
        URect after = before;
        const bool left = c.edge == GSizeManipulator::leftEdge;
        (left ? after.left : after.right) += c.move;
        const int x = left ? after.left : after.right;
        TTime raw;
        viewer->pixelToTime(x, raw);
        TTime expected = raw;
        if (c.snap) viewer->snapTime(expected, x, event);
        const TTime other = (left ? info->getEndValue() : info->getStartValue())->getTime();
        FSharedHolder<FinishedSizing> sizing(new FinishedSizing(viewer, c.edge, before, after, event));
        viewer->finishManipulation(sizing.get());
        const TTime shown = (left ? info->getStartValue() : info->getEndValue())->getTime();
        const TTimeDomain seconds;
        EXPECT_DOUBLE_EQ(shown.getValueIn(seconds), expected.getValueIn(seconds));
        if (c.snap) {
            EXPECT_NE(shown.getValueIn(seconds), raw.getValueIn(seconds)) << "off the grid before snapping";
        }
        EXPECT_DOUBLE_EQ((left ? info->getEndValue() : info->getStartValue())->getTime().getValueIn(seconds),
                         other.getValueIn(seconds))
            << "the other edge stays";
    }
    close(window);
}

// A double-click above a fade's curve opens the fade editor of that fade; a
// single click there only selects the event.
TEST_F(AudioPartEditorTest, ADoubleClickOnAFadeOpensItsFadeEditor) {
    MAudioEvent* event = addEvent(verse, 1.0, 3.0);
    event->setFadeInLength(44100.0);
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    PAudioPartViewer* viewer = window->getViewer();
    URect box;
    viewer->getEventRect(event, box);
    ASSERT_GT(box.getWidth(), 60);
    // Early in the fade-in, near the top: above its curve, off the sizing and volume handles.
    UPoint onFade(box.left + box.getWidth() / 20, box.top + 4);
    ASSERT_TRUE(PAudioFunctions(viewer, nullptr).openFadeEditorAt(event, onFade, true));
    viewer->localToScreen(onFade);
    backend->click({ onFade.x, onFade.y });
    runFor(system->getDoubleClickTime() * ms + 200 * ms);
    EXPECT_TRUE(openFadeEditors().empty()) << "a single click";
    EXPECT_TRUE(viewer->getSelection()->containsEqual(event));
    backend->click({ onFade.x, onFade.y }, win::MouseButton::left, 100 * ms);
    backend->click({ onFade.x, onFade.y }, win::MouseButton::left, 100 * ms);
    runFor(400 * ms);
    const std::vector<PFadeEditor*> editors = openFadeEditors();
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0]->getEditedEvent(), event);
    EXPECT_EQ(editors[0]->getFadeKind(), PFadeEditor::fadeInKind);
    editors[0]->destroy();
    settle();
    close(window);
}

TEST_F(AudioPartEditorTest, EventsCopiedFromTheTrackPasteIntoAPart) {
    auto* copied = new MAudioEvent(clip.get());
    copied->setStart(2.0);
    copied->setLength(44100.0);
    static_cast<MListNode*>(track->getNode())->insertEvent(copied);
    tracksChanged();
    settle();
    list->getSelection()->add(copied);
    ASSERT_EQ(send(editor, "Edit", "Copy"), 1);
    PAudioPartEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    EXPECT_GT(askAction(window, "Edit", "Paste"), 0) << "the track's copied event is offered to the part";
    send(window, "Edit", "Paste");
    settle();
    const MDataNode* contents = verse->getNode();
    ASSERT_EQ(contents->getEventCount(), 1);
    auto* pasted = dynamic_cast<MAudioEvent*>(contents->getEventAt(0));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->getClip(), clip.get());
    EXPECT_DOUBLE_EQ(pasted->getLength(), 44100.0);
    close(window);
}

// The select tool with Control and Shift held slips an event's content as the audio
// lanes do: the event stays, its offset follows the mouse as one undo step ("Edit"/"Undo"
// of the editor takes it back); in edit mode, while the transport stands, the transport
// display shows where the sync point went. A muted event is not slipped.
TEST_F(AudioPartEditorTest, ControlAndShiftWithTheSelectToolSlipTheContentOfAnEvent) {
    struct Case {
        const char* what;
        bool muted;
        bool editMode;
        bool slips;
    };
    const Case cases[] {
        { "outside edit mode", false, false, true },
        { "in edit mode", false, true, true },
        { "muted", true, false, false },
    };
    const double rate = 44100.0;
    TransportDevice* transportShown = TransportDevice::get();
    ASSERT_EQ(transportShown, device) << "the editor asks the program's transport device";
    MAudioEvent* event = addEvent(verse, 1.0, 2.0);
    // The sync point a second into the clip, which holds four seconds.
    event->setStoredSnapPoint(rate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        event->setMuted(c.muted);
        transportShown->getParameter(TransportDevice::tagEditMode)->setValue(c.editMode ? 1 : 0);
        const double shownBefore = transportShown->getDisplayTime().getValueIn(TTimeDomain());
        const int stepsBefore = undoCount();
        PAudioPartEditor* window = open(verse);
        ASSERT_NE(window, nullptr);
        PAudioPartViewer* viewer = window->getViewer();
        auto* select = new GSelectTool;
        viewer->setTool(select);
        select->release();
        URect box;
        ASSERT_TRUE(viewer->getEventRect(event, box));
        const int y = box.top + box.getHeight() / 3;
        const int x = box.left + box.getWidth() / 2;
        TTime from;
        TTime to;
        viewer->pixelToTime(x, from);
        viewer->pixelToTime(x - 20, to);
        const double slipped = (from.getValueIn(TTimeDomain()) - to.getValueIn(TTimeDomain())) * rate;
        ASSERT_GT(slipped, 0.0);
        const auto onScreen = [&](int column) {
            UPoint point(column, y);
            viewer->localToScreen(point);
            return point;
        };
        holding(win::VK_LCONTROL, [&] {
            holding(win::VK_LSHIFT, [&] { gesture({ onScreen(x), onScreen(x - 10), onScreen(x - 20) }); });
        });
        const double start = event->getStart();
        EXPECT_DOUBLE_EQ(start, 1.0) << "the event stays in place";
        if (c.slips) {
            EXPECT_NEAR(event->getOffset(), slipped, 1.0) << "the content moved with the mouse";
            EXPECT_EQ(undoCount(), stepsBefore + 1);
        } else {
            EXPECT_DOUBLE_EQ(event->getOffset(), 0.0);
            EXPECT_EQ(undoCount(), stepsBefore);
        }
        const double shown = transportShown->getDisplayTime().getValueIn(TTimeDomain());
        if (c.editMode)
            // The part at 10 s, the event 1 s into it, the sync point a second into the clip.
            EXPECT_NEAR(shown, 12.0 - event->getOffset() / rate, 1e-6);
        else
            EXPECT_DOUBLE_EQ(shown, shownBefore) << "the display keeps its time";
        if (c.slips) {
            send(window, "Edit", "Undo");
            EXPECT_DOUBLE_EQ(event->getOffset(), 0.0) << "undone in the editor";
        }
        close(window);
    }
}
