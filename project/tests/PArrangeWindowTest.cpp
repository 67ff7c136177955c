// The project window on the headless window system: how it is built from the
// stored preferences, its info line, the track commands with their alerts
// and undo steps, the record-time estimate, the save question on closing and
// the stored window state.

#include "testsupport/project/ArrangeWindowFixture.h"

#include "collect/CmArray.h"
#include "collect/FArchive.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FStreamArchive.h"
#include "engine/MListNode.h"
#include "engine/MPartEvent.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GContextMenu.h"
#include "graphed/GSelection.h"
#include "gui/application/UController.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/drawing/UScheme.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "gui/views/USeparatorView.h"
#include "gui/windows/UDesktop.h"
#include "marker/PMarkerDevice.h"
#include "marker/views/PMarkerWindow.h"
#include "platform/win/HeadlessBackend.h"
#include "project/PAddMultipleTracksDialog.h"
#include "project/PArrangeSetup.h"
#include "project/PTrackControlList.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FNFileSystem.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "timeedit/PArrangeInfoView.h"
#include "timeedit/PPartInfoView.h"
#include "timeedit/PTrackColors.h"
#include "timeedit/PTrackControls.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"
#include "timeedit/PTrackView.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TTempoTrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

namespace {

UTextButton* buttonTitled(UWindow* window, const char* title) {
    for (UView* view = window->getFirstSubview(); view; view = window->getNextSubview(view))
        if (view->isKindOf("UTextButton") && view->getTitle() == title) return static_cast<UTextButton*>(view);
    return nullptr;
}

}  // namespace

class PArrangeWindowTest : public ArrangeWindowTest {
protected:
    // Runs "AddTrack"/"Multiple" with the dialog set by the step and closed by the button.
    int addMultiple(int typeIndex, int count, const char* pressed) {
        ModalScript script(controller, [&](UWindow* front) {
            auto* dialog = dynamic_cast<PAddMultipleTracksDialog*>(front);
            ASSERT_NE(dialog, nullptr);
            dialog->getTypeMenu()->getValueObject()->setValue(typeIndex);
            dialog->getCountValue()->setValue(count);
            buttonTitled(dialog, pressed)->getValueObject()->userSetValue(1);
        });
        return command("AddTrack", "Multiple");
    }
    int margin() const { return window->getScheme()->getMetric(0); }
};

TEST_F(PArrangeWindowTest, ANewProjectShowsItsWindowWithTitleLanesHeadersAndValues) {
    ASSERT_NE(openProject(), nullptr);
    EXPECT_EQ(std::string(window->getTitle().getChars()), std::string(application->getName()) + " Project - Untitled");
    for (const char* kind : { "PArrangeWindow", "MTimeEditor", "PTimeEditor", "GEditor", "UDocWindow" })
        EXPECT_TRUE(window->isKindOf(kind)) << kind;
    EXPECT_EQ(document->getWindow(), window);
    EXPECT_EQ(desktop->findWindow("PTimeEditor", document->getRoot()), window) << "the media insertion's receiver";
    EXPECT_EQ(window->getHelpTopic(), CmText("projectwindow"));
    EXPECT_EQ(window->getSampleRateDisplay()->getValueObject()->getValue(),
              static_cast<int>(document->getSetup()->sampleRate));
    EXPECT_EQ(document->openWindow(0), window) << "one window per document";
    EXPECT_EQ(document->openWindow(1), nullptr);

    EXPECT_EQ(command("AddTrack", "Audio"), 1);
    EXPECT_EQ(trackNames(), std::vector<std::string> { "Audio 01" });
    ASSERT_EQ(window->getTrackViewList()->countLanes(), 1);
    PTrackListEntry* entry = window->getTrackList()->entryAt(0);
    ASSERT_NE(window->getControlList()->panelOf(entry), nullptr) << "the header";
    EXPECT_EQ(window->getControlList()->panelOf(entry)->getFrame().getHeight(),
              window->getTrackViewList()->laneAt(0)->getFrame().getHeight())
        << "header and lane line up";
}

