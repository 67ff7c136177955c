#include "platform/win/tests/TestWindows.h"

#include "platform/win/EditControl.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "platform/win/ScrollBarControl.h"
#include "platform/win/Styles.h"

#include <string>

namespace win::test {

namespace {

// A borderless window at (100, 100) holding the control under test at (10, 10).
class ControlTest : public WindowSystemTest {
protected:
    void SetUp() override {
        WindowSystemTest::SetUp();
        top = createTop(Rect { 100, 100, 400, 400 }, WS_POPUP | WS_VISIBLE);
        dispatchAll();
    }

    WindowHandle makeControl(const char* className, std::uint32_t style, const Rect& rect, int id = 7) {
        const WindowHandle control = system->createWindow(0, className, "", WS_CHILD | WS_VISIBLE | style, rect.left,
                                                          rect.top, rect.width(), rect.height(), top, id);
        dispatchAll();
        clearReceived();
        return control;
    }

    // Requests (low word) and positions (high word) the top window heard, of one message.
    std::vector<std::pair<int, int>> requests(std::uint32_t message) const {
        std::vector<std::pair<int, int>> out;
        for (const Received& r : received({ message })) {
            if (r.window == top) out.emplace_back(loWord(r.wParam), hiWord(r.wParam));
        }
        return out;
    }

    WindowHandle top;
};

// ---- Scroll bar --------------------------------------------------------------------------

// A vertical bar 16 x 200 on the screen at (110, 110): arrows of 16, a
// track of 168, range 0..119 with a page of 20: a thumb of 28 and 100
// positions over 140 pixels of travel.
class ScrollBarTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        bar = makeControl(scrollBarClassName, SBS_VERT, Rect { 10, 10, 26, 210 });
        ScrollInfo info;
        info.mask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.max = 119;
        info.page = 20;
        system->sendMessage(bar, SBM_SETSCROLLINFO, 1, reinterpret_cast<LParam>(&info));
    }

    ScrollInfo infoOf() {
        ScrollInfo info;
        info.mask = SIF_ALL;
        system->sendMessage(bar, SBM_GETSCROLLINFO, 0, reinterpret_cast<LParam>(&info));
        return info;
    }

    void setPos(int pos) { system->sendMessage(bar, SBM_SETPOS, static_cast<WParam>(pos), 1); }

    WindowHandle bar;
};

TEST_F(ScrollBarTest, RangePageAndPositionAreKeptWithinTheRange) {
    setPos(500);
    const ScrollInfo info = infoOf();
    EXPECT_EQ(info.min, 0);
    EXPECT_EQ(info.max, 119);
    EXPECT_EQ(info.page, 20u);
    EXPECT_EQ(info.pos, 100);
    EXPECT_EQ(info.trackPos, 100);
    setPos(-3);
    EXPECT_EQ(system->sendMessage(bar, SBM_GETPOS, 0, 0), 0);
}

TEST_F(ScrollBarTest, ArrowsAndPageAreasRequestScrollsAndRepeatWhileHeld) {
    struct Case {
        Point point;
        ScrollRequest request;
    };
    setPos(50);  // the thumb from 16 + 70 = 86 to 114 in the bar, 196 to 224 on the screen
    const Case cases[] {
        { { 118, 115 }, SB_LINEUP },
        { { 118, 305 }, SB_LINEDOWN },
        { { 118, 150 }, SB_PAGEUP },
        { { 118, 260 }, SB_PAGEDOWN },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        clearReceived();
        backend->moveMouse(c.point);
        backend->pressButton(MouseButton::left);
        dispatchAll();
        backend->advance(ScrollBarControl::firstRepeatMs * ms);
        dispatchAll();
        backend->advance(ScrollBarControl::repeatMs * ms);
        dispatchAll();
        backend->releaseButton(MouseButton::left);
        dispatchAll();
        const std::vector<std::pair<int, int>> expected {
            { c.request, 0 }, { c.request, 0 }, { c.request, 0 }, { SB_ENDSCROLL, 0 }
        };
        EXPECT_EQ(requests(WM_VSCROLL), expected);
        for (const Received& r : received({ WM_VSCROLL })) EXPECT_EQ(WindowHandle::fromParam(r.lParam), bar);
    }
    EXPECT_EQ(infoOf().pos, 50) << "the bar leaves its position to the parent";
}

