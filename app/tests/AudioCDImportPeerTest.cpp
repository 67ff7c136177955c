// Importing an audio CD in the real program on an X server and a jackd of the test's
// own: a disc image stands in for the drive. An audio track is added and File > Import >
// "Audio CD..." opens the dialog; two tracks are selected with the mouse and auditioned;
// while the first plays, its play-to marker is dragged to the middle with Shift held,
// which plays the two seconds before the marker; a pick at 90 % of the first track plays
// its rest and then the third; Grab writes both tracks into the project's audio folder,
// the first cut at the marker, and OK imports them into the pool and places them in the
// project from the selected track on, which the saved project keeps.
// Screenshots while idle, playing and grabbing are kept beside the test.

#include "app/tests/AudioRoadTest.h"
#include "app/tests/HeadlessProgram.h"
#include "application/PApplication.h"
#include "audio/MAudioEvent.h"
#include "audio/PAudioClip.h"
#include "collect/FSharedHolder.h"
#include "engine/MEvent.h"
#include "engine/MEventFilter.h"
#include "engine/MRoot.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "platform/cd/tests/CdImage.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

// The dialog's client area as its scheme lays it out (margin 6, button height 22,
// list rows of 17 pixels), relative to the window's top-left corner.
struct Box {
    int left { 0 };
    int top { 0 };
    int right { 0 };
    int bottom { 0 };
    int centreX() const { return (left + right) / 2; }
    int centreY() const { return (top + bottom) / 2; }
};
constexpr int rowHeight { 17 };
constexpr int listTop { 6 };
constexpr Box grabCell { 6, 0, 76, 0 };
constexpr Box endCell { 396, 0, 466, 0 };
constexpr Box playButton { 388, 318, 448, 340 };
// The middle of a button, clear of the focus frame: where "Play" or "Grab" turns into "Stop".
constexpr Box playTitle { 400, 324, 436, 334 };
// The bar's content: the bar (6 to 504) inset by 2.
constexpr Box barContent { 8, 348, 502, 366 };
constexpr Box status { 6, 430, 504, 452 };
constexpr Box grabButton { 252, 542, 332, 564 };
constexpr Box grabTitle { 264, 548, 320, 558 };
constexpr Box okButton { 338, 542, 418, 564 };
constexpr const char* dialogName { "^Import from Audio CD$" };

// The disc: a tone of 30 s, a second of noise, and four and a half minutes of silence,
// long enough that its grab shows on a screenshot on any machine.
constexpr int toneSectors { 2250 };
constexpr int noiseSectors { 75 };
constexpr int longSectors { 20000 };
constexpr int sectorBytes { 2352 };
constexpr int sectorFrames { 588 };
constexpr int cdRate { 44100 };

class AudioCDImportPeerTest : public peer::AudioRoadTest {
protected:
    // The rate of the CD and of a new project: no alert asks for another.
    explicit AudioCDImportPeerTest(int projectRate = cdRate) : AudioRoadTest(projectRate) { }

    void SetUp() override {
        AudioRoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::filesystem::create_directory(images);
        makeDisc();
        imageFolder.emplace("TARVEX_CD_IMAGES", images.c_str());
    }
    virtual void makeDisc() {
        cue = cdtest::makeDiscImage(
            images, "disc", { { toneSectors, true, "sine 440 sine 660" }, { noiseSectors, true, "whitenoise" } });
        ASSERT_FALSE(cue.empty());
        // Silence is all zeros: the bin file grows by a hole instead of by sox's output.
        const std::string bin = images + "/disc.bin";
        std::filesystem::resize_file(bin, std::filesystem::file_size(bin) +
                                              static_cast<std::uintmax_t>(longSectors) * sectorBytes);
        std::ofstream(cue, std::ios::app)
            << "  TRACK 03 AUDIO\n    INDEX 01 " << cdtest::msf(toneSectors + noiseSectors) << "\n";
    }

    // A new empty project saved in this process, dated in the past.
    bool makeProject() {
        {
            peer::HeadlessProgram program(projects);
            PArrangement* document = program->newProject(nullptr);
            FSharedHolder<FNPath> path(new FNPath(project.c_str(), FNPath::fileKind));
            if (!document || !program->saveDocument(document, path.get())) return false;
        }
        return runCommand("touch -d '2020-01-01 00:00:00' '" + project + "' && stat -c %Y '" + project + "'") ==
               oldTime;
    }
    // The names of the pool's media in the saved project and the files they use.
    std::vector<std::string> poolOfProject() {
        peer::HeadlessProgram program(projects);
        FSharedHolder<FNPath> path(new FNPath(project.c_str(), FNPath::fileKind));
        PArrangement* document = program->loadDocument(path.get(), false);
        PPool* pool = document ? PPool::findForRoot(document->getRoot()) : nullptr;
        std::vector<std::string> media;
        for (int i = 0; pool && i < pool->countMedia(); ++i) {
            const PMediaDescriptor* medium = pool->getMedia(i);
            const FNPath* file = PMediaDescriptor::nativeFileOf(medium);
            media.push_back(std::string(medium->getNameText().getChars()) + " " +
                            (file ? file->fullPath().getChars() : "(no file)"));
        }
        std::sort(media.begin(), media.end());
        return media;
    }