// Both sides follow the divider: the column never grows wider than its contents, and the
// time views start where the divider ends.
TEST_F(PArrangeWindowTest, DraggingTheDividerLeavesNoGapBetweenTheTrackColumnAndTheTimeViews) {
    ASSERT_NE(openProject(), nullptr);
    USeparatorView* divider = nullptr;
    for (UView* view = window->getFirstSubview(); view && !divider; view = window->getNextSubview(view))
        divider = dynamic_cast<USeparatorView*>(view);
    ASSERT_NE(divider, nullptr);
    UView* column = window->getLeftColumn();
    UView* timeViews = window->getPaneContainer();
    const int columnWidth = column->getFrame().getWidth();
    UView* headers = window->getControlList();
    while (headers && headers->getSuperview() != column) headers = headers->getSuperview();
    ASSERT_NE(headers, nullptr);
    UView* lanes = window->getTrackViewList();
    while (lanes && lanes->getSuperview() != timeViews) lanes = lanes->getSuperview();
    ASSERT_NE(lanes, nullptr);
    struct Case {
        int shift;
        int width;
    };
    for (const Case c : { Case { 100, columnWidth }, Case { -60, columnWidth - 60 }, Case { 30, columnWidth - 30 } }) {
        UPoint grab(1, 100);
        divider->localToScreen(grab);
        backend->moveMouse({ grab.x, grab.y });
        backend->pressButton(win::MouseButton::left);
        backend->moveMouse({ grab.x + c.shift, grab.y }, 30 * ms);
        backend->releaseButton(win::MouseButton::left, 60 * ms);
        settle();
        settle();
        SCOPED_TRACE("dragged by " + std::to_string(c.shift));
        EXPECT_EQ(column->getFrame().getWidth(), c.width);
        EXPECT_EQ(divider->getFrame().left, column->getFrame().right);
        EXPECT_EQ(timeViews->getFrame().left, divider->getFrame().right);
        EXPECT_EQ(timeViews->getFrame().right, window->getClientRect().getWidth() - margin());
        EXPECT_GE(headers->getFrame().right, column->getFrame().getWidth()) << "the track headers fill the column";
        EXPECT_EQ(lanes->getFrame().left, 0) << "the lanes reach the divider";
    }
}

TEST_F(PArrangeWindowTest, AProjectMadeActiveBeforeItsWindowShowsPlaysThroughTheWindowAcrossDialogs) {
    document.reset(new PArrangement(projectFolder.get()));
    projects->setActiveRoot(document->getRoot());
    window = dynamic_cast<PArrangeWindow*>(document->openWindow(0));
    ASSERT_NE(window, nullptr);
    desktop->addOwnedWindow(window);
    window->show();
    settle();
    EXPECT_EQ(projects->getPlayFocusHolder(), window) << "the players follow this project";

    auto* dialog = new TestWindow(URect(300, 300, 500, 400), TestWindow::defaultStyle, "Import");
    dialog->show();
    settle();
    EXPECT_FALSE(window->isActive());
    EXPECT_EQ(projects->getPlayFocusHolder(), window) << "a window in front takes nothing";
    dialog->close();
    settle();
    EXPECT_EQ(projects->getPlayFocusHolder(), window);
}

TEST_F(PArrangeWindowTest, ShowInfoStoredAsZeroPutsTheTimeScaleHigherAndTogglingKeepsTheInfoLine) {
    ASSERT_NE(openProject(), nullptr);
    ASSERT_TRUE(window->isInfoShown()) << "shown by default";
    const int withInfo = window->getPaneContainer()->getFrame().top;
    UView* info = window->getInfoLine();
    window->getShowInfoValue()->userSetValue(0);
    EXPECT_FALSE(window->isInfoShown());
    EXPECT_EQ(window->getPaneContainer()->getFrame().top, withInfo - margin() - 28);
    window->getShowInfoValue()->userSetValue(1);
    EXPECT_TRUE(window->isInfoShown());
    EXPECT_EQ(window->getInfoLine(), info) << "the same info line";
    EXPECT_EQ(window->getPaneContainer()->getFrame().top, withInfo);

    window->getShowInfoValue()->userSetValue(0);
    document->closeWindow();
    window = nullptr;
    EXPECT_EQ(FDefaultPool::getGlobal()->getSection("PArrangeWindow", 0)->getInt("Show Info"), 0)
        << "stored on closing";
    user.answer = 2;
    document.reset();
    ASSERT_NE(openProject(), nullptr);
    EXPECT_FALSE(window->isInfoShown());
    EXPECT_EQ(window->getPaneContainer()->getFrame().top, withInfo - margin() - 28);
}

