// The piano keyboard and the keyboard column on the headless window system:
// key rectangles and hit tests in both orientations, held keys reported to the
// client, toggling, a drag across keys, key colours and labels, and the
// column's marks, Control-click selection and played keys.

#include "collect/FSharedHolder.h"
#include "midi/PMidiNoteValue.h"
#include "midi/editors/PKeyboardView.h"
#include "midi/editors/PMidiKeyTarget.h"
#include "midi/editors/PMidiScaleView.h"
#include "platform/win/Keys.h"
#include "program/texts/PStdString.h"
#include "testsupport/gui/ControlFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a keyboard's client hears: "+n" when n became held, "-n" when released.
class KeyJournal : public CmObject {
public:
    void update(CmObject* sender, FChangeMessage message) override {
        auto* keyboard = static_cast<PKeyboardView*>(sender);
        ASSERT_EQ(message, PKeyboardView::keyChanged);
        const int last = keyboard->getLastNote();
        if (last >= 0 && last != shown) {
            if (shown >= 0 && keyboard->isNoteHeld(shown) == false) entries.push_back("-" + std::to_string(shown));
            entries.push_back("+" + std::to_string(last));
        } else if (last < 0 && shown >= 0) {
            entries.push_back("-" + std::to_string(shown));
        }
        shown = last;
    }
    std::vector<std::string> entries;
    int shown { -1 };
};

// A note display that records what the column asks of it.
class RecordingKeyTarget : public PMidiKeyTarget {
public:
    bool selectNotesAtPitch(int pitch) override {
        selected.push_back(pitch);
        return true;
    }
    MMidiTrack* getPartTrack() const override { return nullptr; }
    std::vector<int> selected;
};

class KeyboardViewTest : public PressTest {
protected:
    void SetUp() override {
        PressTest::SetUp();
        PStdString::startUp();
    }
    TestWindow* window() {
        if (!shown) shown = openWindow(URect(50, 50, 650, 900));
        return shown;
    }
    // A keyboard whose client area is width x height.
    PKeyboardView* keyboard(int width, int height, std::uint16_t style) {
        auto* view = new PKeyboardView(URect(10, 10, 10 + width + 2, 10 + height + 2), style);
        window()->addSubview(view);
        pump();
        return view;
    }
    // Darker than light grey somewhere in the rectangle (window coordinates).
    bool hasDarkPixel(const UView* view, const URect& rect) {
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                UPoint point(x, y);
                view->localToWindow(point);
                if ((clientPixelAt(shown, point.x, point.y) & 0xFF) < 0x80) return true;
            }
        return false;
    }

    TestWindow* shown { nullptr };
};

}  // namespace

TEST_F(KeyboardViewTest, KeyRectanglesInBothOrientations) {
    PKeyboardView* vertical = keyboard(100, 750, 0);
    ASSERT_EQ(vertical->getHeight(), 750);
    PKeyboardView* horizontal = keyboard(300, 100, PKeyboardView::horizontalStyle);
    struct Case {
        PKeyboardView* view;
        int note;
        URect rect;
    };
    const Case cases[] {
        { vertical, 0, URect(61, 744, 100, 750) },  // white part of C0 at the bottom
        { vertical, 2, URect(61, 734, 100, 740) },  // D, one white key higher
        { vertical, 1, URect(0, 738, 60, 745) },  // C sharp leans towards C
        { horizontal, 0, URect(2, 61, 9, 100) },  // C at the left, below the black keys
        { horizontal, 1, URect(6, 0, 12, 60) },  // C sharp: 3/8 left and 1/8 right of the edge
        { horizontal, 3, URect(18, 0, 24, 60) },  // D sharp: 1/8 left and 3/8 right
        { horizontal, 8, URect(47, 0, 53, 60) },  // G sharp centred
    };
    for (const Case& c : cases) EXPECT_EQ(c.view->getKeyRect(c.note), c.rect) << "note " << c.note;
    EXPECT_EQ(vertical->getKeyRect(128), URect());
}

