// The real program's key editor on an X server of the test's own: a saved project
// with a MIDI part of three notes is opened, Ctrl+A and Return open the part's
// editor, Right selects the first note, a typed Shift+Right takes the second into
// the selection and Up transposes both a semitone. The third note dragged up to G
// shows at its target row while the mouse button is still held. What the saved
// project holds afterwards tells which notes moved. The erase and mute tools are
// pressed on notes of the same project. Screenshots are kept beside the test.

#include "app/tests/HeadlessProgram.h"
#include "app/tests/ProgramScreenTest.h"
#include "application/PApplication.h"
#include "collect/FSharedHolder.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/editors/PMidiEditor.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class KeyEditorKeysPeerTest : public peer::ProgramScreenTest {
protected:
    // The saved file's time before the program saves it again.
    static constexpr const char* savedBefore { "1577836800\n" };
    static constexpr int firstPitch { 60 };
    // The third note is dragged this far up: from E over F and F sharp to G. E and F
    // share no black key, so their rows lie twice as far apart as the others.
    static constexpr int dragPixels { 20 };
    static constexpr int draggedPitch { 67 };

    bool makeProject() {
        {
            peer::HeadlessProgram program(projects);
            PArrangement* document = program->newProject(nullptr);
            if (!document) return false;
            MRoot* root = document->getRoot();
            auto* keys = new MMidiTrackEvent("Keys", new MMidiTrack);
            keys->setLength(root->getLength());
            static_cast<MListNode*>(root->getNode())->insertEvent(keys);
            auto* part = new MMidiPartEvent("Riff", TTimeDomain());
            part->setStart(0.0);
            part->setLength(8.0);
            static_cast<MListNode*>(keys->getNode())->insertEvent(part);
            for (int index = 0; index < 3; ++index) {
                auto* note = new MMidiNote();
                note->setStart(0.5 + index);
                note->setLength(0.5);
                note->setData1(static_cast<std::uint8_t>(firstPitch + 2 * index));
                note->setData2(100);
                static_cast<MListNode*>(part->getNode())->insertEvent(note);
            }
            FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
            if (!program->saveDocument(document, path.get())) return false;
        }
        return runCommand("touch -d '2020-01-01 00:00:00' '" + file + "' && stat -c %Y '" + file + "'") == savedBefore;
    }
    struct SavedNote {
        int pitch;
        bool muted;
    };
    // The saved notes in time order; none when the project does not read back.
    std::vector<SavedNote> savedNotes() {
        std::vector<SavedNote> saved;
        peer::HeadlessProgram program(projects);
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        PArrangement* document = program->loadDocument(path.get(), false);
        if (!document) return saved;
        auto* tracks = static_cast<MListNode*>(document->getRoot()->getNode());
        MEvent* keys = tracks->getEventCount() > 0 ? tracks->getEventAt(0) : nullptr;
        auto* parts = keys ? dynamic_cast<MListNode*>(keys->getNode()) : nullptr;
        if (!parts || parts->getEventCount() != 1) return saved;
        auto* notes = dynamic_cast<MListNode*>(parts->getEventAt(0)->getNode());
        if (!notes) return saved;
        for (int index = 0; index < notes->getEventCount(); ++index)
            if (auto* note = dynamic_cast<MMidiNote*>(notes->getEventAt(index)))
                saved.push_back({ note->getData1(), note->isMuted() });
        return saved;
    }
    std::vector<int> savedPitches() {
        std::vector<int> pitches;
        for (const SavedNote& note : savedNotes()) pitches.push_back(note.pitch);
        return pitches;
    }
    std::vector<bool> savedMutes() {
        std::vector<bool> mutes;
        for (const SavedNote& note : savedNotes()) mutes.push_back(note.muted);
        return mutes;
    }
    bool saveAndQuit(peer::Program& program) {
        int presses = 0;
        const bool saved = peer::waitUntil([&] {
            if (presses++ % 50 == 0) runCommand("xdotool key ctrl+s");
            return runCommand("stat -c %Y '" + file + "'") != savedBefore;
        });
        const int status = program.quitByKeys();
        const std::string output = contentsOf(errors);
        EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
        return saved && status == 0;
    }

    // The row the third note is dragged to, over the note's columns, as text to compare.
    std::string targetRow(int left, int top) const {
        std::string pixels;
        for (int x = left + thirdNoteX - 20; x <= left + thirdNoteX + 20; ++x) {
            for (int y = top + thirdNoteY - dragPixels - 2; y <= top + thirdNoteY - dragPixels + 2; ++y)
                pixels += std::to_string(shot.pixel(x, y)) + ",";
            pixels += ";";
        }
        return pixels;
    }
    // How many columns of two target rows differ.
    static int changedColumns(const std::string& before, const std::string& now) {
        int changed = 0;
        std::size_t at = 0;
        std::size_t from = 0;
        while (at < before.size() && from < now.size()) {
            const std::size_t end = before.find(';', at);
            const std::size_t nowEnd = now.find(';', from);
            if (end == std::string::npos || nowEnd == std::string::npos) break;
            changed += before.compare(at, end - at, now, from, nowEnd - from) != 0 ? 1 : 0;
            at = end + 1;
            from = nowEnd + 1;
        }
        return changed;
    }

    // From the key editor's caption's top-left corner: the middle of the third note
    // (pitch 64 from 2.5 s to 3 s) once the editor opens, right of the keyboard's column;
    // the note display fits the part's time into the room the column leaves it.
    static constexpr int thirdNoteX { PMidiEditor::columnWidth + 265 };
    static constexpr int thirdNoteY { 204 };

    const std::string projects { temporary.file("Projects") };
    const std::string file { projects + "/Keys.tpr" };
};

}  // namespace