TEST_F(ScrollBarTest, AHeldArrowStopsRepeatingWhenTheMouseLeavesIt) {
    backend->moveMouse(Point { 118, 305 });
    backend->pressButton(MouseButton::left);
    dispatchAll();
    backend->moveMouse(Point { 200, 200 });
    dispatchAll();
    backend->advance(ScrollBarControl::firstRepeatMs * ms);
    dispatchAll();
    backend->releaseButton(MouseButton::left);
    dispatchAll();
    const std::vector<std::pair<int, int>> expected { { SB_LINEDOWN, 0 }, { SB_ENDSCROLL, 0 } };
    EXPECT_EQ(requests(WM_VSCROLL), expected);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenTellsTheFinalPosition) {
    backend->moveMouse(Point { 118, 136 });  // 10 pixels into the thumb at 126..154
    backend->pressButton(MouseButton::left);
    backend->moveMouse(Point { 118, 206 });  // 70 of 140 pixels: half of 100 positions
    dispatchAll();
    EXPECT_EQ(infoOf().trackPos, 50);
    EXPECT_EQ(infoOf().pos, 0);
    backend->moveMouse(Point { 118, 900 });  // beyond the end: the last position
    backend->releaseButton(MouseButton::left);
    dispatchAll();
    const std::vector<std::pair<int, int>> expected {
        { SB_THUMBTRACK, 50 }, { SB_THUMBTRACK, 100 }, { SB_THUMBPOSITION, 100 }, { SB_ENDSCROLL, 0 }
    };
    EXPECT_EQ(requests(WM_VSCROLL), expected);
}

TEST_F(ScrollBarTest, TheTrackPositionKeepsAllThirtyTwoBitsOfALargeRange) {
    ScrollInfo info;
    info.mask = SIF_RANGE | SIF_PAGE;
    info.max = 20'000'000 + 399;
    info.page = 400;
    system->sendMessage(bar, SBM_SETSCROLLINFO, 1, reinterpret_cast<LParam>(&info));
    backend->moveMouse(Point { 118, 127 });  // the thumb has the minimum length
    backend->pressButton(MouseButton::left);
    backend->moveMouse(Point { 118, 227 });
    dispatchAll();
    const int track = infoOf().trackPos;
    EXPECT_GT(track, 65535);
    EXPECT_EQ(requests(WM_VSCROLL).back().second, track & 0xFFFF) << "the message carries only the low 16 bits";
    backend->releaseButton(MouseButton::left);
    dispatchAll();
}

TEST_F(ScrollBarTest, ADisabledBarOrOneWithNothingToScrollRequestsNothing) {
    system->sendMessage(bar, SBM_ENABLE_ARROWS, ESB_DISABLE_BOTH, 0);
    backend->click(Point { 118, 305 });
    dispatchAll();
    EXPECT_TRUE(requests(WM_VSCROLL).empty());
    system->sendMessage(bar, SBM_ENABLE_ARROWS, ESB_ENABLE_BOTH, 0);
    ScrollInfo info;
    info.mask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
    info.max = 19;
    info.page = 20;
    system->sendMessage(bar, SBM_SETSCROLLINFO, 1, reinterpret_cast<LParam>(&info));
    backend->click(Point { 118, 305 });
    dispatchAll();
    EXPECT_TRUE(requests(WM_VSCROLL).empty());
}