    // The names of the clips the saved project's audio events play.
    std::vector<std::string> placedClipsOfProject() {
        peer::HeadlessProgram program(projects);
        FSharedHolder<FNPath> path(new FNPath(project.c_str(), FNPath::fileKind));
        PArrangement* document = program->loadDocument(path.get(), false);
        std::vector<std::string> names;
        if (!document) return names;
        AudioEvents filter;
        std::vector<MEvent*> events;
        document->getRoot()->collectMatching(filter, events, true);
        for (const MEvent* event : events) {
            const PAudioClip* clip = static_cast<const MAudioEvent*>(event)->getClip();
            names.emplace_back(clip ? clip->getNameText().getChars() : "(no clip)");
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    class AudioEvents : public MEventFilter {
    public:
        bool accept(const MEvent* event) override { return event->isKindOf("MAudioEvent"); }
    };

    // The dialog's window on the screen.
    bool findDialog() {
        const std::string shell = runCommand(std::string("xdotool search --onlyvisible --name '") + dialogName +
                                             "' getwindowgeometry --shell %1 2>/dev/null");
        return std::sscanf(shell.c_str(), "WINDOW=%*d X=%d Y=%d", &dialogX, &dialogY) == 2;
    }
    // The pixels of a box of the dialog on the last screenshot.
    std::vector<std::uint32_t> pixelsOf(const Box& box) const {
        std::vector<std::uint32_t> pixels;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) pixels.push_back(shot.pixel(dialogX + x, dialogY + y));
        return pixels;
    }
    int darkCount(const Box& box) const {
        return shot.darkPixels(dialogX + box.left, dialogY + box.top, dialogX + box.right, dialogY + box.bottom);
    }
    static Box row(const Box& cell, int index) {
        const int top = listTop + index * rowHeight;
        return { cell.left, top, cell.right, top + rowHeight };
    }
    bool rowSelected(int index) const {
        const Box cell = row(grabCell, index);
        return shot.pixel(dialogX + cell.left + 2, dialogY + cell.top + 2) == peer::rgbOf(win::COLOR_HIGHLIGHT);
    }
    // Clicks a point of the dialog, with xdotool's other commands before and after.
    void clickAt(int x, int y, const std::string& before = "", const std::string& after = "") const {
        runCommand("xdotool " + before + " mousemove " + std::to_string(dialogX + x) + " " +
                   std::to_string(dialogY + y) + " click 1 " + after);
    }
    // Columns of the bar's content that changed since the screenshot before: the
    // position line moving while a play is heard. Empty when nothing moved.
    std::vector<int> movedColumns(const peer::Screenshot& before) const {
        std::vector<int> columns;
        for (int x = barContent.left; x < barContent.right; ++x)
            for (int y = barContent.top; y < barContent.bottom; ++y)
                if (shot.pixel(dialogX + x, dialogY + y) != before.pixel(dialogX + x, dialogY + y)) {
                    columns.push_back(x - barContent.left);
                    break;
                }
        return columns;
    }
    // Waits until the position line moves inside the fraction of the bar from low to high.
    bool positionMovesWithin(double low, double high) {
        const double width = barContent.right - barContent.left;
        peer::Screenshot before;
        bool first = true;
        return peer::waitUntil([&] {
            if (!screenshot()) return false;
            const std::vector<int> moved = first ? std::vector<int> {} : movedColumns(before);
            first = false;
            before = shot;
            return !moved.empty() && moved.front() >= low * width && moved.back() <= high * width;
        });
    }
    // The samples of a WAVE file as raw bytes.
    std::string samplesOf(const std::string& wave) {
        const std::string raw = wave + ".raw";
        runCommand("timeout 60 sox '" + wave + "' -t raw '" + raw + "' 2>&1");
        return contentsOf(raw);
    }

    const std::string images { temporary.file("images") };
    const std::string projects { temporary.file("Projects") };
    const std::string project { projects + "/Song.tpr" };
    const std::string audio { projects + "/Audio" };
    static constexpr const char* oldTime { "1577836800\n" };
    std::string cue;
    std::optional<testsupport::EnvironmentScope> imageFolder;
    int dialogX { 0 };
    int dialogY { 0 };
};

// A disc of one track, a steady 880 Hz tone of 263 sectors (154,644 frames, 3.506 s), grabbed
// into a new project of the server's 48 kHz.
class AudioCDIntoOtherRatePeerTest : public AudioCDImportPeerTest {
protected:
    static constexpr int projectRate { 48000 };
    static constexpr int shortSectors { 263 };
    AudioCDIntoOtherRatePeerTest() : AudioCDImportPeerTest(projectRate) { }
    void makeDisc() override {
        cue = cdtest::makeDiscImage(images, "disc", { { shortSectors, true, "sine 880" } });
        ASSERT_FALSE(cue.empty());
    }
};

// The frequency of a steady tone from its rising zero crossings, between the first and the last.
double toneFrequency(const std::vector<double>& samples, int rate) {
    std::vector<double> rising;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0.0 && samples[i] >= 0.0)
            rising.push_back(static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]));
    if (rising.size() < 2) return 0.0;
    return static_cast<double>(rising.size() - 1) * rate / (rising.back() - rising.front());
}

}  // namespace

