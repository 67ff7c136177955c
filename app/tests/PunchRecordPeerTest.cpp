// Recording through the transport panel of the real program on an X server and a jackd of
// the test's own, a JACK client of the test feeding the program's first input with a known
// signal. With the locators typed into the panel's fields and Punch In and Punch Out
// switched on, Start from before the left locator records the locator range of the feed,
// sample for sample, into a take whose Broadcast Wave stamp ffprobe reads as the wall
// clock of the punch in. Record pressed while the transport stands is a start of its own:
// Stop returns to where it began.

#include "app/tests/AudioRoadTest.h"
#include "app/tests/ProgramState.h"
#include "app/tests/TransportPanelPlace.h"
#include "testsupport/BroadcastStamp.h"
#include "testsupport/FileContents.h"
#include "testsupport/FolderNames.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"
#include "testsupport/engine/JackFeed.h"
#include "testsupport/engine/JackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using peer::TransportPanelPlace;
using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class PunchRecordPeerTest : public peer::AudioRoadTest {
protected:
    // The record switch of the first track's header, relative to the caption's top-left.
    static constexpr int recordSwitchX { 114 };
    static constexpr int recordSwitchY { 124 };
    static constexpr int rate { testsupport::JackServer::rate };
    // The switches of the panel's row under the position display.
    static constexpr int recordButton { 6 };

    // The program on the test's server with a new project whose audio track holds the
    // tone, and the transport panel showing times in seconds; false where the road stops.
    bool projectAndPanel() {
        if (!program.start({}, errors, temporary.getPath())) return fail("not started");
        if (!peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
            return fail("no main window");
        if (!projectWithImportedFile("tone.wav")) return fail("the project with its track");
        if (!peer::waitUntil([&] { return findActiveCaption(left, top); })) return fail("the project window");
        if (!panel.find() && !choose({ "Transport", "Transport Panel" })) return fail("Transport > Transport Panel");
        if (!peer::waitUntil([&] { return panel.find(); })) return fail("the transport panel");
        if (!panel.chooseFormat("s")) return fail("the format menu's Seconds");
        runCommand("sleep 0.5");
        return true;
    }
    // The position display's pixels once they stay put for a moment: what it shows while
    // the transport stands.
    std::vector<std::uint32_t> settledPosition() {
        std::vector<std::uint32_t> last;
        std::vector<std::uint32_t> now;
        peer::waitUntil([&] {
            last = now;
            runCommand("sleep 0.3");
            now = panel.position(shot);
            return !now.empty() && now == last;
        });
        return now;
    }
    // Types the time into the panel's position display, which locates there.
    std::vector<std::uint32_t> locateTo(const std::string& time) {
        EXPECT_TRUE(panel.typeTime(TransportPanelPlace::positionFieldX, TransportPanelPlace::displayY, time))
            << "the panel takes the keys";
        return settledPosition();
    }
    // Clicks the panel's switch at x, y and waits until its face changed.
    bool toggle(int x, int y) {
        if (!panel.focus() || !screenshot()) return false;
        const std::uint32_t before = shot.pixel(panel.left + x, panel.top + y);
        peer::click(panel.left + x, panel.top + y);
        runCommand("xdotool mousemove " + std::to_string(panel.left + TransportPanelPlace::groundX) + " " +
                   std::to_string(panel.top + TransportPanelPlace::groundY));
        return peer::waitUntil([&] { return screenshot() && shot.pixel(panel.left + x, panel.top + y) != before; });
    }
    void press(int button) { runCommand("xdotool" + panel.click(button)); }

    peer::Program program;
    TransportPanelPlace panel;
    int left { 0 };
    int top { 0 };
};

}  // namespace

// Locators 8 s and 11 s, Punch In and Punch Out lit, Start at 6 s: the take is the three
// seconds of the feed from the sample fed when the transport passed 8 s, and stamped then.
TEST_F(PunchRecordPeerTest, StartBeforeTheLeftLocatorPunchesTheLocatorRangeOfTheFeedIntoATake) {
    constexpr double punchIn { 8.0 };
    constexpr double punchOut { 11.0 };
    ASSERT_TRUE(projectAndPanel()) << contentsOf(errors);
    testsupport::JackFeed feed(jack.name(), static_cast<std::size_t>(rate) * 240);
    ASSERT_TRUE(feed.ready());
    ASSERT_TRUE(feed.feed("Tarvex:in_1")) << "the program's first input";

    const std::string audioFolder = temporary.file("Audio");
    peer::click(left + recordSwitchX, top + recordSwitchY);
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot() && redAround(left + recordSwitchX, top + recordSwitchY); }))
        << "the record switch lights";
    ASSERT_EQ(testsupport::namesIn(audioFolder).size(), 1u) << "the armed track's record file";
    const std::string take = audioFolder + "/" + testsupport::namesIn(audioFolder).front();

    ASSERT_TRUE(panel.typeTime(TransportPanelPlace::locatorFieldX, TransportPanelPlace::leftLocatorY, "00:00:08.000"));
    ASSERT_TRUE(panel.typeTime(TransportPanelPlace::locatorFieldX, TransportPanelPlace::rightLocatorY, "00:00:11.000"));
    ASSERT_TRUE(toggle(TransportPanelPlace::punchInX, TransportPanelPlace::punchY)) << "Punch In lights";
    ASSERT_TRUE(toggle(TransportPanelPlace::punchOutX, TransportPanelPlace::punchY)) << "Punch Out lights";
    locateTo("00:00:06.000");
    keep("punch-armed.png");

    press(TransportPanelPlace::startButton);
    // The punch out keeps the take and gives the track a fresh record file; the take's
    // header has its start once the track placed it.
    EXPECT_TRUE(peer::waitUntil([&] { return testsupport::namesIn(audioFolder).size() == 2; }))
        << "no take: " << contentsOf(errors);
    keep("punch-take.png");
    testsupport::BroadcastStamp stamp;
    EXPECT_TRUE(peer::waitUntil([&] { return (stamp = testsupport::broadcastStampOf(take)).reference > 0; }))
        << "the take's start in its header";

    const auto frames = static_cast<std::size_t>(std::llround((punchOut - punchIn) * rate));
    EXPECT_EQ(runCommand("soxi -s '" + take + "' 2>&1"), std::to_string(frames) + "\n") << "frames in the take";
    const std::vector<float> got = testsupport::soxExactSamples(take);
    ASSERT_GE(got.size(), 16u) << "the take holds nothing";
    const std::int64_t first = feed.find(got.data(), 16);
    ASSERT_GE(first, 0) << "the take's first samples are not the feed's";
    int differing = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != testsupport::JackFeed::sample(static_cast<std::uint64_t>(first) + i)) ++differing;
    EXPECT_EQ(differing, 0) << "of " << got.size() << " samples";

    // The take begins at the punch in's sample and carries the wall clock of the sample fed
    // there, to the second the stamp counts.
    EXPECT_EQ(stamp.reference, std::llround(punchIn * rate));
    const double fedAt = feed.wallNanosecondsAt(static_cast<std::uint64_t>(first)) / 1e9;
    const double stamped = stamp.seconds();
    EXPECT_TRUE(stamp.isTheSecondOf(fedAt, 0.1))
        << stamp.date << " " << stamp.time << ": " << stamped - fedAt << " s off";
    quit(program);
}

