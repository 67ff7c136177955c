// The track mixer reached as a user reaches it, in the real program on an X server and a
// jackd of the test's own: a new project with a MIDI track, and the project window's tool
// bar button beside "Open Marker" opens the track mixer, as wide as its control strip and
// the MIDI track's strip.

#include "app/tests/AudioRoadTest.h"

#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class TrackMixerPeerTest : public peer::AudioRoadTest {
protected:
    // The track mixer's button on the project window's tool bar, from the caption's top-left:
    // the sixth of the standard buttons at its left.
    static constexpr int buttonX { 180 };
    static constexpr int buttonY { 37 };
    // The control strip and each channel strip are this wide.
    static constexpr int stripWidth { 60 };
    // A point of the first track's header, from the caption's top-left.
    static constexpr int headerX { 12 };
    static constexpr int headerY { 123 };

    // The width of the active caption whose top-left pixel is given, in the last screenshot.
    int captionWidth(int left, int top) const {
        const std::uint32_t caption = shot.pixel(left, top);
        int width = 0;
        while (left + width < shot.getWidth() && shot.pixel(left + width, top) == caption) ++width;
        return width;
    }

    peer::Program program;
};

}  // namespace

TEST_F(TrackMixerPeerTest, TheToolBarsButtonOpensTheTrackMixerWithTheMidiTracksStrip) {
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << contentsOf(errors);
    ASSERT_TRUE(choose({ "File", "New Project" }));
    for (const char* dialog : { "^New Project$", "^Set Project Folder" }) {
        ASSERT_TRUE(peer::waitUntil([&] { return windowShows(dialog); })) << dialog;
        runCommand("xdotool key Return");
        ASSERT_TRUE(peer::waitUntil([&] { return !windowShows(dialog); })) << dialog;
    }
    int left = 0;
    int top = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); })) << "the project window";
    // The new track's header shows in the column left of the lanes.
    ASSERT_TRUE(settle(left, top, left + 180, top + 160));
    const std::uint32_t emptyColumn = shot.pixel(left + headerX, top + headerY);
    ASSERT_TRUE(choose({ "Project", "Add Track", "MIDI" }));
    ASSERT_TRUE(peer::waitUntil([&] {
        return screenshot() && shot.pixel(left + headerX, top + headerY) != emptyColumn;
    })) << "the MIDI track's header";

    runCommand("xdotool mousemove " + std::to_string(left + buttonX) + " " + std::to_string(top + buttonY) +
               " sleep 0.3 click 1 sleep 0.3 mousemove " + std::to_string(left + 600) + " " +
               std::to_string(top + 300));
    int mixerLeft = 0;
    int mixerTop = 0;
    const bool opened = peer::waitUntil(
        [&] { return findActiveCaption(mixerLeft, mixerTop) && (mixerLeft != left || mixerTop != top); });
    keep("track-mixer.png");
    ASSERT_TRUE(opened) << "the track mixer in front\n" << contentsOf(errors);
    int width = 0;
    EXPECT_TRUE(peer::waitUntil([&] {
        width = screenshot() ? captionWidth(mixerLeft, mixerTop) : 0;
        return width >= 2 * stripWidth;
    })) << "the control strip and the MIDI track's strip side by side; the caption is "
        << width << " pixels wide";
    EXPECT_LT(width, 3 * stripWidth) << "one channel strip";
    quit(program);
}