// The info line follows the lanes' selection while it is shown and lets go of it when hidden.
TEST_F(PArrangeWindowTest, TheInfoLineShowsTheSelectedPartWhileItIsShown) {
    ASSERT_NE(openProject(), nullptr);
    PPartInfoView::registerView();
    command("AddTrack", "MIDI");
    auto* strip = dynamic_cast<PArrangeInfoView*>(window->getInfoLine());
    ASSERT_NE(strip, nullptr);
    EXPECT_STREQ(strip->getMessage(), "No Object Selected");
    PTrackViewList* list = window->getTrackViewList();
    EXPECT_EQ(list->getSelectionInfo(), strip);
    auto* part = new MPartEvent;
    part->setLength(960.0);
    static_cast<MListNode*>(trackAt(0)->getNode())->insertEvent(part);
    settle();
    list->getSelection()->add(part);
    list->refreshSelectionInfo();
    auto* info = dynamic_cast<PPartInfoView*>(strip->getChild());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getPart(), part);
    EXPECT_EQ(window->getInfoView(), info) << "the editor passes its notices to the shown line";
    window->getShowInfoValue()->userSetValue(0);
    EXPECT_EQ(list->getSelectionInfo(), nullptr);
    window->getShowInfoValue()->userSetValue(1);
    EXPECT_EQ(list->getSelectionInfo(), strip);
}

TEST_F(PArrangeWindowTest, TheContextMenuEndsWithHideOrShowInfoAndItsItemsSwitchTheLine) {
    ASSERT_NE(openProject(), nullptr);
    for (const bool shown : { true, false }) {
        window->getShowInfoValue()->userSetValue(shown ? 1 : 0);
        GContextMenu menu("Context", window);
        FMessage message(PTimeEditor::contextMenuMessage);
        message.addObjectAttribute(PTimeEditor::contextMenuAttribute, &menu, false);
        window->handleMessage(&message);
        ASSERT_GT(menu.getItemCount(), 0);
        const UMenuItem* last = menu.getMenu()->getItemAt(menu.getItemCount() - 1);
        EXPECT_EQ(last->getText(), CmText(shown ? "Hide Info" : "Show Info"));
        FMessage chosen(PArrangeWindow::menuChosenMessage);
        chosen.addIntAttribute("Tag", last->getTag());
        window->handleMessage(&chosen);
        EXPECT_EQ(window->isInfoShown(), !shown);
    }
}

TEST_F(PArrangeWindowTest, ANewTrackFollowsTheLastSelectedTrackAndTakesTheNextNumber) {
    ASSERT_NE(openProject(), nullptr);
    for (int count = 0; count < 3; ++count) command("AddTrack", "Audio");
    EXPECT_EQ(trackNames(), (std::vector<std::string> { "Audio 01", "Audio 02", "Audio 03" }));
    window->getTrackList()->entryAt(0)->setSelected(true);
    window->getTrackList()->entryAt(1)->setSelected(true);
    command("AddTrack", "Audio");
    EXPECT_EQ(trackNames(), (std::vector<std::string> { "Audio 01", "Audio 02", "Audio 04", "Audio 03" }));
    EXPECT_EQ(window->getTrackViewList()->countLanes(), 4);
    EXPECT_EQ(window->getControlList()->countShownEntries(), 4);
    window->getTrackList()->deselectAllExcept(nullptr);
    command("AddTrack", "MIDI");
    EXPECT_EQ(std::string(trackAt(4)->getName()->getChars()).substr(0, 5), "MIDI ") << "none selected appends";
    EXPECT_TRUE(trackAt(4)->getNode()->getTimeDomain().isMusical()) << "MIDI tracks count in bars";
}

