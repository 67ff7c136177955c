// An audio event's handles and its info line in the real program on an X server of the
// test's own: a saved project with one event of a sox-made tone is opened, xdotool drags
// the event's fade-in handle and then its volume handle, and "-6" typed into the info
// line's Volume puts the volume line half way down the event, as a screenshot shows. The
// edit history names the three steps, and the saved project holds the dragged fade-in and
// the typed volume. Screenshots are kept beside the test.

#include "app/tests/HeadlessProgram.h"
#include "app/tests/ProgramScreenTest.h"
#include "application/PApplication.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MDataNode.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GActionStackDef.h"
#include "gui/drawing/UColor.h"
#include "gui/geometry/URect.h"
#include "media/PPool.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

// The saved file's time before the program saves it again.
constexpr const char* gesturesOldTime = "1577836800\n";
constexpr double gestureEventStart { 1.0 };
constexpr double gestureEventSeconds { 8.0 };
constexpr double gestureFadeInSeconds { 1.0 };

struct SavedGestures {
    bool read { false };
    double fadeInSeconds { 0.0 };
    float volume { 0.0f };
};

MAudioEvent* onlyAudioEvent(MRoot* root) {
    MDataNode* tracks = root ? root->getNode() : nullptr;
    auto* track =
        tracks && tracks->getEventCount() == 1 ? dynamic_cast<MAudioTrackFolder*>(tracks->getEventAt(0)) : nullptr;
    MDataNode* events = track ? track->getAudioTrackEvent()->getNode() : nullptr;
    return events && events->getEventCount() == 1 ? dynamic_cast<MAudioEvent*>(events->getEventAt(0)) : nullptr;
}

class AudioEventGesturesPeerTest : public peer::ProgramScreenTest {
protected:
    // A project with an audio track whose one event plays a sox tone from gestureEventStart, with a
    // fade-in; saved in this process and dated in the past.
    bool makeProject() {
        {
            peer::HeadlessProgram program(projects);
            PArrangement* document = program->newProject(nullptr);
            MRoot* root = document ? document->getRoot() : nullptr;
            PPool* pool = root ? PPool::findForRoot(root) : nullptr;
            if (!pool) return fail("no pool");
            rate = root->getSampleRate();
            runCommand("sox -D -n -r " + std::to_string(static_cast<int>(rate)) + " -b 16 -c 1 '" + take +
                       "' synth 10 sine 220 vol 0.8 2>&1");
            PAudioClip* clip = peer::importAsItStands(pool, take);
            // This process has no audio device to link the track to; the program links it when it opens.
            auto* track = new MAudioTrackFolder(root, PDeviceLink(), "Audio 01");
            if (!clip) return fail("no clip");
            if (!track) return fail("no track");
            static_cast<MListNode*>(root->getNode())->insertEvent(track);
            auto* event = new MAudioEvent(clip);
            event->setStart(gestureEventStart);
            event->setLength(gestureEventSeconds * rate);
            event->setFadeInLength(gestureFadeInSeconds * rate);
            track->getAudioTrackEvent()->getNode()->insertEvent(event);
            FSharedHolder<FNPath> path(new FNPath(project.c_str(), FNPath::fileKind));
            if (!program->saveDocument(document, path.get())) return fail("not saved");
        }
        return runCommand("touch -d '2020-01-01 00:00:00' '" + project + "' && stat -c %Y '" + project + "'") ==
               gesturesOldTime;
    }
    static bool fail(const char* why) {
        ADD_FAILURE() << why;
        return false;
    }
    SavedGestures readProject() {
        SavedGestures saved;
        peer::HeadlessProgram program(projects);
        FSharedHolder<FNPath> path(new FNPath(project.c_str(), FNPath::fileKind));
        PArrangement* document = program->loadDocument(path.get(), false);
        MAudioEvent* event = document ? onlyAudioEvent(document->getRoot()) : nullptr;
        if (!event) return saved;
        saved.read = true;
        saved.fadeInSeconds = event->getFadeInLength() / rate;
        saved.volume = event->getVolume();
        return saved;
    }