TEST_F(ControlTest, AHorizontalBarReportsWithHorizontalScrollMessages) {
    const WindowHandle bar = makeControl(scrollBarClassName, SBS_HORZ, Rect { 10, 10, 210, 26 });
    system->sendMessage(bar, SBM_SETRANGE, 0, 10);
    backend->click(Point { 305, 118 });
    dispatchAll();
    const std::vector<std::pair<int, int>> expected { { SB_LINEDOWN, 0 }, { SB_ENDSCROLL, 0 } };
    EXPECT_EQ(requests(WM_HSCROLL), expected);
    EXPECT_TRUE(requests(WM_VSCROLL).empty());
}

TEST_F(ControlTest, DraggingASizeGripResizesTheWindowItSitsIn) {
    makeControl(scrollBarClassName, SBS_SIZEGRIP, Rect { 284, 284, 300, 300 });
    backend->moveMouse(Point { 390, 390 });
    backend->pressButton(MouseButton::left);
    backend->moveMouse(Point { 430, 420 });
    backend->releaseButton(MouseButton::left);
    dispatchAll();
    Rect rect;
    system->getWindowRect(top, rect);
    EXPECT_EQ(rect, (Rect { 100, 100, 440, 430 }));
    EXPECT_FALSE(system->getCapture());
}

// ---- Edit --------------------------------------------------------------------------------

class EditTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        edit = makeControl(editClassName, ES_AUTOHSCROLL, Rect { 10, 10, 210, 30 });
        system->setFocus(edit);
        dispatchAll();
        clearReceived();
    }

    std::string text() { return system->getWindowText(edit); }

    std::pair<int, int> selection() {
        int start = -1;
        int end = -1;
        system->sendMessage(edit, EM_GETSEL, reinterpret_cast<WParam>(&start), reinterpret_cast<LParam>(&end));
        return { start, end };
    }

    void type(const std::u32string& characters) {
        for (char32_t c : characters) {
            backend->pressKey(c < 0x80 ? static_cast<int>(std::toupper(static_cast<int>(c))) : 0, c);
            backend->releaseKey(c < 0x80 ? static_cast<int>(std::toupper(static_cast<int>(c))) : 0);
        }
        dispatchAll();
    }

    // The modifiers are held while the key's messages are handled.
    void press(int key, bool shift = false, bool control = false) {
        if (shift) backend->pressKey(VK_SHIFT);
        if (control) backend->pressKey(VK_CONTROL);
        dispatchAll();
        backend->pressKey(key);
        backend->releaseKey(key);
        dispatchAll();
        if (control) backend->releaseKey(VK_CONTROL);
        if (shift) backend->releaseKey(VK_SHIFT);
        dispatchAll();
    }

    int changes() const {
        int count = 0;
        for (const Received& r : received({ WM_COMMAND })) {
            if (hiWord(r.wParam) == EN_CHANGE && loWord(r.wParam) == 7) ++count;
        }
        return count;
    }

    WindowHandle edit;
};

TEST_F(EditTest, TypingInsertsAtTheCaretAndTellsTheParentOfEachChange) {
    type(U"abd");
    press(VK_LEFT);
    type(U"c");
    EXPECT_EQ(text(), "abcd");
    EXPECT_EQ(selection(), std::make_pair(3, 3));
    EXPECT_EQ(changes(), 4);
    type(U"\b");
    EXPECT_EQ(text(), "abd");
    press(VK_DELETE);
    EXPECT_EQ(text(), "ab");
}

TEST_F(EditTest, ShiftExtendsTheSelectionAndTypingReplacesIt) {
    type(U"hello world");
    press(VK_LEFT, false, true);  // to the start of "world"
    press(VK_HOME, true);
    EXPECT_EQ(selection(), std::make_pair(0, 6));
    type(U"big ");
    EXPECT_EQ(text(), "big world");
    press(VK_END);
    press(VK_LEFT, true);
    press(VK_LEFT, true);
    press(VK_LEFT);
    EXPECT_EQ(selection(), std::make_pair(7, 7)) << "Left without Shift goes to the selection's start";
}