TEST_F(PArrangeWindowTest, MultipleAddsAtMostTheFreeTracksInOneUndoStepAndCancelAddsNothing) {
    ASSERT_NE(openProject(), nullptr);
    audio->freeAudio = 3;
    const int before = undoCount();
    EXPECT_EQ(addMultiple(0, 10, "OK"), 1);
    EXPECT_EQ(trackNames(), (std::vector<std::string> { "Audio 01", "Audio 02", "Audio 03" }));
    EXPECT_EQ(undoCount(), before + 1) << "one undo step";
    document->getRoot()->getHistory()->undo();
    settle();
    EXPECT_TRUE(trackNames().empty());
    EXPECT_EQ(addMultiple(1, 4, "Cancel"), 1);
    EXPECT_TRUE(trackNames().empty()) << "Cancel adds nothing";
    EXPECT_EQ(addMultiple(1, 2, "OK"), 1);
    EXPECT_EQ(trackNames(), (std::vector<std::string> { "MIDI 01", "MIDI 02" }));
}

TEST_F(PArrangeWindowTest, TheMultipleDialogsCountStaysWithinOneToAHundred) {
    ASSERT_NE(openProject(), nullptr);
    std::vector<int> counts;
    ModalScript script(controller, [&](UWindow* front) {
        auto* dialog = dynamic_cast<PAddMultipleTracksDialog*>(front);
        ASSERT_NE(dialog, nullptr);
        for (const int asked : { 0, 1, 100, 101, -5 }) {
            dialog->getCountValue()->setValue(asked);
            counts.push_back(dialog->getCount());
        }
        buttonTitled(dialog, "Cancel")->getValueObject()->userSetValue(1);
    });
    EXPECT_EQ(command("AddTrack", "Multiple"), 1);
    EXPECT_EQ(counts, (std::vector<int> { 1, 1, 100, 100, 1 }));
    EXPECT_TRUE(trackNames().empty());
}

TEST_F(PArrangeWindowTest, TheDevicesLimitsAndRecordingRefuseTracksWithTheirAlerts) {
    ASSERT_NE(openProject(), nullptr);
    const struct {
        int freeAudio;
        int freeGroups;
        bool recording;
        const char* type;
        const char* alert;
    } cases[] {
        { 0, 5, false, "Audio", "Can not add more tracks. The audio track count is at the limit." },
        { 5, 1, false, "Group Channel", "Can not add more tracks. The group channel count is at the limit." },
        { 5, 5, true, "Audio", "Can not add tracks while recording." },
        { 5, 5, true, "Group Channel", "Can not add tracks while recording." },
    };
    for (const auto& each : cases) {
        audio->freeAudio = each.freeAudio;
        audio->freeGroups = each.freeGroups;
        audio->recording = each.recording;
        user.questions.clear();
        EXPECT_EQ(command("AddTrack", each.type), 1) << each.alert;
        EXPECT_EQ(user.questions, std::vector<std::string> { each.alert });
        EXPECT_TRUE(trackNames().empty()) << each.alert;
    }
    audio->recording = false;
    audio->freeGroups = 2;
    EXPECT_EQ(command("AddTrack", "Group Channel"), 1);
    EXPECT_EQ(trackNames(), std::vector<std::string> { "Group" }) << "group channels are not numbered";
    audio->retain();
    studio->removeDevice(audio);
    EXPECT_EQ(command("AddTrack", "Audio"), -1) << "no audio device";
    studio->addDevice(audio, 0);
    audio->release();
}