    // The event's red frame in the first lane, found on a new screenshot; false when none shows.
    bool findEvent(int left, int top, URect& frame) {
        if (!screenshot()) return false;
        frame = URect(shot.getWidth(), shot.getHeight(), -1, -1);
        for (int y = top + laneSearchTop; y < top + laneSearchBottom; ++y)
            for (int x = left + laneLeft; x < left + laneLeft + laneSearchWidth; ++x) {
                if (shot.pixel(x, y) != frameRed) continue;
                frame.left = std::min(frame.left, x);
                frame.top = std::min(frame.top, y);
                frame.right = std::max(frame.right, x + 1);
                frame.bottom = std::max(frame.bottom, y + 1);
            }
        return frame.right > frame.left;
    }
    // The row of the volume line right of the column, within the frame; -1 when none shows.
    int volumeLineRow(int from, const URect& frame) {
        if (!screenshot()) return -1;
        const std::uint32_t lineBlue = UColor(UColor::Named::lightBlue).getRgb();
        for (int y = frame.top + 1; y < frame.bottom - 1; ++y) {
            int columns = 0;
            for (int x = from + 3; x < frame.right - 3; ++x) columns += shot.pixel(x, y) == lineBlue ? 1 : 0;
            if (columns > (frame.right - from) / 2) return y;
        }
        return -1;
    }
    // Where the text shows, its top-left pixel from (fromX, fromY) to (lastX, lastY), as the edit history draws its done rows, in light
    // grey on white. The grid places its text at other fractions of a pixel than the probe, so
    // the pixels more than half inked are compared, and nine in ten must agree.
    bool findHistoryText(const std::string& text, int& x, int& y, int fromX, int fromY, int lastX, int lastY) const {
        const peer::TextProbe probe = peer::TextProbe::inColors(text, 0x000000, 0xFFFFFF);
        const int width = probe.getWidth();
        const int height = probe.getHeight();
        std::vector<bool> inked(static_cast<std::size_t>(width * height), false);
        for (const peer::TextProbe::Ink& dot : probe.getInk())
            inked[static_cast<std::size_t>(dot.y * width + dot.x)] = (dot.rgb & 0xFF) < 0x80;
        // The done rows' text colour, as the history draws it.
        const std::uint32_t grey = UColor(GActionStackDef::doneColor).getRgb() & 0xFF;
        const std::uint32_t halfInked = (0xFF + grey) / 2;
        const auto agreement = [&](int atX, int atY) {
            int same = 0;
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < width; ++column)
                    same += inked[static_cast<std::size_t>(row * width + column)] ==
                            ((shot.pixel(atX + column, atY + row) & 0xFF) < halfInked);
            return static_cast<double>(same) / (width * height);
        };
        for (y = fromY; y <= lastY; ++y)
            for (x = fromX; x <= lastX; ++x)
                if (agreement(x, y) >= 0.9) return true;
        return false;
    }
    static std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
    // Presses at the point, moves by the steps and lets go there.
    static void drag(int x, int y, int toX, int toY) {
        runCommand("xdotool mousemove " + at(x, y) + " sleep 0.3 mousedown 1 sleep 0.2 mousemove " +
                   at((x + toX) / 2, (y + toY) / 2) + " sleep 0.2 mousemove " + at(toX, toY) +
                   " sleep 0.3 mouseup 1 sleep 0.5");
    }

    // From the active caption's top-left pixel: where the first lane's events are looked for.
    static constexpr int laneLeft { 176 };
    static constexpr int laneSearchWidth { 700 };
    static constexpr int laneSearchTop { 110 };
    static constexpr int laneSearchBottom { 160 };
    static constexpr std::uint32_t frameRed { 0xFF0000 };
    // The value under the info line's "Volume".
    static constexpr int volumeFieldX { 608 };
    static constexpr int volumeFieldY { 83 };

    const std::string projects { temporary.file("Projects") };
    const std::string project { projects + "/Gestures.tpr" };
    const std::string take { temporary.file("tone.wav") };
    double rate { 44100.0 };
};

}  // namespace