TEST_F(KeyboardViewTest, NotesAtPoints) {
    PKeyboardView* horizontal = keyboard(2000, 100, PKeyboardView::horizontalStyle);
    PKeyboardView* vertical = keyboard(100, 750, 0);
    struct Case {
        PKeyboardView* view;
        UPoint point;
        int note;
    };
    const Case cases[] {
        { horizontal, UPoint(13, 10), 2 },  // upper zone: twelve slices per octave
        { horizontal, UPoint(8, 10), 1 },      { horizontal, UPoint(8, 80), 0 },  // lower zone: white keys only
        { horizontal, UPoint(1995, 80), 127 },  // beyond the last key
        { horizontal, UPoint(75, 80), 12 },    { vertical, UPoint(80, 748), 0 },
        { vertical, UPoint(80, 398), 60 },     { vertical, UPoint(30, 742), 1 },
    };
    for (const Case& c : cases) EXPECT_EQ(c.view->noteAtPoint(c.point), c.note) << c.point.x << ", " << c.point.y;
}

TEST_F(KeyboardViewTest, ToggleStyleHoldsAndReleasesTheKeyUnderAPress) {
    PKeyboardView* view = keyboard(300, 100, PKeyboardView::horizontalStyle | PKeyboardView::toggleStyle);
    KeyJournal journal;
    view->setClient(&journal, 7);
    pressAndHold(view, UPoint(13, 10), 10);
    EXPECT_TRUE(view->isNoteHeld(2));
    EXPECT_EQ(view->getLastNote(), 2);
    pressAndHold(view, UPoint(73, 80), 10);
    EXPECT_TRUE(view->isNoteHeld(2)) << "a toggling press leaves the other keys";
    EXPECT_TRUE(view->isNoteHeld(12));
    pressAndHold(view, UPoint(73, 80), 10);
    EXPECT_FALSE(view->isNoteHeld(12));
    EXPECT_EQ(view->getLastNote(), -1);
    EXPECT_EQ(view->getClientTag(), 7);
    view->setClient(nullptr, 0);
}

TEST_F(KeyboardViewTest, ADragFromCToEReportsEveryKeyInTurn) {
    PKeyboardView* view = keyboard(300, 100, PKeyboardView::horizontalStyle);
    view->setNoteHeld(40, true);
    KeyJournal journal;
    journal.shown = 40;
    view->setClient(&journal, 0);
    const UPoint c = onScreen(view, UPoint(1, 10));
    backend->moveMouse({ c.x, c.y });
    backend->pressButton(win::MouseButton::left);
    for (int step = 1; step <= 24; ++step) backend->moveMouse({ c.x + step, c.y }, step * 20 * ms);
    backend->releaseButton(win::MouseButton::left, 600 * ms);
    pump();
    pump();
    const std::vector<std::string> expected { "-40", "+0", "-0", "+1", "-1", "+2", "-2", "+3", "-3", "+4", "-4" };
    EXPECT_EQ(journal.entries, expected);
    for (int note = 0; note < PKeyboardView::noteCount; ++note) EXPECT_FALSE(view->isNoteHeld(note)) << note;
    view->setClient(nullptr, 0);
}

TEST_F(KeyboardViewTest, ColoursAndOutOfRangeNotes) {
    PKeyboardView* view = keyboard(100, 750, 0);
    EXPECT_EQ(view->getKeyColor(0), 1);
    EXPECT_EQ(view->getKeyColor(1), 0);
    view->setKeyColor(200, 5);
    view->setKeyColor(-1, 5);
    for (int note = 0; note < PKeyboardView::noteCount; ++note)
        EXPECT_EQ(view->getKeyColor(note), PKeyboardView::isBlackKey(note) ? 0 : 1) << note;
    view->setNoteHeld(200, true);
    EXPECT_EQ(view->getLastNote(), -1);
    EXPECT_FALSE(view->isNoteHeld(200));
    view->setKeyColor(5, 18);
    view->setWhiteKeyColor(4);
    EXPECT_EQ(view->getKeyColor(5), 4) << "a new white colour resets every key";
    EXPECT_EQ(view->getKeyColor(6), 0);
}