TEST_F(PArrangeWindowTest, RemoveColourAndVerticalZoomWorkOnTheSelectedTracks) {
    ASSERT_NE(openProject(), nullptr);
    EXPECT_EQ(command("Project", "Remove Track", true), -1) << "nothing selected";
    EXPECT_EQ(command("Project", "TrackColor", true), -1);
    command("AddTrack", "Audio");
    command("AddTrack", "Audio");
    window->getTrackList()->entryAt(1)->setSelected(true);
    EXPECT_EQ(command("Project", "Remove Track", true), 1);
    FSharedHolder<GAction> color(new GAction("Project", "TrackColor"));
    color->addObjectAttribute("Color", new UColor(UColor::fromRgb(0x336699)), true);
    EXPECT_EQ(send(window, color.get(), false), 1);
    EXPECT_EQ(window->getTrackList()->entryAt(1)->getColor().getRgb(), UColor::fromRgb(0x336699).getRgb());
    EXPECT_EQ(command("Project", "Remove Track"), 1);
    EXPECT_EQ(trackNames(), std::vector<std::string> { "Audio 01" });
    document->getRoot()->getHistory()->undo();
    settle();
    EXPECT_EQ(trackNames().size(), 2u) << "removing is one undo step";

    UIntValue* height = window->getTrackList()->getHeightZoom();
    height->setValue(10);
    EXPECT_EQ(command("Edit", "Zoom In Vertical"), 1);
    EXPECT_EQ(height->getValue(), 10) << "the smallest height stays";
    EXPECT_EQ(command("Edit", "Zoom Out Vertical"), 1);
    EXPECT_EQ(height->getValue(), 20);
    EXPECT_EQ(command("Project", "Open Trackmixer", true), -1);
    // The browser and the track sheet are offered; their classes live above this library (their own checks open them).
    EXPECT_EQ(command("Project", "Open Browser", true), 1);
    EXPECT_EQ(command("Project", "Open Track Sheet", true), 1);
    // The marker window: the project window's own, on its time scale.
    EXPECT_EQ(command("Project", "Open Markers", true), 1);
    EXPECT_EQ(command("Project", "Open Markers"), 1);
    auto* markers = dynamic_cast<PMarkerDevice*>(document->getRoot()->getMarkerDevice());
    auto* markerWindow = dynamic_cast<PMarkerWindow*>(desktop->findWindow("PMarkerWindow", markers));
    ASSERT_NE(markerWindow, nullptr);
    EXPECT_EQ(markerWindow->getOwnerWindow(), window);
    EXPECT_EQ(markerWindow->getTimeScale(), window->getTimeScale());
    EXPECT_TRUE(markerWindow->isVisible());
    EXPECT_EQ(command("Project", "Open Markers"), 1);
    CmArray markerWindows;
    desktop->collectWindows("PMarkerWindow", &markerWindows);
    EXPECT_EQ(markerWindows.getCount(), 1);
    markerWindow->close();
    settle();
    // The tempo track's window: one per project, found again through its tracks.
    EXPECT_EQ(command("Project", "Open MasterTrack", true), 1);
    EXPECT_EQ(command("Project", "Open MasterTrack"), 1);
    UWindow* tempoWindow = desktop->findWindow("PMasterTrackEditor", document->getRoot()->getTempoTrack());
    ASSERT_NE(tempoWindow, nullptr);
    EXPECT_STREQ(tempoWindow->getTitle().getChars(), "Tempo Track");
    EXPECT_EQ(command("Project", "Open MasterTrack"), 1);
    CmArray tempoWindows;
    desktop->collectWindows("PMasterTrackEditor", &tempoWindows);
    EXPECT_EQ(tempoWindows.getCount(), 1) << "a second command brings the same window to the front";
    tempoWindow->close();
    settle();
    for (const char* later : { "Export OMF", "Export OpenTL" }) EXPECT_EQ(command("File", later, true), -1) << later;
    EXPECT_EQ(command("File", "Export AES31", true), -1) << "the filter lives above the project window";
}

TEST_F(PArrangeWindowTest, RecordMinutesCountFrameBytesOfTheArmedStreams) {
    const struct {
        std::int64_t freeBytes;
        int bits;
        int streams;
        double rate;
        std::int64_t minutes;
    } cases[] {
        { 12LL * 48000 * 60 * 90, 24, 4, 48000.0, 90 },  // two stereo channels: 12 bytes a frame
        { 3LL * 48000 * 60 * 90, 24, 0, 48000.0, 90 },  // none armed counts one stream
        { 12LL * 48000 * 60 * 90 - 1, 24, 4, 48000.0, 89 },
        { 1000000, 24, 1, 0.0, 0 },  // no rate
        { 1000000, 0, 1, 48000.0, 0 },  // no frame size
        { 0, 24, 1, 48000.0, 0 },
    };
    for (const auto& each : cases)
        EXPECT_EQ(PArrangeWindow::recordMinutes(each.freeBytes, each.bits, each.streams, each.rate), each.minutes)
            << each.freeBytes << " " << each.bits << " " << each.streams << " " << each.rate;
    EXPECT_EQ(PArrangeWindow::recordTimeTextFor(125), "Max Record Time: 2h 05min");
}