// Grabbed into a project of another rate, the track takes the import's question as a file of
// another rate does: with its sample rate box ticked it is converted, and the mixdown plays the
// tone at its pitch and length. Nothing of the grab at the CD's rate is left in the pool or
// the audio folder.
TEST_F(AudioCDIntoOtherRatePeerTest, AGrabbedTrackIsConvertedToTheProjectsRateAndMixesDownAtItsPitch) {
    peer::Program program;
    int left = 0;
    int top = 0;
    ASSERT_TRUE(program.start({}, errors, temporary.getPath())) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }));
    ASSERT_TRUE(choose({ "File", "New Project" }));
    for (const char* dialog : { "^New Project$", "^Set Project Folder" }) {
        ASSERT_TRUE(peer::waitUntil([&] { return windowShows(dialog); })) << dialog;
        runCommand("xdotool key Return");
        ASSERT_TRUE(peer::waitUntil([&] { return !windowShows(dialog); })) << dialog;
    }
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); }));
    ASSERT_TRUE(choose({ "Project", "Add Track", "Audio" })) << contentsOf(errors);
    ASSERT_TRUE(choose({ "File", "Import", "Audio CD..." })) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([&] { return findDialog(); })) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([&] {
        return screenshot() && shot.darkPixels(dialogX + endCell.left, dialogY + row(endCell, 0).top,
                                               dialogX + endCell.right, dialogY + row(endCell, 0).bottom) > 10;
    })) << "the track list";
    clickAt(grabCell.centreX(), row(grabCell, 0).centreY());
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot() && rowSelected(0); })) << "the track selected";
    std::vector<std::uint32_t> idleGrab;
    ASSERT_TRUE(peer::waitUntil([&] {
        if (!screenshot() || darkCount(grabTitle) < 10) return false;
        const bool same = pixelsOf(grabTitle) == idleGrab;
        idleGrab = pixelsOf(grabTitle);
        return same;
    })) << "the Grab button";
    clickAt(grabButton.centreX(), grabButton.centreY());
    std::string grabbed;
    ASSERT_TRUE(peer::waitUntil([&] {
        grabbed = runCommand("find '" + temporary.getPath() + "' -name 'Track 01.wav' | head -1");
        return !grabbed.empty() && screenshot() && pixelsOf(grabTitle) == idleGrab;
    })) << "the grab ended; "
        << contentsOf(errors);
    grabbed.pop_back();
    EXPECT_EQ(runCommand("soxi -r '" + grabbed + "' 2>&1"), "44100\n") << "the grab is at the CD's rate";
    clickAt(okButton.centreX(), okButton.centreY());

    // The import's question for a file of another rate: its sample rate box ticked, OK.
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Import Options"); }))
        << "a question about the rate; " << contentsOf(errors);
    keep("audio-cd-other-rate-question.png");
    ASSERT_TRUE(clickText("Sample Rate", menuBarHeight(), -1));
    runCommand("xdotool sleep 0.5 key Return");
    ASSERT_TRUE(peer::waitUntil([] { return !windowShows("^Import Options"); }));
    ASSERT_TRUE(peer::waitUntil([&] { return drawnColumns(left, top) > 0; })) << "the track placed";
    keep("audio-cd-other-rate-placed.png");

    const std::vector<double> mixdown = mixdownOfSelection("cd-mixdown.wav");
    ASSERT_FALSE(mixdown.empty()) << "no mixdown; " << contentsOf(errors);
    const double seconds = static_cast<double>(shortSectors * sectorFrames) / cdRate;
    EXPECT_NEAR(static_cast<double>(mixdown.size()) / projectRate, seconds, 0.002) << "3.506 s long";
    EXPECT_NEAR(toneFrequency(mixdown, projectRate), 880.0, 0.5) << "the tone at its pitch";
    const std::string converted =
        runCommand("find '" + temporary.getPath() + "' -path '*Audio*' -name 'Track 01*.wav'");
    EXPECT_EQ(converted.find(grabbed + "\n") == std::string::npos ? 1 : 0, 1)
        << "the grab at the CD's rate is gone: " << converted;
    // Saved, so that the quit asks nothing about the new file.
    const std::string saved = temporary.file("grabbed");
    ASSERT_TRUE(choose({ "File", "Save As..." }));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Save As"); }));
    runCommand("xdotool type '" + saved + "' && xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([&] { return std::filesystem::exists(saved + ".tpr"); }));
    quit(program);
}