TEST_F(EditTest, CharactersOfSeveralBytesMoveAndDeleteWhole) {
    type(U"a\u00e9\u20acb");
    EXPECT_EQ(text(), "a\xc3\xa9\xe2\x82\xac"
                      "b");
    press(VK_LEFT);
    press(VK_LEFT);
    EXPECT_EQ(selection(), std::make_pair(3, 3));
    type(U"\b");
    EXPECT_EQ(text(), "a\xe2\x82\xac"
                      "b");
}

TEST_F(EditTest, TheClipboardCutsCopiesAndPastesTheSelection) {
    type(U"copy me");
    press('A', false, true);
    press('C', false, true);
    EXPECT_EQ(backend->getClipboard(), "copy me");
    press(VK_END);
    type(U" ");
    press('V', false, true);
    EXPECT_EQ(text(), "copy me copy me");
    system->sendMessage(edit, EM_SETSEL, 0, 5);
    press('X', false, true);
    EXPECT_EQ(text(), "me copy me");
    EXPECT_EQ(backend->getClipboard(), "copy ");
}

TEST_F(EditTest, TheLimitCutsTypedAndPastedTextAndReadOnlyRefusesEdits) {
    system->sendMessage(edit, EM_LIMITTEXT, 4, 0);
    type(U"abcdef");
    EXPECT_EQ(text(), "abcd");
    int full = 0;
    for (const Received& r : received({ WM_COMMAND })) full += hiWord(r.wParam) == EN_MAXTEXT;
    EXPECT_EQ(full, 2);
    system->setWindowLongPtr(edit, -16, WS_CHILD | WS_VISIBLE | ES_READONLY);
    type(U"\b");
    EXPECT_EQ(text(), "abcd");
}

TEST_F(EditTest, SettingTextAndSelectionByMessage) {
    system->setWindowText(edit, "preset");
    EXPECT_EQ(text(), "preset");
    EXPECT_EQ(selection(), std::make_pair(0, 0));
    system->sendMessage(edit, EM_SETSEL, 2, static_cast<LParam>(-1));
    EXPECT_EQ(selection(), std::make_pair(2, 6));
    system->sendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LParam>("ssed"));
    EXPECT_EQ(text(), "prssed");
    system->sendMessage(edit, EM_SETSEL, static_cast<WParam>(-1), 0);
    EXPECT_EQ(selection(), std::make_pair(6, 6));
}

TEST_F(EditTest, AClickPlacesTheCaretAndFocusesTheField) {
    system->setWindowText(edit, "some text");
    system->setFocus(top);
    dispatchAll();
    clearReceived();
    backend->click(Point { 300, 120 });  // right of the text
    dispatchAll();
    EXPECT_EQ(system->getFocus(), edit);
    EXPECT_EQ(selection(), std::make_pair(9, 9));
    std::vector<int> notifications;
    for (const Received& r : received({ WM_COMMAND })) notifications.push_back(static_cast<int>(hiWord(r.wParam)));
    EXPECT_EQ(notifications, std::vector<int> { EN_SETFOCUS });
    backend->click(Point { 111, 120 });  // the left margin
    dispatchAll();
    EXPECT_EQ(selection(), std::make_pair(0, 0));
}

TEST_F(EditTest, AFieldWithoutAutomaticScrollingRefusesTextWiderThanItself) {
    const WindowHandle narrow = makeControl(editClassName, ES_LEFT, Rect { 10, 40, 40, 60 }, 8);
    system->setFocus(narrow);
    type(U"wwwwwwwwwwwwwwwwwwww");
    const std::string typed = system->getWindowText(narrow);
    EXPECT_FALSE(typed.empty());
    EXPECT_LT(typed.size(), 20u);
}

}  // namespace

}  // namespace win::test