TEST_F(PArrangeWindowTest, PeerTheRecordTimeAgreesWithDfForTheProjectFolder) {
    ASSERT_NE(openProject(), nullptr);
    audio->streams = 4;
    window->updateRecordTime();
    const std::string available =
        testsupport::runCommand("df -B1 --output=avail '" + folder.file("Song") + "' | tail -1");
    const std::int64_t bytes = std::stoll(available);
    const PArrangeSetup* setup = document->getSetup();
    const std::int64_t minutes = PArrangeWindow::recordMinutes(bytes, setup->sampleSize, 4, setup->sampleRate);
    // df and the window read the free space a moment apart; a minute either way is the same disk.
    const std::string shown = window->getRecordTimeText()->getText().getChars();
    bool agrees = false;
    for (std::int64_t near : { minutes - 1, minutes, minutes + 1 })
        agrees = agrees || shown == PArrangeWindow::recordTimeTextFor(near);
    EXPECT_TRUE(agrees) << shown << " vs " << PArrangeWindow::recordTimeTextFor(minutes);
}

TEST_F(PArrangeWindowTest, ClosingAsksToSaveAndCancelKeepsTheWindow) {
    ASSERT_NE(openProject(), nullptr);
    user.answer = 3;
    EXPECT_FALSE(window->canClose());
    EXPECT_EQ(user.questions, std::vector<std::string> { "Do you want to save this project?" });
    user.answer = 1;
    user.questions.clear();
    EXPECT_FALSE(window->canClose()) << "Save without a chosen file fails and keeps the window";
    user.answer = 2;
    EXPECT_TRUE(window->canClose()) << "Don't Save";
}

TEST_F(PArrangeWindowTest, DontSaveKeepsANewerBackupAsThePreviousGeneration) {
    ASSERT_NE(openProject(), nullptr);
    const std::string project = folder.file("Song/Song.tpr");
    testsupport::writeFile(project, "project");
    testsupport::writeFile(folder.file("Song/Song.bak"), "auto-saved work");
    testsupport::writeFile(folder.file("Song/#Song.bak"), "older generation");
    testsupport::runCommand("touch -d '2020-01-01' '" + project + "'");
    FSharedHolder<FNPath> path(new FNPath(project.c_str(), FNPath::fileKind));
    document->setPath(path.get());
    user.answer = 2;
    EXPECT_TRUE(window->canClose());
    ASSERT_EQ(user.questions.size(), 1u);
    EXPECT_EQ(user.questions[0], "Do you want to save the project \"Song.tpr\"?");
    EXPECT_EQ(testsupport::contentsOf(folder.file("Song/#Song.bak")), "auto-saved work");
    EXPECT_FALSE(std::filesystem::exists(folder.file("Song/Song.bak")));
}

TEST_F(PArrangeWindowTest, TheStoredWindowStateRoundTripsAndRefusesOlderOrDamagedBlocks) {
    ASSERT_NE(openProject(), nullptr);
    command("AddTrack", "Audio");
    window->getShowInfoValue()->userSetValue(0);
    window->getTrackList()->getHeightZoom()->setValue(150);
    FSharedHolder<FMemoryStream> stored(new FMemoryStream);
    stored->swap = 1;
    ASSERT_TRUE(window->storeGeometry(stored.get()));
    const std::string bytes(stored->getData(), static_cast<std::size_t>(stored->getLength()));
    EXPECT_NE(bytes.find(std::string("\x9A\xF6\xC0\x51", 4)), std::string::npos) << "the tag, big-endian";

    window->getShowInfoValue()->userSetValue(1);
    window->getTrackList()->getHeightZoom()->setValue(110);
    stored->rewind();
    // As when a project's whole layout is restored: every aspect.
    UWindowManager::getInstance()->setFlag(UWindowManager::openingDocumentFlag, true);
    EXPECT_TRUE(window->restoreGeometry(stored.get()));
    EXPECT_FALSE(window->isInfoShown());
    EXPECT_EQ(window->getTrackList()->getHeightZoom()->getValue(), 150);

    // The same block with a damaged zoom, and with an unknown tag, changes nothing.
    const auto tagAt = bytes.find(std::string("\x9A\xF6\xC0\x51", 4));
    for (const auto& damage : std::vector<std::function<void(std::string&)>> {
             [&](std::string& b) { b.replace(tagAt, 4, std::string("\x12\x34\x56\x78", 4)); },
             [&](std::string& b) { b.replace(tagAt + 18, 8, std::string("\x7F\xF0\0\0\0\0\0\0", 8)); } }) {
        std::string changed = bytes;
        damage(changed);
        FSharedHolder<FMemoryStream> bad(new FMemoryStream);
        bad->swap = 1;
        bad->writeBytes(changed.data(), static_cast<int>(changed.size()));
        bad->rewind();
        window->getShowInfoValue()->userSetValue(1);
        window->getTrackList()->getHeightZoom()->setValue(110);
        EXPECT_FALSE(window->restoreGeometry(bad.get()));
        EXPECT_TRUE(window->isInfoShown());
        EXPECT_EQ(window->getTrackList()->getHeightZoom()->getValue(), 110);
    }

    // The older tag: the values, and no track-list block after them.
    std::string older = bytes.substr(0, tagAt + 26);
    older.replace(tagAt, 4, std::string("\x49\xBF\x60\xE4", 4));
    older += "next";
    FSharedHolder<FMemoryStream> previous(new FMemoryStream);
    previous->swap = 1;
    previous->writeBytes(older.data(), static_cast<int>(older.size()));
    previous->rewind();
    EXPECT_TRUE(window->restoreGeometry(previous.get()));
    char rest[4] {};
    EXPECT_TRUE(previous->readBytes(rest, 4));
    EXPECT_EQ(std::string(rest, 4), "next");
    UWindowManager::getInstance()->setFlag(UWindowManager::openingDocumentFlag, false);
}

