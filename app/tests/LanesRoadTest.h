#pragma once

// The real program with a new project of audio tracks (AudioRoadTest), its lanes read from
// screenshots column by column, and the test's tone dropped on a lane at a time as a file
// manager drops a file.

#include "app/tests/AudioRoadTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace peer {

class LanesRoadTest : public AudioRoadTest {
protected:
    // Lanes stack this many pixels apart at the window's first track zoom.
    static constexpr int lanePitch { 34 };

    // The program on the test's server with a new project of that many audio tracks; leaves
    // the caption's top-left in left and top.
    void openProjectWithAudioTracks(int count) {
        using testsupport::runCommand;
        ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
        ASSERT_TRUE(waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
            << testsupport::contentsOf(errors);
        ASSERT_TRUE(choose({ "File", "New Project" }));
        for (const char* dialog : { "^New Project$", "^Set Project Folder" }) {
            ASSERT_TRUE(waitUntil([&] { return windowShows(dialog); })) << dialog;
            runCommand("xdotool key Return");
            ASSERT_TRUE(waitUntil([&] { return !windowShows(dialog); })) << dialog;
        }
        ASSERT_TRUE(waitUntil([&] { return findActiveCaption(left, top); })) << "the project window";
        for (int lane = 1; lane <= count; ++lane) {
            ASSERT_TRUE(screenshot());
            const std::vector<std::uint32_t> before = band(lane);
            ASSERT_TRUE(choose({ "Project", "Add Track", "Audio" })) << lane;
            ASSERT_TRUE(waitUntil([&] { return screenshot() && band(lane) != before; })) << lane;
        }
        keep("lanes-tracks.png");
    }
    // The pixels of the lane's row, its header included.
    std::vector<std::uint32_t> band(int lane) const {
        std::vector<std::uint32_t> pixels;
        for (int y = laneMiddle(lane) - laneHeight / 2; y < laneMiddle(lane) + laneHeight / 2; ++y)
            for (int x = left; x < left + laneLeft + 300; ++x) pixels.push_back(shot.pixel(x, y));
        return pixels;
    }
    // The colour of an empty stretch of the lane (1 the first) far right of anything dropped.
    std::uint32_t laneGround(int lane) const { return shot.pixel(left + laneLeft + 600, laneMiddle(lane)); }
    int laneMiddle(int lane) const { return top + (laneTop + laneBottom) / 2 + (lane - 1) * lanePitch; }
    // Whether the lane's column (pixels right of time 0) holds pixels other than the empty lane's.
    bool drawnAt(int lane, int column) const {
        const int x = left + laneLeft + column;
        const int middle = laneMiddle(lane);
        const std::uint32_t ground = laneGround(lane);
        for (int y = middle - laneHeight / 2 + 3; y < middle + laneHeight / 2 - 3; ++y)
            if (shot.pixel(x, y) != ground) return true;
        return false;
    }
    // Columns of the lane from first to last (inclusive) that hold a drawing.
    int drawnColumns(int lane, int first, int last) const {
        int count = 0;
        for (int column = first; column <= last; ++column) count += drawnAt(lane, column) ? 1 : 0;
        return count;
    }
    // The tone's event lies on the lane from the second on, and nowhere before it.
    bool eventAt(int lane, double seconds) {
        const int start = static_cast<int>(seconds * pixelsPerSecond);
        const int end = start + static_cast<int>(toneSeconds * pixelsPerSecond);
        return screenshot() && drawnColumns(lane, 0, start - 3) == 0 &&
               drawnColumns(lane, start + 3, end - 3) == end - start - 5;
    }
    // Nothing but the grid lines every 5 s (100 pixels) over the first 7 s.
    bool laneEmpty(int lane) {
        return screenshot() && drawnColumns(lane, 0, 97) == 0 && drawnColumns(lane, 103, 140) == 0;
    }
    // Drops the tone on the lane at the time as a file manager would; true once the source finished.
    bool dropTone(int lane, double seconds) {
        using testsupport::runCommand;
        // The frame window: the widest of the program's windows so named (a tooltip may be one too).
        const std::string frame =
            runCommand("for w in $(xdotool search --onlyvisible --name '^Tarvex$' 2>/dev/null); do "
                       "xdotool getwindowgeometry --shell $w | sed -n 's/^WIDTH=//p' | tr '\\n' ' '; echo $w; "
                       "done | sort -n | tail -1 | cut -d' ' -f2");
        if (frame.empty()) return false;
        // SDL tells where a drop lands by the mouse, as a file manager's drag leaves it.
        const std::string at = std::to_string(columnOf(seconds)) + " " + std::to_string(laneMiddle(lane));
        runCommand("xdotool mousemove " + at + " sleep 0.5");
        const std::string done =
            runCommand("timeout 40 python3 " TARVEX_SOURCE_DIR "/gui/tests/tools/xdnd-drop.py " +
                       frame.substr(0, frame.find('\n')) + " " + at + " '" + temporary.file("tone.wav") + "'; echo $?");
        return done.substr(0, done.find('\n')) == "0";
    }
    int columnOf(double seconds) const { return left + laneLeft + static_cast<int>(seconds * pixelsPerSecond); }

    Program program;
    int left { 0 };
    int top { 0 };
};

}  // namespace peer
