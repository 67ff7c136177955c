#include "platform/win/Keys.h"
#include "testsupport/gui/WindowFixture.h"

#include "audiocd/AudioCDGrabber.h"
#include "audiocd/GrabListener.h"
#include "audiocd/PAudioCDGrabbingDialog.h"
#include "audiocd/PCDPlayBar.h"
#include "audiocd/PCDPlayControls.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixView.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"

#include <cctype>
#include <filesystem>

namespace {

// A disc of audio tracks and a data track; plays and grabs only record what they were asked.
class FakeGrabber : public AudioCDGrabber {
public:
    FakeGrabber() {
        stateFlags = canPlayFlag | grabThreadFlag | playThreadFlag;
        setDestination(FNPath("/tmp/Track", FNPath::fileKind));
    }
    bool initialize() override { return true; }
    int getDriveCount() override { return drives; }
    bool getDriveName(int index, CmText& text) override {
        if (index == 1) return false;
        text = "ID 0: Image disc.cue";
        return true;
    }
    bool selectDrive(int index) override {
        if (index >= drives) return false;
        driveIndex = static_cast<std::int16_t>(index);
        return true;
    }
    int getSpeedCount() override { return 3; }
    int getSpeed(int index) override { return 176400 * (index + 1); }
    int getSpeedIndex() override { return speedIndex; }
    void setSpeed(int index) override { speedIndex = index; }
    void shutdown() override { }
    int readTrackCount() override {
        if (getTableSize() != static_cast<int>(lengths.size())) resetTable(static_cast<int>(lengths.size()));
        return static_cast<int>(lengths.size());
    }
    std::int32_t getTrackLength(int track) override {
        return track >= 0 && track < static_cast<int>(lengths.size()) ? lengths[track] : 0;
    }
    bool isAudioTrack(int track) override { return track != dataTrack; }
    bool startPlay() override {
        for (int t = 0; t < readTrackCount(); ++t) {
            if (isTrackSelected(t)) played.push_back({ t, getGrabStart(t), getGrabLength(t) });
        }
        stateFlags |= busyFlag | playDataFlag;
        return true;
    }
    bool startGrab() override {
        ++grabs;
        stateFlags |= busyFlag;
        return true;
    }
    void stop() override { stateFlags &= ~(busyFlag | playDataFlag); }

    struct Played {
        int track;
        std::int32_t start;
        std::int32_t length;
    };
    std::vector<std::int32_t> lengths { 13500, 15000, 10000, 4500 };
    int dataTrack { 3 };
    std::vector<Played> played;
    int grabs { 0 };
    int drives { 1 };
    int speedIndex { 2 };
};

class AudioCDGrabbingDialogTest : public WindowTest {
protected:
    PAudioCDGrabbingDialog* openDialog() {
        FNPath destination(folder.getPath().c_str(), FNPath::folderKind);
        dialog.reset(new PAudioCDGrabbingDialog(&destination));
        pump();
        return dialog.get();
    }
    void TearDown() override {
        closeDialog();
        WindowTest::TearDown();
    }
    void closeDialog() {
        if (dialog) dialog->destroy();
        pump();
        dialog.reset(nullptr);
    }
    void selectOnly(int row) {
        dialog->getTrackList()->deselectAll();
        dialog->getTrackList()->selectRow(row);
        dialog->trackSelectionChanged();
    }

