// Edit > Repeat... in the real program on an X server of the test's own: a saved project with
// one short event of a sox tone is opened, the event is clicked and the Repeat Events dialog
// is asked for 300 copies. It makes at most 100 and says so: an alert tells the count is set
// to 100 and the dialog stays open; OK there repeats the event 100 times, which the saved
// project holds. Screenshots are kept beside the test.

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
#include "gui/geometry/URect.h"
#include "media/PPool.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

// The saved file's time before the program saves it again.
constexpr const char* repeatOldTime = "1577836800\n";
constexpr double repeatEventStart { 1.0 };
constexpr double repeatEventSeconds { 0.25 };

class RepeatEventsPeerTest : public peer::ProgramScreenTest {
protected:
    // A project with an audio track whose one event plays a sox tone; saved in this process
    // and dated in the past.
    bool makeProject() {
        {
            peer::HeadlessProgram program(projects);
            PArrangement* document = program->newProject(nullptr);
            MRoot* root = document ? document->getRoot() : nullptr;
            PPool* pool = root ? PPool::findForRoot(root) : nullptr;
            if (!pool) return fail("no pool");
            rate = root->getSampleRate();
            runCommand("sox -D -n -r " + std::to_string(static_cast<int>(rate)) + " -b 16 -c 1 '" + take +
                       "' synth 1 sine 440 vol 0.5 2>&1");
            PAudioClip* clip = peer::importAsItStands(pool, take);
            if (!clip) return fail("no clip");
            auto* track = new MAudioTrackFolder(root, PDeviceLink(), "Audio 01");
            static_cast<MListNode*>(root->getNode())->insertEvent(track);
            auto* event = new MAudioEvent(clip);
            event->setStart(repeatEventStart);
            event->setLength(repeatEventSeconds * rate);
            track->getAudioTrackEvent()->getNode()->insertEvent(event);
            FSharedHolder<FNPath> path(new FNPath(project.c_str(), FNPath::fileKind));
            if (!program->saveDocument(document, path.get())) return fail("not saved");
        }
        return runCommand("touch -d '2020-01-01 00:00:00' '" + project + "' && stat -c %Y '" + project + "'") ==
               repeatOldTime;
    }
    static bool fail(const char* why) {
        ADD_FAILURE() << why;
        return false;
    }
    // The events of the saved project's one track; -1 when it cannot be read.
    int savedEvents() {
        peer::HeadlessProgram program(projects);
        FSharedHolder<FNPath> path(new FNPath(project.c_str(), FNPath::fileKind));
        PArrangement* document = program->loadDocument(path.get(), false);
        MDataNode* tracks = document && document->getRoot() ? document->getRoot()->getNode() : nullptr;
        auto* track =
            tracks && tracks->getEventCount() == 1 ? dynamic_cast<MAudioTrackFolder*>(tracks->getEventAt(0)) : nullptr;
        MDataNode* events = track ? track->getAudioTrackEvent()->getNode() : nullptr;
        return events ? events->getEventCount() : -1;
    }
    // The event's red frame in the first lane, found on a new screenshot; false when none shows.
    bool findEvent(int left, int top, URect& frame) {
        if (!screenshot()) return false;
        frame = URect(shot.getWidth(), shot.getHeight(), -1, -1);
        for (int y = top + 110; y < top + 160; ++y)
            for (int x = left + 176; x < left + 876; ++x) {
                if (shot.pixel(x, y) != 0xFF0000) continue;
                frame.left = std::min(frame.left, x);
                frame.top = std::min(frame.top, y);
                frame.right = std::max(frame.right, x + 1);
                frame.bottom = std::max(frame.bottom, y + 1);
            }
        return frame.right > frame.left;
    }

    const std::string projects { temporary.file("Projects") };
    const std::string project { projects + "/Repeat.tpr" };
    const std::string take { temporary.file("tone.wav") };
    double rate { 44100.0 };
};

}  // namespace

TEST_F(RepeatEventsPeerTest, ACountOf300IsSetTo100AndSaidSoThen100CopiesAreMade) {
    ASSERT_TRUE(makeProject());
    peer::Program program;
    int left = 0;
    int top = 0;
    ASSERT_NO_FATAL_FAILURE(startOnProject(program, project, left, top));
    URect frame;
    ASSERT_TRUE(peer::waitUntil([&] { return findEvent(left, top, frame); })) << "the event's frame";
    peer::click((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    runCommand("sleep 0.5");
    ASSERT_TRUE(choose({ "Edit", "Repeat..." })) << contentsOf(errors);
    ASSERT_TRUE(peer::waitUntil([] { return windowDrawn("Repeat Events"); })) << contentsOf(errors);
    // The count box has the keys; Return takes the count typed and goes on to the next
    // control, and Return again is OK.
    runCommand("sleep 0.5; xdotool key ctrl+a sleep 0.3 type 300");
    runCommand("xdotool sleep 0.3 key Return sleep 0.5");
    std::uint32_t alert = 0;
    pressUntil("Return", [&] { return (alert = alertSaying("at most 100 copies")) != 0; });
    keep("repeat-limit-alert.png");
    ASSERT_NE(alert, 0U) << "no word of the count set to 100; " << contentsOf(errors);
    ASSERT_TRUE(pressUntil("Return", [&] { return windowGone(alert); }));
    // The dialog stays for the count set; OK repeats.
    ASSERT_TRUE(windowDrawn("Repeat Events")) << "the dialog closed with the alert";
    keep("repeat-after-alert.png");
    ASSERT_TRUE(pressUntil("Return", [] {
        peer::ProgramState state;
        if (!state.ask()) return false;
        for (const peer::ShownWindow& window : state.getWindows())
            if (window.title == "Repeat Events") return false;
        return true;
    }));
    runCommand("sleep 1");
    keep("repeat-done.png");
    // Saved (Ctrl+S again now and then: a key sent before the window has the focus is lost) and read back.
    peer::click(left + 60, top + 5);
    int presses = 0;
    const bool saved = peer::waitUntil([&] {
        if (presses++ % 50 == 0) runCommand("xdotool key ctrl+s");
        return runCommand("stat -c %Y '" + project + "'") != repeatOldTime;
    });
    EXPECT_EQ(program.quitByKeys(), 0);
    const std::string output = contentsOf(errors);
    EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    ASSERT_TRUE(saved) << output;
    const int events = savedEvents();
    EXPECT_EQ(events, 101) << "the event and its 100 copies";
    std::cout << "[ figure ] Repeat Events with Count 300: an alert said so; the track holds " << events << " events\n";
}