TEST_F(KeyEditorKeysPeerTest, ShiftRightExtendsTheSelectionUpTransposesAndADraggedNoteShowsAtItsTargetRow) {
    ASSERT_TRUE(makeProject());
    peer::Program program;
    ASSERT_TRUE(program.start({ file }, errors));
    int projectLeft = 0;
    int projectTop = 0;
    ASSERT_TRUE(peer::waitUntil([&] {
        return findActiveCaption(projectLeft, projectTop) && projectTop > 2 * menuBarHeight();
    })) << contentsOf(errors);
    int left = 0;
    int top = 0;
    ASSERT_TRUE(pressUntil("ctrl+a sleep 0.5 key Return", [&] {
        return findActiveCaption(left, top) && (left != projectLeft || top != projectTop);
    })) << "the key editor opens";
    runCommand("xdotool sleep 1");
    keep("key-editor-opened.png");
    runCommand("xdotool key Right sleep 0.5");
    keep("key-editor-first.png");
    runCommand("xdotool key shift+Right sleep 0.5");
    keep("key-editor-extended.png");
    runCommand("xdotool key Up sleep 0.5");
    keep("key-editor-transposed.png");
    // The third note, a semitone above the second now, is grabbed in its middle and
    // taken to G; its target row is compared while the button is held.
    ASSERT_TRUE(screenshot());
    const std::string before = targetRow(left, top);
    const int grabX = left + thirdNoteX;
    const int grabY = top + thirdNoteY;
    runCommand("xdotool mousemove " + std::to_string(grabX) + " " + std::to_string(grabY) + " sleep 0.3 mousedown 1");
    for (int step = 1; step <= 4; ++step)
        runCommand("xdotool mousemove " + std::to_string(grabX) + " " + std::to_string(grabY - step * dragPixels / 4) +
                   " sleep 0.1");
    const bool shown =
        peer::waitUntil([&] { return screenshot() && changedColumns(before, targetRow(left, top)) > 30; });
    keep("key-editor-mid-drag.png");
    runCommand("xdotool mouseup 1 sleep 0.5");
    EXPECT_TRUE(shown) << "mid-drag: the note drawn at its target row";
    // Saving goes to the project window.
    peer::click(projectLeft + 100, projectTop + 5);
    ASSERT_TRUE(saveAndQuit(program));
    EXPECT_EQ(savedPitches(), std::vector<int>({ firstPitch + 1, firstPitch + 3, draggedPitch }))
        << "the first two transposed together, the third dragged";
}

// The key editor's erase tool (key 3) deletes the note it is pressed on and its mute
// tool (key 6) mutes one: the second note is erased, the third muted, the first left.
TEST_F(KeyEditorKeysPeerTest, TheEraseToolDeletesANoteAndTheMuteToolMutesOne) {
    ASSERT_TRUE(makeProject());
    peer::Program program;
    ASSERT_TRUE(program.start({ file }, errors));
    int projectLeft = 0;
    int projectTop = 0;
    ASSERT_TRUE(peer::waitUntil([&] {
        return findActiveCaption(projectLeft, projectTop) && projectTop > 2 * menuBarHeight();
    })) << contentsOf(errors);
    int left = 0;
    int top = 0;
    ASSERT_TRUE(pressUntil("ctrl+a sleep 0.5 key Return", [&] {
        return findActiveCaption(left, top) && (left != projectLeft || top != projectTop);
    })) << "the key editor opens";
    runCommand("xdotool sleep 1");
    // The third note's width is half a second; the second lies a second earlier and,
    // D below E, two rows of 5 pixels lower.
    ASSERT_TRUE(screenshot());
    const int thirdX = left + thirdNoteX;
    const int thirdY = top + thirdNoteY;
    const std::uint32_t noteColour = shot.pixel(thirdX, thirdY);
    int noteLeft = thirdX;
    int noteRight = thirdX;
    while (noteLeft > thirdX - 200 && shot.pixel(noteLeft - 1, thirdY) == noteColour) --noteLeft;
    while (noteRight < thirdX + 200 && shot.pixel(noteRight + 1, thirdY) == noteColour) ++noteRight;
    const int secondsWidth = 2 * (noteRight - noteLeft + 1);
    ASSERT_GT(secondsWidth, 8) << "the third note is drawn where the editor opens";
    const int secondX = thirdX - secondsWidth;
    const int secondY = thirdY + 10;
    runCommand("xdotool key 3 sleep 0.3 mousemove " + std::to_string(secondX) + " " + std::to_string(secondY) +
               " sleep 0.3 click 1 sleep 0.5");
    keep("key-editor-erased.png");
    runCommand("xdotool key 6 sleep 0.3 mousemove " + std::to_string(thirdX) + " " + std::to_string(thirdY) +
               " sleep 0.3 click 1 sleep 0.5 key 1 sleep 0.3");
    keep("key-editor-muted.png");
    peer::click(projectLeft + 100, projectTop + 5);
    ASSERT_TRUE(saveAndQuit(program));
    EXPECT_EQ(savedPitches(), std::vector<int>({ firstPitch, firstPitch + 4 })) << "the second note erased";
    EXPECT_EQ(savedMutes(), std::vector<bool>({ false, true })) << "the third note muted";
}