    FakeGrabber grabber;
    testsupport::TemporaryFolder folder;
    FSharedHolder<PAudioCDGrabbingDialog> dialog;
};

TEST_F(AudioCDGrabbingDialogTest, CellsShowLengthSizeAndRangeOfAudioTracksOnly) {
    grabber.setGrabStart(2, 750);
    grabber.setGrabLength(2, 1500);
    CmText size;
    FNFileSystem::formatByteSize(13500.0 / 75 * 176400, size);
    struct Case {
        int row;
        int column;
        bool selected;
        std::string text;
    };
    const Case cases[] {
        { 0, PAudioCDGrabbingDialog::lengthColumn, false, "3:00" },
        { 0, PAudioCDGrabbingDialog::sizeColumn, false, size.getChars() },
        { 0, PAudioCDGrabbingDialog::grabColumn, false, "" },
        { 0, PAudioCDGrabbingDialog::grabColumn, true, PAudioCDGrabbingDialog::checkText },
        { 0, PAudioCDGrabbingDialog::trackColumn, false, "Track 01" },
        { 2, PAudioCDGrabbingDialog::startColumn, false, "00:10" },
        { 2, PAudioCDGrabbingDialog::endColumn, false, "00:30" },
        { 3, PAudioCDGrabbingDialog::grabColumn, true, "[Data]" },
        { 3, PAudioCDGrabbingDialog::lengthColumn, false, "" },
        { 3, PAudioCDGrabbingDialog::sizeColumn, false, "" },
    };
    grabber.readTrackCount();
    grabber.setGrabStart(2, 750);
    grabber.setGrabLength(2, 1500);
    for (const Case& c : cases) {
        EXPECT_EQ(PAudioCDGrabbingDialog::cellText(grabber, c.row, c.column, c.selected), c.text)
            << "row " << c.row << " column " << c.column;
    }
    EXPECT_STREQ(size.getChars(), "30.28 MB");
}

TEST_F(AudioCDGrabbingDialogTest, TheTimeLeftFollowsTheRateSoFar) {
    struct Case {
        float percent;
        std::int64_t elapsedMs;
        const char* text;
    };
    const Case cases[] {
        { 50.0F, 30000, "0:30" }, { 25.0F, 30000, "1:30" }, { 10.0F, 1000, "0:09" }, { 100.0F, 5000, "0:00" },
        { 1.0F, 60000, "99:00" }, { 0.0F, 1000, "" },       { 40.0F, 0, "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PAudioCDGrabbingDialog::remainingText(c.percent, c.elapsedMs), c.text)
            << c.percent << "% after " << c.elapsedMs << " ms";
    }
}

TEST_F(AudioCDGrabbingDialogTest, TheIdleTickShowsTheFileBeingGrabbed) {
    openDialog();
    selectOnly(0);
    dialog->grabPressed();
    ASSERT_TRUE(dialog->isBusy());
    GrabListener* listener = grabber.getListener();
    ASSERT_NE(listener, nullptr);
    listener->fileStarted(FNPath("/music/Track 01.wav", FNPath::fileKind), 0);
    listener->progress(50.0F);
    FMessage tick(PAudioCDGrabbingDialog::idleMessage);
    dialog->handleMessage(&tick);
    EXPECT_EQ(std::string(dialog->getStatusText()).rfind("Importing: /music/Track 01.wav", 0), 0U)
        << dialog->getStatusText();
    EXPECT_STREQ(dialog->getGrabButton()->getTitle().getChars(), "Stop");
    grabber.stop();
    listener->grabFinished();
    pump();
    EXPECT_STREQ(dialog->getStatusText(), "");
    EXPECT_STREQ(dialog->getGrabButton()->getTitle().getChars(), "Grab") << "idle again";
}

TEST_F(AudioCDGrabbingDialogTest, DraggingPlayToNarrowsTheRowsGrabRange) {
    openDialog();
    EXPECT_EQ(dialog->getTrackList()->getRowCount(), 4);
    selectOnly(1);
    ASSERT_EQ(dialog->getCurrentRow(), 1);
    PCDPlayBar* bar = dialog->getPlayControls()->getBar();
    EXPECT_FLOAT_EQ(bar->getDuration(), 200.0F);
    EXPECT_STREQ(dialog->getPlayControls()->getTrackNumberText(), "02");
    bar->setRange(0.0F, 0.5F, true);
    EXPECT_EQ(grabber.getGrabStart(1), 0);
    EXPECT_EQ(grabber.getGrabLength(1), 7500);
    EXPECT_EQ(PAudioCDGrabbingDialog::cellText(grabber, 1, PAudioCDGrabbingDialog::endColumn, true), "01:40");
}

// The buttons row: Help at its left end (where the program has its help), Grab left of OK.
TEST_F(AudioCDGrabbingDialogTest, TheGrabButtonLiesBetweenTheHelpPlaceAndOk) {
    openDialog();
    const UScheme* scheme = dialog->getScheme();
    ASSERT_NE(scheme, nullptr);
    const int m = scheme->getMetric(UModalDialog::marginMetric);
    const int h = scheme->getMetric(UModalDialog::buttonHeightMetric);
    const int w = scheme->getMetric(UModalDialog::buttonWidthMetric);
    const URect help(m, dialog->getHeight() - m - h, m + w, dialog->getHeight() - m);
    const URect ok(dialog->getWidth() - 2 * (m + w), help.top, dialog->getWidth() - 2 * m - w, help.bottom);
    const URect& grab = dialog->getGrabButton()->getFrame();
    EXPECT_FALSE(grab.intersects(help));
    EXPECT_FALSE(grab.intersects(ok));
    EXPECT_EQ(grab.right, ok.left - m);
    EXPECT_EQ(grab.top, help.top);
}

TEST_F(AudioCDGrabbingDialogTest, ADataTrackNeverBecomesCurrentNorIsMarked) {
    openDialog();
    selectOnly(3);
    EXPECT_EQ(dialog->getCurrentRow(), -1);
    EXPECT_FALSE(dialog->markTracksToGrab());
    dialog->grabPressed();
    EXPECT_EQ(grabber.grabs, 0) << "nothing to grab";
    dialog->getTrackList()->selectRow(0);
    dialog->trackSelectionChanged();
    EXPECT_EQ(dialog->getCurrentRow(), 0);
    dialog->grabPressed();
    EXPECT_EQ(grabber.grabs, 1);
    EXPECT_TRUE(grabber.isTrackSelected(0));
    EXPECT_FALSE(grabber.isTrackSelected(3));
}

TEST_F(AudioCDGrabbingDialogTest, RestartsPlayTheAskedSectorsAndKeepTheRange) {
    struct Case {
        const char* name;
        const char* flag;
        float position;
        std::int32_t start;
        std::int32_t length;
    };
    const Case cases[] {
        { "play to near the start is limited to 0", PCDPlayBar::playToAttribute, 0.01F, 0, 100 },
        { "play to the middle: two seconds before", PCDPlayBar::playToAttribute, 0.5F, 4850, 150 },
        { "play from: two seconds", PCDPlayBar::playFromAttribute, 0.25F, 2500, 150 },
        { "a position: to the end", nullptr, 0.75F, 7500, 2500 },
    };
    openDialog();
    selectOnly(2);
    for (const Case& c : cases) {
        grabber.played.clear();
        grabber.stop();
        dialog->setBusy(false, false);
        FMessage restart(PCDPlayBar::restartMessage);
        restart.addFloatAttribute(PCDPlayBar::positionAttribute, c.position);
        if (c.flag) restart.addIntAttribute(c.flag, 1);
        dialog->handleMessage(&restart);
        ASSERT_EQ(grabber.played.size(), 1U) << c.name;
        EXPECT_EQ(grabber.played[0].track, 2) << c.name;
        EXPECT_EQ(grabber.played[0].start, c.start) << c.name;
        EXPECT_EQ(grabber.played[0].length, c.length) << c.name;
        EXPECT_EQ(grabber.getGrabStart(2), 0) << c.name << ": the row's range comes back";
        EXPECT_EQ(grabber.getGrabLength(2), 10000) << c.name;
        EXPECT_TRUE(dialog->getPlayControls()->getBar()->isPlayMode()) << c.name;
    }
}

TEST_F(AudioCDGrabbingDialogTest, CancelDeletesTheGrabbedFilesAndOkKeepsThem) {
    for (bool cancel : { true, false }) {
        openDialog();
        std::vector<std::string> paths;
        for (const char* name : { "Track 01.wav", "Track 02.wav" }) {
            paths.push_back(folder.file(name));
            testsupport::writeFile(paths.back(), "RIFF");
            FMessage grabbed(PAudioCDGrabbingDialog::fileGrabbedMessage);
            grabbed.addObjectAttribute(PAudioCDGrabbingDialog::pathAttribute,
                                       new FNPath(paths.back().c_str(), FNPath::fileKind), true);
            dialog->handleMessage(&grabbed);
        }
        EXPECT_EQ(dialog->getGrabbedFiles(), paths);
        if (cancel) {
            dialog->cancelPressed();
        } else {
            dialog->okPressed();
        }
        EXPECT_EQ(dialog->isCancelled(), cancel);
        for (const std::string& path : paths) EXPECT_EQ(std::filesystem::exists(path), !cancel) << path;
        EXPECT_EQ(dialog->getGrabbedFiles().empty(), cancel);
        closeDialog();
    }
}

// Escape and the close box ask canClose: the dialog stays while a job runs, and closes as
// Cancel does afterwards, the grabbed file deleted.
TEST_F(AudioCDGrabbingDialogTest, ClosingTheWindowWaitsForAJobAndIsACancel) {
    openDialog();
    const std::string path = folder.file("Track 01.wav");
    testsupport::writeFile(path, "RIFF");
    FMessage grabbed(PAudioCDGrabbingDialog::fileGrabbedMessage);
    grabbed.addObjectAttribute(PAudioCDGrabbingDialog::pathAttribute, new FNPath(path.c_str(), FNPath::fileKind), true);
    dialog->handleMessage(&grabbed);
    selectOnly(0);
    dialog->grabPressed();
    ASSERT_TRUE(dialog->isBusy());
    EXPECT_FALSE(dialog->canClose()) << "not while grabbing";
    EXPECT_TRUE(std::filesystem::exists(path));
    dialog->grabPressed();
    ASSERT_FALSE(dialog->isBusy());
    EXPECT_TRUE(dialog->canClose());
    EXPECT_TRUE(dialog->isCancelled());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(dialog->getGrabbedFiles().empty());
}

TEST_F(AudioCDGrabbingDialogTest, OkAndCancelWaitForARunningJob) {
    openDialog();
    selectOnly(0);
    dialog->grabPressed();
    ASSERT_TRUE(dialog->isBusy());
    // OK, Cancel, the file name and Change Folder are out of reach while the job runs.
    auto enabledOf = [&](std::int32_t tag) {
        std::pair<std::int32_t, int> sought { tag, -1 };
        dialog->findSubview(
            [](UView* view, void* user) {
                auto* control = dynamic_cast<UControl*>(view);
                auto* wanted = static_cast<std::pair<std::int32_t, int>*>(user);
                if (control == nullptr || control->getValueObject() == nullptr ||
                    control->getValueObject()->getTag() != wanted->first)
                    return false;
                wanted->second = control->isEnabled() ? 1 : 0;
                return true;
            },
            &sought);
        return sought.second;
    };
    const std::int32_t fileTags[] { PAudioCDGrabbingDialog::okTag, PAudioCDGrabbingDialog::cancelTag,
                                    PAudioCDGrabbingDialog::fileNameTag, PAudioCDGrabbingDialog::changeFolderTag };
    for (std::int32_t tag : fileTags) EXPECT_EQ(enabledOf(tag), 0) << "tag " << tag;
    dialog->okPressed();
    EXPECT_TRUE(dialog->isCancelled()) << "ignored while grabbing";
    dialog->grabPressed();
    EXPECT_FALSE(dialog->isBusy()) << "Grab stops a running grab";
    dialog->setBusy(false, false);
    for (std::int32_t tag : fileTags) EXPECT_EQ(enabledOf(tag), 1) << "tag " << tag;
}

TEST_F(AudioCDGrabbingDialogTest, TheFileNameFieldNamesTheTracks) {
    openDialog();
    struct Case {
        const char* field;
        const char* name;
    };
    const Case cases[] { { "Track", "Track 03" }, { "Side A", "Side A 03" }, { "", "Track 03" } };
    for (const Case& c : cases) {
        dialog->setFileName(c.field);
        EXPECT_EQ(PAudioCDGrabbingDialog::cellText(grabber, 2, PAudioCDGrabbingDialog::trackColumn, false), c.name)
            << '"' << c.field << '"';
        CmText folderText;
        grabber.getDestination().getFullPath(folderText);
        EXPECT_EQ(std::string(folderText.getChars()).rfind(folder.getPath(), 0), 0U) << folderText.getChars();
    }
    EXPECT_EQ(std::string(dialog->getFolderText()).rfind(folder.getPath(), 0), 0U) << dialog->getFolderText();
}

TEST_F(AudioCDGrabbingDialogTest, AClickOnANameEditsItInPlaceAndOtherCellsDoNot) {
    openDialog();
    ASSERT_TRUE(dialog->show());
    pump();
    UMatrixView* list = dialog->getTrackList();
    const auto click = [&](int column, int row) {
        URect cell;
        EXPECT_TRUE(list->getCellRect(column, row, cell));
        UPoint point((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        list->getCellArea()->localToScreen(point);
        clickAt(point);
    };
    click(PAudioCDGrabbingDialog::lengthColumn, 1);
    EXPECT_EQ(list->getEditControl(), nullptr) << "only the name is edited";
    EXPECT_TRUE(list->isRowSelected(1)) << "a click selects the row";

    click(PAudioCDGrabbingDialog::trackColumn, 1);
    auto* editor = dynamic_cast<UControl*>(list->getEditControl());
    ASSERT_NE(editor, nullptr);
    auto* value = dynamic_cast<UStringValue*>(editor->getValueObject());
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value->getText().getChars(), "Track 02") << "the editor starts from the shown name";
    // The editor opens with its text selected: typing replaces it, Return confirms it.
    const auto key = [&](int virtualKey, char32_t character = 0) {
        const bool extended = virtualKey >= win::VK_PRIOR && virtualKey <= win::VK_DOWN;
        backend->pressKey(virtualKey, character, extended);
        backend->releaseKey(virtualKey, extended);
        pump();
    };
    for (char c : std::string("Intro/Outro")) {
        key(c == '/' ? win::VK_OEM_2 : std::toupper(static_cast<unsigned char>(c)), static_cast<char32_t>(c));
    }
    key(win::VK_RETURN);
    EXPECT_EQ(PAudioCDGrabbingDialog::cellText(grabber, 1, PAudioCDGrabbingDialog::trackColumn, false), "Intro_Outro")
        << "the grabber got the name, made one file name";
    EXPECT_EQ(PAudioCDGrabbingDialog::cellText(grabber, 2, PAudioCDGrabbingDialog::trackColumn, false), "Track 03");
    EXPECT_EQ(list->getEditControl(), nullptr) << "the editor closes once its text is told";
}

TEST_F(AudioCDGrabbingDialogTest, PopupsListTheDrivesAndTheirSpeeds) {
    openDialog();
    UMenu* drives = dialog->getDriveMenu()->getMenu();
    ASSERT_EQ(drives->getItemCount(), 1);
    ASSERT_NE(dialog->getSpeedMenu(), nullptr);
    EXPECT_EQ(dialog->getSpeedMenu()->getMenu()->getItemCount(), 3);
    EXPECT_EQ(dialog->getSpeedMenu()->getValueObject()->getValue(), 2) << "the drive's speed is chosen";
    dialog->getSpeedMenu()->getValueObject()->setValue(0);
    dialog->speedChosen();
    EXPECT_EQ(grabber.speedIndex, 0);
    grabber.drives = 2;
    FMessage tick(PAudioCDGrabbingDialog::idleMessage);
    dialog->handleMessage(&tick);
    EXPECT_EQ(dialog->getDriveMenu()->getMenu()->getItemCount(), 2) << "a new drive appears on the idle tick";
}

TEST_F(AudioCDGrabbingDialogTest, ANewDiscIsPickedUpOnTheIdleTick) {
    grabber.lengths.clear();
    openDialog();
    EXPECT_EQ(dialog->getTrackList()->getRowCount(), 0);
    grabber.lengths = { 13500, 4500 };
    FMessage tick(PAudioCDGrabbingDialog::idleMessage);
    dialog->handleMessage(&tick);
    EXPECT_EQ(dialog->getTrackList()->getRowCount(), 2);
}

}  // namespace