TEST_F(KeyboardViewTest, HeldKeysAndLabelsOnScreen) {
    PKeyboardView* plain = keyboard(100, 750, 0);
    pump();
    const URect c3 = plain->getKeyRect(60);
    EXPECT_FALSE(hasDarkPixel(plain, URect(c3.left + 1, c3.top + 1, c3.right - 1, c3.bottom)));
    plain->setNoteHeld(62, true);
    pump();
    const URect d3 = plain->getKeyRect(62);
    UPoint inside(d3.left + 5, d3.top + 2);
    plain->localToWindow(inside);
    EXPECT_EQ(clientPixelAt(shown, inside.x, inside.y) & 0xFFFFFF, UColor(4).getRgb()) << "held keys take colour 4";
    window()->removeSubview(plain);
    plain->release();

    PKeyboardView* labelled = keyboard(100, 750, PKeyboardView::labelStyle);
    pump();
    EXPECT_TRUE(hasDarkPixel(labelled, URect(c3.left + 1, c3.top + 1, c3.right - 1, c3.bottom)));
    EXPECT_EQ(PKeyboardView::labelOf(60), CmText("C3"));
    EXPECT_EQ(PKeyboardView::labelOf(0), CmText("C-2"));
}

TEST_F(KeyboardViewTest, TheColumnMarksTheHoverKeyAndSelectsOnControlClick) {
    RecordingKeyTarget target;
    auto* column = new PMidiScaleView(URect(10, 10, 70, 410), 1.0, &target);
    window()->addSubview(column);
    pump();
    PKeyboardView* keys = column->getKeyboard();
    EXPECT_EQ(keys->getFrame().getHeight(), 750);
    EXPECT_EQ(keys->getKeySize(), 10.0);
    EXPECT_EQ(keys->getWhiteKeyColor(), 4);
    EXPECT_EQ(keys->getHeldKeyColor(), 9);

    FSharedHolder<PMidiNoteValue> hover(new PMidiNoteValue(0));
    hover->setEnabled(false);
    column->setHoverNoteValue(hover.get());
    hover->setValue(60);
    hover->setEnabled(true);
    pump();
    EXPECT_TRUE(keys->isNoteHeld(60)) << "the key of the row under the mouse is marked";
    hover->setValue(64);
    pump();
    EXPECT_FALSE(keys->isNoteHeld(60));
    EXPECT_TRUE(keys->isNoteHeld(64));
    hover->setEnabled(false);
    pump();
    EXPECT_FALSE(keys->isNoteHeld(64)) << "leaving the display removes the mark";
    EXPECT_EQ(column->getCurrentKey(), -1);

    FSharedHolder<PMidiNoteValue> polyKey(new PMidiNoteValue(60));
    column->setKeyValue(polyKey.get());
    keys->scrollRectIntoView(keys->getKeyRect(60));
    pump();
    const URect key = keys->getKeyRect(60);
    holdKey(win::VK_CONTROL, true);
    pressAndHold(keys, UPoint(key.left + 10, key.top + 2), 10);
    holdKey(win::VK_CONTROL, false);
    EXPECT_EQ(target.selected, std::vector<int> { 60 });
    pressAndHold(keys, UPoint(key.left + 10, key.top - 8), 10);
    EXPECT_EQ(target.selected, std::vector<int> { 60 }) << "without Control nothing is selected";
    EXPECT_EQ(polyKey->getValue(), 62) << "a clicked key also chooses the poly pressure key";
    EXPECT_FALSE(hover->isEnabled()) << "the release disables the hover note";
    column->setHoverNoteValue(nullptr);
}