// Start at 10 s, Stop: back at 10 s. Then Record at 20 s, Stop: back at 20 s, where the
// recording began, not at 10 s.
TEST_F(PunchRecordPeerTest, StopAfterRecordingFromStoppedReturnsToWhereRecordingBegan) {
    ASSERT_TRUE(projectAndPanel()) << contentsOf(errors);
    const std::vector<std::uint32_t> atTen = locateTo("00:00:10.000");
    ASSERT_FALSE(atTen.empty());
    press(TransportPanelPlace::startButton);
    ASSERT_TRUE(peer::waitUntil([&] { return panel.position(shot) != atTen; })) << "the transport runs";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    press(TransportPanelPlace::stopButton);
    ASSERT_TRUE(peer::waitUntil([&] { return settledPosition() == atTen; })) << "Stop returns to where play began";

    const std::vector<std::uint32_t> atTwenty = locateTo("00:00:20.000");
    ASSERT_NE(atTwenty, atTen) << "located at 20 s";
    press(recordButton);
    ASSERT_TRUE(peer::waitUntil([&] { return panel.position(shot) != atTwenty; })) << "the transport records";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    press(TransportPanelPlace::stopButton);
    std::vector<std::uint32_t> stopped;
    EXPECT_TRUE(peer::waitUntil([&] { return (stopped = settledPosition()) == atTwenty; }))
        << (stopped == atTen ? "back at 10 s, where Start began play" : "elsewhere");
    keep("record-stopped.png");
    quit(program);
}

namespace {

// The texts of the transport panel's text displays, its status field among them.
std::string panelDisplays() {
    peer::ProgramState state;
    std::vector<peer::ShownView> views;
    std::string texts;
    if (!state.ask()) return texts;
    for (const peer::ShownWindow& window : state.getWindows()) {
        if (window.title != "Transport" || !state.isDrawn(window) || !peer::ProgramState::askViews(window.id, views))
            continue;
        for (const peer::ShownView& view : views)
            if (view.className == "UTextDisplay" && view.visible) texts += "[" + view.value + "]";
    }
    return texts;
}

}  // namespace

// Sync on and no sync source: Record only waits. The alert says what to do and the panel's
// small status field reads a status it shows whole. Stop leaves only the armed track's file
// for its next take, and Quit leaves no file in the Audio folder: nothing was recorded.
TEST_F(PunchRecordPeerTest, RecordWaitingForAMissingSyncSourceSaysSoAndLeavesNoTake) {
    ASSERT_TRUE(projectAndPanel()) << contentsOf(errors);
    const std::string audioFolder = temporary.file("Audio");
    peer::click(left + recordSwitchX, top + recordSwitchY);
    ASSERT_TRUE(peer::waitUntil([&] { return screenshot() && redAround(left + recordSwitchX, top + recordSwitchY); }))
        << "the record switch lights";
    const std::vector<std::string> armed = testsupport::namesIn(audioFolder);
    ASSERT_EQ(armed.size(), 1u) << "the armed track's record file";
    ASSERT_TRUE(panel.focus());
    runCommand("xdotool key t");
    press(recordButton);
    ASSERT_TRUE(peer::waitUntil([] { return windowsNamed("^Tarvex$") == 2; })) << "the alert of the missing source";
    keep("sync-record-alert.png");
    runCommand("xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([] { return windowsNamed("^Tarvex$") == 1; }));
    EXPECT_TRUE(peer::waitUntil([] { return panelDisplays().find("[No source]") != std::string::npos; }))
        << panelDisplays();
    press(TransportPanelPlace::stopButton);
    runCommand("sleep 1");
    keep("sync-record-stopped.png");
    EXPECT_EQ(testsupport::namesIn(audioFolder), armed) << "no take beside the next take's file";
    quit(program);
    for (const std::string& name : testsupport::namesIn(audioFolder))
        ADD_FAILURE() << "left after Quit: " << name << ", "
                      << runCommand("soxi -s '" + audioFolder + "/" + name + "' 2>&1") << " frames";
}