// The colour a track shows, 0xRRGGBB.
std::uint32_t colourOf(const MTrackEvent* track) {
    return static_cast<std::uint32_t>(track->getFirstValue()) & 0xFFFFFFu;
}

bool inTheTable(std::uint32_t rgb) {
    return std::find(std::begin(PTrackColors::values), std::end(PTrackColors::values), rgb) !=
           std::end(PTrackColors::values);
}

// Every way the project window makes a track gives the new lane a colour of the table, never
// the black of a colour never set, and never the same as the track made just before it.
TEST_F(PArrangeWindowTest, EveryWayOfMakingATrackGivesItAColourOfTheTable) {
    ASSERT_NE(openProject(), nullptr);
    struct Case {
        const char* way;
        std::function<bool()> make;
        std::size_t made;
    };
    const Case cases[] {
        { "Add Track > Audio", [&] { return command("AddTrack", "Audio") == 1; }, 1 },
        { "Add Track > MIDI", [&] { return command("AddTrack", "MIDI") == 1; }, 1 },
        { "Add Track > Group Channel", [&] { return command("AddTrack", "Group Channel") == 1; }, 1 },
        { "Add Track > Multiple", [&] { return addMultiple(1, 3, "OK") == 1; }, 3 },
        { "Add Track > Marker", [&] { return command("AddTrack", "Marker") == 1; }, 1 },
        { "automating a device",
          [&] {
              FMessage automate(PArrangement::createAutomationMessage);
              automate.addObjectAttribute(PArrangement::controllerAttribute, audio, false);
              const int answer = document->handleMessage(&automate);
              settle();
              return answer == 1;
          },
          1 },
    };
    MListNode* tracks = static_cast<MListNode*>(document->getRoot()->getNode());
    std::vector<MEvent*> known;
    std::uint32_t previous = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        ASSERT_TRUE(c.make());
        std::vector<MTrackEvent*> made;
        for (int at = 0; at < tracks->getEventCount(); ++at)
            if (std::find(known.begin(), known.end(), tracks->getEventAt(at)) == known.end())
                made.push_back(dynamic_cast<MTrackEvent*>(tracks->getEventAt(at)));
        ASSERT_EQ(made.size(), c.made);
        for (MTrackEvent* track : made) {
            ASSERT_NE(track, nullptr);
            const std::uint32_t rgb = colourOf(track);
            EXPECT_NE(rgb, 0u) << "black, a colour never set";
            EXPECT_NE(rgb, PTrackColors::values[0]) << "white shows no colour";
            EXPECT_TRUE(inTheTable(rgb)) << std::hex << rgb;
            EXPECT_NE(rgb, previous) << "the same as the track made before";
            PTrackListEntry* entry = window->getTrackList()->findEntry(track);
            ASSERT_NE(entry, nullptr) << "a lane";
            EXPECT_EQ(entry->getColor().getRgb() & 0xFFFFFFu, rgb) << "the lane shows the track's colour";
            previous = rgb;
            known.push_back(track);
        }
    }
}

