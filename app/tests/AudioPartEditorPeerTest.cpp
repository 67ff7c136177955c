// The audio part editor in the real program on an X server and a jackd of the test's
// own: a two-second tone imported on an audio track is put into a part ("Events to
// Part"), a double-click on the part opens "Audio Part Editor: ", Ctrl+A selects its
// event and the speaker tool (Tool 7) held on the event plays the part, which an
// independent JACK client hears on the program's first output. Two selected events go
// into a part through the Audio menu, and an event copied in the project window pastes
// into the part's editor. Screenshots are kept beside the test.
//
// The editor is a window inside the program's frame, not an X window of its own: no X
// window ever carries its title, so its opening shows as a new active caption.

#include "app/tests/AudioRoadTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class AudioPartEditorPeerTest : public peer::AudioRoadTest {
protected:
    // From the editor's caption's top-left pixel: a point well inside lane 0 near the
    // part's start (below the caption, the tool bar, the info line and the ruler).
    static constexpr int eventX { 40 };
    static constexpr int eventY { 190 };

    std::string laneAt(int x) const {
        return std::to_string(left + laneLeft + x) + " " + std::to_string(top + (laneTop + laneBottom) / 2);
    }
    // Whether the Audio menu offers the item (drawn as an enabled item) once the menu shows
    // its "Process" submenu, which it always offers; the menu closes again.
    bool offers(const char* item) {
        const char* menu = "Audio";
        const char* surely = "Process";
        if (!clickText(menu, 0, menuBarHeight())) return false;
        int x = 0;
        int y = 0;
        const peer::TextProbe sure(surely);
        const bool opened = peer::waitUntil([&] { return screenshot() && shot.find(sure, x, y, 0, menuBarHeight()); });
        if (!opened) ADD_FAILURE() << "the Audio menu did not open";
        const bool found = opened && shot.find(peer::TextProbe(item), x, y, 0, menuBarHeight());
        runCommand("xdotool key Escape sleep 0.3");
        return found;
    }

    peer::Program program;
    int left { 0 };
    int top { 0 };
};

}  // namespace

TEST_F(AudioPartEditorPeerTest, ADoubleClickedPartOpensItsEditorWhoseSpeakerToolPlaysThePart) {
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << contentsOf(errors);
    ASSERT_TRUE(projectWithImportedFile("tone.wav")) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); }));
    runCommand("xdotool mousemove " + laneAt(10) + " sleep 0.3 click 1 sleep 0.3");
    ASSERT_TRUE(choose({ "Audio", "Events to Part" }));
    runCommand("sleep 0.5");
    keep("audio-part-made.png");
    runCommand("xdotool mousemove " + laneAt(20) + " sleep 0.3 click --repeat 2 --delay 80 1");
    int editorLeft = 0;
    int editorTop = 0;
    ASSERT_TRUE(peer::waitUntil([&] {
        return findActiveCaption(editorLeft, editorTop) && (editorLeft != left || editorTop != top);
    })) << "the double-clicked part's editor comes to the front";
    runCommand("sleep 1");
    keep("audio-part-editor-opened.png");
    const std::string onEvent = std::to_string(editorLeft + eventX) + " " + std::to_string(editorTop + eventY);
    // The editor has the keys before its tool key goes: a lost "7" would leave the select tool.
    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram)) << "the editor takes the keys";
    runCommand("xdotool mousemove " + onEvent + " sleep 0.3 key ctrl+a sleep 0.3 key 7 sleep 0.3");
    keep("audio-part-editor.png");

    const std::string played = temporary.file("played.wav");
    ASSERT_TRUE(captureOutput(3, played, [&] {
        runCommand("xdotool mousemove " + onEvent + " sleep 0.2 mousedown 1 sleep 1.5 mouseup 1");
    })) << "jack_capture did not connect";
    const std::vector<double> got = testsupport::soxSamples(played);
    double peak = 0.0;
    for (double sample : got) peak = std::max(peak, std::abs(sample));
    EXPECT_GT(peak, 0.1) << "the part's tone is heard while the speaker is held";
    // Quitting goes through the project window's menus.
    peer::click(left + 100, top + 5);
    runCommand("sleep 0.5");
    quit(program);
}

// Two events of the track go into a part through the project window's menus, a right click
// on an event opens its menu, and an event copied in the project window pastes into the
// part's editor.
TEST_F(AudioPartEditorPeerTest, EventsToPartTakesTwoEventsAndThePartEditorPastesACopiedEvent) {
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << contentsOf(errors);
    ASSERT_TRUE(projectWithImportedFile("tone.wav")) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); }));
    runCommand("xdotool mousemove " + laneAt(10) + " sleep 0.3 click 1 sleep 0.3");
    ASSERT_TRUE(choose({ "Edit", "Copy" }));
    ASSERT_TRUE(choose({ "Edit", "Duplicate" }));
    ASSERT_TRUE(choose({ "Edit", "Select", "All" }));
    runCommand("sleep 0.5");
    keep("two-events-selected.png");

    // A right click on an event opens its context menu; its "Audio" submenu offers Events to Part.
    runCommand("xdotool mousemove " + laneAt(20) + " sleep 0.3 click 3");
    const int menuLeft = left + laneLeft + 20;
    const int menuTop = top + (laneTop + laneBottom) / 2;
    EXPECT_TRUE(clickText("Audio", menuLeft, menuTop, -1, -1)) << "the event's menu opens";
    EXPECT_TRUE(peer::waitUntil([&] {
        int x = 0;
        int y = 0;
        return screenshot() && shot.find(peer::TextProbe("Events to Part"), x, y, menuLeft, menuTop);
    })) << "the event's menu offers what the Audio menu does";
    keep("event-context-menu.png");
    runCommand("xdotool key Escape sleep 0.3 key Escape sleep 0.3");

    EXPECT_FALSE(offers("Dissolve Part")) << "no part yet";
    ASSERT_TRUE(choose({ "Audio", "Events to Part" })) << "offered for two selected events";
    runCommand("sleep 0.5");
    keep("two-events-in-a-part.png");
    EXPECT_TRUE(offers("Dissolve Part")) << "the new part is selected";

    // The part is clicked first: the window takes the pointer again after the menus.
    runCommand("xdotool mousemove " + laneAt(20) + " sleep 0.3 click 1 sleep 1 click --repeat 2 --delay 80 1");
    int editorLeft = 0;
    int editorTop = 0;
    ASSERT_TRUE(peer::waitUntil([&] {
        return findActiveCaption(editorLeft, editorTop) && (editorLeft != left || editorTop != top);
    })) << "the part's editor comes to the front";
    runCommand("sleep 1");
    EXPECT_FALSE(offers("Find Selected in Pool")) << "nothing selected in the fresh editor";
    ASSERT_TRUE(choose({ "Edit", "Paste" })) << "the copied event is offered to the part";
    runCommand("sleep 0.5");
    keep("audio-part-pasted.png");
    EXPECT_TRUE(offers("Find Selected in Pool")) << "the pasted event is selected in the part";

    peer::click(left + 100, top + 5);
    runCommand("sleep 0.5");
    quit(program);
}