TEST_F(AudioCDImportPeerTest, TwoTracksAuditionedNarrowedAndGrabbedFromAnImageLandInThePool) {
    ASSERT_TRUE(makeProject());
    peer::Program program;
    ASSERT_TRUE(program.start({ project }, errors));
    int left = 0;
    int top = 0;
    if (!peer::waitUntil([&] { return findActiveCaption(left, top) && top > 2 * menuBarHeight(); })) {
        keep("audio-cd-no-project.png");
        FAIL() << "the project window; " << contentsOf(errors);
    }

    // An audio track, selected as a new track is, for the grabbed tracks to land on.
    ASSERT_TRUE(choose({ "Project", "Add Track", "Audio" })) << contentsOf(errors);
    ASSERT_TRUE(choose({ "File", "Import", "Audio CD..." })) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([&] { return findDialog(); })) << contentsOf(errors);
    // The three tracks listed: the third row's end shows "04:26".
    ASSERT_TRUE(peer::waitUntil([&] {
        return screenshot() && shot.darkPixels(dialogX + endCell.left, dialogY + row(endCell, 2).top,
                                               dialogX + endCell.right, dialogY + row(endCell, 2).bottom) > 10;
    })) << "the track list";
    // On a loaded machine the list can show before the buttons have painted their titles:
    // the idle look is taken once both titles show and two screenshots agree.
    std::vector<std::uint32_t> idlePlay;
    std::vector<std::uint32_t> idleGrab;
    std::vector<std::uint32_t> idleStatus;
    std::vector<std::uint32_t> idleEnd;
    ASSERT_TRUE(peer::waitUntil([&] {
        if (!screenshot() || darkCount(playTitle) < 10 || darkCount(grabTitle) < 10) return false;
        const bool same = pixelsOf(playTitle) == idlePlay && pixelsOf(grabTitle) == idleGrab &&
                          pixelsOf(status) == idleStatus && pixelsOf(row(endCell, 0)) == idleEnd;
        idlePlay = pixelsOf(playTitle);
        idleGrab = pixelsOf(grabTitle);
        idleStatus = pixelsOf(status);
        idleEnd = pixelsOf(row(endCell, 0));
        return same;
    })) << "the dialog's buttons";
    keep("audio-cd-idle.png");

    // Tracks 1 and 3: a click on the first's "Grab" cell, a Control-click on the third's.
    clickAt(grabCell.centreX(), row(grabCell, 0).centreY());
    clickAt(grabCell.centreX(), row(grabCell, 2).centreY(), "keydown ctrl sleep 0.2", "sleep 0.2 keyup ctrl");
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot() && rowSelected(0) && !rowSelected(1) && rowSelected(2); }))
        << "tracks 1 and 3 selected";

    // Play: the button says "Stop" and the position line moves along the first track.
    clickAt(playButton.centreX(), playButton.centreY());
    ASSERT_TRUE(positionMovesWithin(0.0, 0.5)) << "the first track heard; " << contentsOf(errors);
    EXPECT_NE(pixelsOf(playTitle), idlePlay);
    keep("audio-cd-playing.png");

    // While it plays, the play-to marker (at the bar's right end) goes to the middle and
    // is released with Shift held: the two seconds before it play (13 s to 15 s of 30 s),
    // then the job ends and the button says "Play" again. The "Grab End" cell shows 15 s.
    const int barY = barContent.centreY();
    const int middle = barContent.left + (barContent.right - barContent.left) / 2;
    runCommand("xdotool mousemove " + std::to_string(dialogX + barContent.right - 2) + " " +
               std::to_string(dialogY + barY) + " mousedown 1 sleep 0.2 mousemove " +
               std::to_string(dialogX + middle + 60) + " " + std::to_string(dialogY + barY) + " sleep 0.2 mousemove " +
               std::to_string(dialogX + middle) + " " + std::to_string(dialogY + barY) +
               " sleep 0.2 keydown shift sleep 0.3 mouseup 1");
    // The bar reads the modifier keys as they are when it handles the release: Shift stays
    // down until the audition shows, which a loaded machine may handle late.
    EXPECT_TRUE(positionMovesWithin(0.42, 0.51)) << "the audition before the marker; " << contentsOf(errors);
    runCommand("xdotool keyup shift");
    EXPECT_TRUE(peer::waitUntil([&] { return screenshot() && pixelsOf(playTitle) == idlePlay; }))
        << "the audition ended";
    EXPECT_NE(pixelsOf(row(endCell, 0)), idleEnd) << "the first track's range ends at the marker";

    // Play again, and a pick at 90 % of the first track: the rest of it plays, then
    // the third track, whose position line moves from its start.
    clickAt(playButton.centreX(), playButton.centreY());
    ASSERT_TRUE(positionMovesWithin(0.0, 0.5)) << "the range heard again";
    clickAt(barContent.left + (barContent.right - barContent.left) * 9 / 10, barY);
    EXPECT_TRUE(positionMovesWithin(0.88, 1.0)) << "the first track's last three seconds; " << contentsOf(errors);
    EXPECT_TRUE(positionMovesWithin(0.0, 0.05)) << "the third track heard after the first; " << contentsOf(errors);
    EXPECT_NE(pixelsOf(playTitle), idlePlay) << "still playing";
    clickAt(playButton.centreX(), playButton.centreY());
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot() && pixelsOf(playTitle) == idlePlay; })) << "stopped";

    // Grab: the button says "Stop" and the status line names the file being written. Two
    // short tracks may be written between two screenshots of a loaded machine: the first
    // track's file on the disk says the grab began as well.
    const std::string first = audio + "/Track 01.wav";
    const std::string third = audio + "/Track 03.wav";
    clickAt(grabButton.centreX(), grabButton.centreY());
    bool grabShown = false;
    ASSERT_TRUE(peer::waitUntil([&] {
        if (!screenshot()) return false;
        grabShown = pixelsOf(grabTitle) != idleGrab && pixelsOf(status) != idleStatus;
        return grabShown || std::filesystem::exists(first);
    })) << "grabbing";
    if (grabShown) keep("audio-cd-grabbing.png");
    ASSERT_TRUE(peer::waitUntil([&] {
        return screenshot() && pixelsOf(grabTitle) == idleGrab && std::filesystem::exists(third);
    })) << "the grab ended; "
        << contentsOf(errors);
    clickAt(okButton.centreX(), okButton.centreY());
    ASSERT_TRUE(peer::waitUntil([] {
        return runCommand(std::string("xdotool search --name '") + dialogName + "' 2>/dev/null").empty();
    })) << "the dialog closed";
    keep("audio-cd-imported.png");

    // Saved (again now and then: a key sent before the window has the focus is lost) and quit.
    int presses = 0;
    EXPECT_TRUE(peer::waitUntil([&] {
        if (presses++ % 50 == 0) runCommand("xdotool key ctrl+s");
        return runCommand("stat -c %Y '" + project + "'") != oldTime;
    })) << "saved";
    EXPECT_EQ(program.quitByKeys(), 0) << contentsOf(errors);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;

    EXPECT_EQ(poolOfProject(), (std::vector<std::string> { "Track 01 " + first, "Track 03 " + third }));
    EXPECT_EQ(placedClipsOfProject(), (std::vector<std::string> { "Track 01", "Track 03" }))
        << "the grabbed tracks are placed in the project as imported audio files are";
    // The first track up to the marker (half of it), as cd-paranoia reads it; the third whole.
    cdtest::cdParanoiaTrack(cue, 1, temporary.file("paranoia1.wav"));
    const std::string paranoia = samplesOf(temporary.file("paranoia1.wav"));
    const std::string grabbed = samplesOf(first);
    EXPECT_EQ(grabbed.size(), static_cast<std::size_t>(toneSectors / 2) * sectorBytes);
    EXPECT_TRUE(!grabbed.empty() && paranoia.compare(0, grabbed.size(), grabbed) == 0)
        << "the grabbed part equals the start of cd-paranoia's track";
    EXPECT_EQ(runCommand("timeout 60 soxi -s '" + third + "' 2>&1"), std::to_string(longSectors * sectorFrames) + "\n");
}