// "Duplicate Track" of a header's context menu: the copy shows its source's colour, whether
// the table gave it, the user chose another or took the colour away.
TEST_F(PArrangeWindowTest, ADuplicatedTrackShowsItsSourcesColourNoneIncluded) {
    ASSERT_NE(openProject(), nullptr);
    ASSERT_EQ(command("AddTrack", "MIDI"), 1);
    PTrackList* list = window->getTrackList();
    MListNode* tracks = static_cast<MListNode*>(document->getRoot()->getNode());
    struct Case {
        const char* source;
        std::function<void(PTrackListEntry*)> colour;
    };
    const Case cases[] {
        { "the table's", [](PTrackListEntry*) {} },
        { "one chosen", [](PTrackListEntry* entry) { entry->setColor(UColor::fromRgb(0x123456)); } },
        { "none", [](PTrackListEntry* entry) { entry->resetColor(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        MTrackEvent* source = trackAt(0);
        PTrackListEntry* entry = list->findEntry(source);
        ASSERT_NE(entry, nullptr);
        c.colour(entry);
        const std::uint32_t rgb = colourOf(source);
        const int before = tracks->getEventCount();
        PTrackControls* header = window->getControlList()->panelOf(entry);
        ASSERT_NE(header, nullptr);
        FMessage chosen(UController::menuChosenMessage);
        chosen.addIntAttribute("Tag", PTrackControls::duplicateTrackItem);
        header->handleMessage(&chosen);
        settle();
        ASSERT_EQ(tracks->getEventCount(), before + 1);
        MTrackEvent* copy = nullptr;
        for (int at = 0; at < tracks->getEventCount(); ++at)
            if (tracks->getEventAt(at) != source && colourOf(trackAt(at)) == rgb) copy = trackAt(at);
        ASSERT_NE(copy, nullptr) << "no new track shows " << std::hex << rgb;
        PTrackListEntry* shown = list->findEntry(copy);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getColor().getRgb() & 0xFFFFFFu, rgb);
        document->getRoot()->getHistory()->undo();
        settle();
        ASSERT_EQ(tracks->getEventCount(), before);
    }
}

// The colours are the project's: saved and opened again, every lane shows the colour it had,
// and a track stored without one (as projects of before kept them) stays without.
TEST_F(PArrangeWindowTest, AReopenedProjectShowsTheColoursItWasSavedWithAndNoneStaysNone) {
    ASSERT_NE(openProject(), nullptr);
    for (const char* type : { "Audio", "MIDI", "Audio" }) ASSERT_EQ(command("AddTrack", type), 1) << type;
    window->getTrackList()->findEntry(trackAt(1))->resetColor();
    std::vector<std::uint32_t> saved;
    for (int at = 0; at < 3; ++at) saved.push_back(colourOf(trackAt(at)));
    ASSERT_EQ(saved[1], 0u) << "a track without a colour";
    EXPECT_NE(saved[0], 0u);
    EXPECT_NE(saved[2], 0u);

    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(document.get(), false));
    }
    user.answer = 2;
    document->closeWindow();
    window = nullptr;
    settle();
    stream.rewind();
    FStreamArchive reader(&stream, false);
    CmObject* read = reader.readObject("PArrangement", false);
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->isKindOf("PArrangement"));
    document.reset(static_cast<PArrangement*>(read));
    window = dynamic_cast<PArrangeWindow*>(document->openWindow(0));
    ASSERT_NE(window, nullptr);
    desktop->addOwnedWindow(window);
    window->show();
    settle();

    ASSERT_EQ(trackNames().size(), 3u);
    for (int at = 0; at < 3; ++at) {
        SCOPED_TRACE("track " + std::to_string(at));
        EXPECT_EQ(colourOf(trackAt(at)), saved[static_cast<std::size_t>(at)]);
        PTrackListEntry* entry = window->getTrackList()->findEntry(trackAt(at));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->getColor().getRgb() & 0xFFFFFFu, saved[static_cast<std::size_t>(at)]) << "the lane's colour";
    }
}