TEST_F(AudioEventGesturesPeerTest, DraggedHandlesAndATypedVolumeAreThreeStepsAndSaved) {
    ASSERT_TRUE(makeProject());
    peer::Program program;
    int left = 0;
    int top = 0;
    ASSERT_NO_FATAL_FAILURE(startOnProject(program, project, left, top));
    keep("gestures-opened.png");
    URect frame;
    ASSERT_TRUE(findEvent(left, top, frame)) << "the event's frame";
    const double pixelsPerSecond = frame.getWidth() / gestureEventSeconds;
    // At full volume the volume line, and on it the fade-in's handle right of the fade's end,
    // runs two pixels below the frame's top.
    const int handleY = frame.top + 2 + 2;
    const int fadeEnd = frame.left + static_cast<int>(std::lround(gestureFadeInSeconds * pixelsPerSecond));
    const int secondLater = fadeEnd + static_cast<int>(std::lround(pixelsPerSecond));
    drag(fadeEnd + 2, handleY, secondLater + 2, handleY);
    keep("gestures-fade-in.png");
    // The volume handle, half way between the fades, pulled a quarter of the way down.
    const int middle = (secondLater + frame.right) / 2;
    const int span = frame.getHeight() - 4;
    drag(middle, handleY, middle, handleY + span / 4);
    keep("gestures-volume.png");

    // The info line shows the selected event: its Volume takes "-6".
    peer::click(left + volumeFieldX, top + volumeFieldY);
    runCommand("xdotool sleep 0.5 type --delay 80 -- -6");
    runCommand("xdotool sleep 0.3 key Return sleep 0.8");
    keep("gestures-typed-volume.png");
    // -6 dB is about half the gain: the line lies half way down the waveform's body, which
    // starts a pixel inside the frame and ends three pixels before its bottom.
    const int lineRow = frame.top + 1 + static_cast<int>((frame.getHeight() - 4) * (1.0 - std::pow(10.0, -6.0 / 20.0)));
    int shownRow = -1;
    EXPECT_TRUE(peer::waitUntil([&] {
        return std::abs((shownRow = volumeLineRow(secondLater, frame)) - lineRow) <= 1;
    })) << "the volume line at "
        << shownRow << ", not " << lineRow;

    // Edit > History lists the three steps.
    ASSERT_TRUE(clickText("Edit", 0, menuBarHeight())) << contentsOf(errors);
    ASSERT_TRUE(clickText("History...", menuBarHeight(), -1)) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([] { return shows("^Edit History$"); })) << contentsOf(errors);
    runCommand("sleep 1");
    keep("gestures-history.png");
    ASSERT_TRUE(screenshot());
    // Newest first, each in the row below the one before it, at the same left edge.
    int x = 0;
    int y = 0;
    int column = -1;
    int row = 0;
    int dialogLeft = 0;
    int dialogTop = 0;
    int dialogWidth = 0;
    int dialogHeight = 0;
    ASSERT_EQ(std::sscanf(
                  runCommand("xdotool search --name '^Edit History$' getwindowgeometry --shell | tr '\\n' ' '").c_str(),
                  "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &dialogLeft, &dialogTop, &dialogWidth, &dialogHeight),
              4);
    for (const char* step : { "Set Volume", "Volume", "Modify Fade In" }) {
        const bool found = column < 0 ? findHistoryText(step, x, y, dialogLeft, dialogTop, dialogLeft + dialogWidth / 2,
                                                        dialogTop + dialogHeight / 2)
                                      : findHistoryText(step, x, y, column - 3, row + 1, column + 4, row + 40);
        EXPECT_TRUE(found) << step << " below the row at " << row;
        if (!found) break;
        column = x;
        row = y;
    }
    runCommand("xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([] { return !shows("^Edit History$"); }));

    // Saved (Ctrl+S again now and then: a key sent before the window has the focus is lost) and read back.
    peer::click(left + 60, top + 5);
    int presses = 0;
    const bool saved = peer::waitUntil([&] {
        if (presses++ % 50 == 0) runCommand("xdotool key ctrl+s");
        return runCommand("stat -c %Y '" + project + "'") != gesturesOldTime;
    });
    EXPECT_EQ(program.quitByKeys(), 0);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
    ASSERT_TRUE(saved) << output;
    const SavedGestures read = readProject();
    ASSERT_TRUE(read.read);
    EXPECT_NEAR(read.fadeInSeconds, 2 * gestureFadeInSeconds, 1.5 / pixelsPerSecond) << "a second longer";
    EXPECT_NEAR(read.volume, 0.5, 0.005) << "-6 dB";
}
