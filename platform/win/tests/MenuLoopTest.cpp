// Menus of the window system: the bar in a frame's strip and popups, driven
// by scripted mouse and keys through the modal menu loop.

#include "platform/win/tests/TestWindows.h"

#include "platform/win/Commands.h"
#include "platform/win/Keys.h"
#include "platform/win/MenuFlags.h"
#include "platform/win/MenuLayout.h"
#include "platform/win/MenuLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Styles.h"

namespace win::test {

namespace {

// The frame's client area starts below its bar: the host draws the caption.
constexpr Rect frameRect { 100, 100, 700, 500 };

class MenuLoopTest : public WindowSystemTest {
protected:
    void SetUp() override {
        WindowSystemTest::SetUp();
        MenuTable& menus = system->getMenus();
        bar = menus.createMenu(false);
        file = menus.createMenu(true);
        menus.appendMenu(file, MF_STRING, 101, "&Save\tCtrl+S");
        menus.appendMenu(file, MF_STRING, 102, "S&ave As...");
        menus.appendMenu(file, MF_SEPARATOR, 0, "");
        menus.appendMenu(file, MF_STRING | MF_GRAYED, 103, "&Revert");
        menus.appendMenu(file, MF_STRING, 104, "S&elect All");
        edit = menus.createMenu(true);
        menus.appendMenu(edit, MF_STRING, 201, "&Undo");
        menus.appendMenu(edit, MF_STRING, 202, "&Cut");
        menus.appendMenu(edit, MF_STRING, 203, "C&opy");
        menus.appendMenu(bar, MF_POPUP, file.id, "&File");
        menus.appendMenu(bar, MF_POPUP, edit.id, "&Edit");
        frame = createTop(frameRect, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        ASSERT_TRUE(system->setMenu(frame, bar));
        dispatchAll();
        clearReceived();
    }

    // The screen point at the middle of an entry of the open popup of the bar's first entry.
    Point fileEntry(int index) const {
        const MenuLayout::Popup layout = MenuLayout::layoutPopup(*system->getMenus().find(file));
        const Rect item = layout.items[static_cast<std::size_t>(index)];
        const Point below = popupOrigin();
        return Point { below.x + item.left + 10, below.y + (item.top + item.bottom) / 2 };
    }

    Point popupOrigin() const { return Point { frameRect.left, frameRect.top + MenuLayout::itemHeight() }; }
    Point fileTitle() const { return Point { frameRect.left + 10, frameRect.top + 8 }; }
    Point editTitle() const {
        const std::vector<Rect> items = MenuLayout::layoutBar(*system->getMenus().find(bar), MenuLayout::itemHeight());
        return Point { frameRect.left + items[1].left + 5, frameRect.top + 8 };
    }

    std::vector<std::uintptr_t> commands() const {
        std::vector<std::uintptr_t> ids;
        for (const Received& r : received({ WM_COMMAND })) ids.push_back(loWord(r.wParam));
        return ids;
    }

    // Alt pressed with a letter (and released), as a user opens a menu by its
    // mnemonic. Events due at the same time keep their order.
    void altLetter(int virtualKey, char32_t character, std::int64_t delay) {
        backend->pressKey(VK_MENU, 0, false, delay);
        backend->pressKey(virtualKey, character, false, delay);
        backend->releaseKey(virtualKey, false, delay);
        backend->releaseKey(VK_MENU, false, delay);
    }

    void typeKey(int virtualKey, char32_t character, std::int64_t delay) {
        backend->pressKey(virtualKey, character, false, delay);
        backend->releaseKey(virtualKey, false, delay);
    }

    // Handles the scripted input: input that starts a menu loop is due now,
    // and the loop waits for the rest.
    void play() { dispatchAll(); }

    int menuWindowCount() const {
        int count = 0;
        for (WindowHandle top : system->getTopLevelWindows()) count += system->getClassName(top) == "#32768" ? 1 : 0;
        return count;
    }

    MenuHandle bar;
    MenuHandle file;
    MenuHandle edit;
    WindowHandle frame;
};

}  // namespace

TEST_F(MenuLoopTest, ClickingTheBarAndAnEntryPostsItsCommandAfterTheLoopEnds) {
    // While the menu is open a timer looks at the popup: its entries are drawn at once.
    int darkPixels = -1;
    system->setTimer(frame, 9, 30);
    answer([&](WindowHandle window, std::uint32_t message, WParam wParam, LParam) -> std::optional<LResult> {
        if (window != frame || message != WM_TIMER || wParam != 9 || darkPixels >= 0) return std::nullopt;
        for (WindowHandle top : system->getTopLevelWindows()) {
            if (system->getClassName(top) != "#32768") continue;
            const SurfaceBuffer pixels = backend->getSurfaceBuffer(system->getWindowSurface(top));
            darkPixels = 0;
            for (int y = 0; y < pixels.height; ++y) {
                for (int x = 0; x < pixels.width; ++x) darkPixels += (pixels.pixelAt(x, y) & 0xFF) < 0x40 ? 1 : 0;
            }
        }
        return std::nullopt;
    });
    backend->click(fileTitle());
    backend->click(fileEntry(1), MouseButton::left, 100 * ms);
    dispatchAll();
    system->killTimer(frame, 9);
    EXPECT_GT(darkPixels, 100) << "the entries' texts";
    EXPECT_EQ(commands(), std::vector<std::uintptr_t>({ 102 }));
    EXPECT_EQ(menuWindowCount(), 0) << "the popup is gone";
    // The owner hears the loop start, the bar entry selected (by position,
    // as a popup) before any popup entry, the close, and then the command.
    const std::vector<Received> heard = received({ WM_ENTERMENULOOP, WM_MENUSELECT, WM_EXITMENULOOP, WM_COMMAND });
    ASSERT_GE(heard.size(), 5u);
    EXPECT_EQ(heard.front().message, WM_ENTERMENULOOP);
    EXPECT_EQ(heard[1].message, WM_MENUSELECT);
    EXPECT_EQ(heard[1].lParam, static_cast<LParam>(bar.id));
    EXPECT_EQ(loWord(heard[1].wParam), 0u);
    EXPECT_TRUE(hiWord(heard[1].wParam) & MF_POPUP);
    EXPECT_EQ(heard[heard.size() - 2].message, WM_EXITMENULOOP);
    EXPECT_EQ(heard.back().message, WM_COMMAND);
}

TEST_F(MenuLoopTest, MovingOverTheBarWithAMenuOpenSwitchesMenus) {
    backend->click(fileTitle());
    backend->moveMouse(editTitle(), 50 * ms);
    backend->moveMouse(Point { editTitle().x, fileEntry(1).y }, 100 * ms);
    backend->click(Point { editTitle().x, fileEntry(1).y }, MouseButton::left, 150 * ms);
    dispatchAll();
    EXPECT_EQ(commands(), std::vector<std::uintptr_t>({ 202 })) << "the Edit menu's second entry";
}

TEST_F(MenuLoopTest, MnemonicsOpenTheBarAndChooseEntriesWhateverTheCase) {
    altLetter('F', 'f', 0);
    typeKey('A', 'a', 50 * ms);
    play();
    EXPECT_EQ(commands(), std::vector<std::uintptr_t>({ 102 }));

    clearReceived();
    altLetter('E', 'e', 0);
    typeKey('O', 'O', 50 * ms);
    play();
    EXPECT_EQ(commands(), std::vector<std::uintptr_t>({ 203 })) << "C&opy by an upper-case O";
}

TEST_F(MenuLoopTest, TheKeyboardWalksTheMenusAndEscapeBacksOutALevelAtATime) {
    // Alt alone selects the bar; Down opens the File menu at its first entry,
    // Down skips the separator, Right goes to the Edit menu and Return chooses.
    typeKey(VK_MENU, 0, 0);
    typeKey(VK_DOWN, 0, 20 * ms);
    typeKey(VK_RIGHT, 0, 40 * ms);
    typeKey(VK_DOWN, 0, 60 * ms);
    typeKey(VK_RETURN, '\r', 80 * ms);
    play();
    EXPECT_EQ(commands(), std::vector<std::uintptr_t>({ 202 }));

    // Between the two Escapes the loop still runs, with no popup open.
    clearReceived();
    const std::int64_t second = backend->now();
    int popupsBetween = -1;
    bool runningBetween = false;
    system->setTimer(frame, 9, 30);
    answer([&](WindowHandle window, std::uint32_t message, WParam wParam, LParam) -> std::optional<LResult> {
        if (window == frame && message == WM_TIMER && wParam == 9 && popupsBetween < 0 &&
            backend->now() > second + 60 * ms) {
            popupsBetween = menuWindowCount();
            runningBetween = MenuLoop::isRunning();
        }
        return std::nullopt;
    });
    altLetter('F', 'f', 0);
    typeKey(VK_ESCAPE, 27, 50 * ms);
    typeKey(VK_ESCAPE, 27, 100 * ms);
    play();
    system->killTimer(frame, 9);
    EXPECT_EQ(popupsBetween, 0);
    EXPECT_TRUE(runningBetween);
    EXPECT_EQ(received({ WM_EXITMENULOOP }).size(), 1u);
    EXPECT_TRUE(commands().empty());
}

TEST_F(MenuLoopTest, ALetterSharedByEntriesMovesBetweenThemWithoutChoosing) {
    // Save and Settings share S. Opened by its mnemonic the menu selects its
    // first entry, Save: S goes on to Settings, and again back to Save.
    system->getMenus().appendMenu(file, MF_STRING, 105, "&Settings");
    altLetter('F', 'f', 0);
    typeKey('S', 's', 50 * ms);
    typeKey(VK_RETURN, '\r', 70 * ms);
    play();
    EXPECT_EQ(commands(), std::vector<std::uintptr_t>({ 105 }));
    clearReceived();
    altLetter('F', 'f', 0);
    typeKey('S', 's', 50 * ms);
    typeKey('S', 's', 60 * ms);
    typeKey(VK_RETURN, '\r', 70 * ms);
    play();
    EXPECT_EQ(commands(), std::vector<std::uintptr_t>({ 101 }));
}

TEST_F(MenuLoopTest, AGreyedEntryIsNotChosen) {
    backend->click(fileTitle());
    backend->click(fileEntry(3), MouseButton::left, 50 * ms);
    typeKey(VK_ESCAPE, 27, 100 * ms);
    typeKey(VK_ESCAPE, 27, 110 * ms);
    play();
    EXPECT_TRUE(commands().empty());
}

TEST_F(MenuLoopTest, ADismissedPopupAnswersNothingAndLeavesNoClickBehind) {
    backend->click(Point { 20, 20 }, MouseButton::left, 50 * ms);
    backend->click(Point { 30, 30 }, MouseButton::right, 60 * ms);
    EXPECT_EQ(system->trackPopupMenu(edit, TPM_LEFTBUTTON | TPM_RETURNCMD, Point { 300, 300 }, frame), 0u);
    Message stray;
    EXPECT_FALSE(system->peekMessage(stray, WindowHandle {}, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_NOREMOVE))
        << "the dismissing press and its release are eaten";
    dispatchAll();
    EXPECT_TRUE(received({ WM_LBUTTONDOWN, WM_LBUTTONUP, WM_COMMAND }).empty());
    EXPECT_EQ(received({ WM_EXITMENULOOP }).size(), 1u);
}

TEST_F(MenuLoopTest, APopupAnswersTheChosenCommandOrPostsIt) {
    const Point at { 300, 300 };
    const MenuLayout::Popup layout = MenuLayout::layoutPopup(*system->getMenus().find(edit));
    const Point third { at.x + 20, at.y + (layout.items[2].top + layout.items[2].bottom) / 2 };
    backend->click(third, MouseButton::left, 50 * ms);
    EXPECT_EQ(system->trackPopupMenu(edit, TPM_RETURNCMD, at, frame), 203u);
    dispatchAll();
    EXPECT_TRUE(commands().empty()) << "a returned command is not posted";

    // The right button chooses only with TPM_RIGHTBUTTON; a release where the
    // menu opened, without moving, chooses nothing.
    backend->releaseButton(MouseButton::right, 10 * ms);
    backend->click(third, MouseButton::right, 50 * ms);
    backend->click(third, MouseButton::left, 80 * ms);
    EXPECT_EQ(system->trackPopupMenu(edit, TPM_RIGHTBUTTON, at, frame), 203u);
    dispatchAll();
    EXPECT_EQ(commands(), std::vector<std::uintptr_t>({ 203 }));
}

TEST_F(MenuLoopTest, APopupTallerThanTheScreenScrollsAndColumnsBreakWhereAsked) {
    MenuTable& menus = system->getMenus();
    const MenuHandle tall = menus.createMenu(true);
    for (int i = 1; i <= 100; ++i)
        menus.appendMenu(tall, MF_STRING, static_cast<std::uintptr_t>(i), "Entry " + std::to_string(i));
    // Up from no selection selects the last entry and scrolls it into view;
    // a click just above the lower arrow chooses it.
    const Rect work = system->getMonitors().front().workRect;
    typeKey(VK_UP, 0, 20 * ms);
    backend->click(Point { 320, work.bottom - MenuLayout::scrollArrowHeight - 3 }, MouseButton::left, 60 * ms);
    EXPECT_EQ(system->trackPopupMenu(tall, TPM_RETURNCMD, Point { 300, 100 }, frame), 100u);

    const MenuHandle broken = menus.createMenu(true);
    menus.appendMenu(broken, MF_STRING, 1, "One");
    menus.appendMenu(broken, MF_STRING | MF_MENUBARBREAK, 2, "Two");
    const MenuLayout::Popup layout = MenuLayout::layoutPopup(*menus.find(broken));
    ASSERT_EQ(layout.columns.size(), 2u);
    EXPECT_EQ(layout.items[0].top, layout.items[1].top);
    EXPECT_GT(layout.items[1].left, layout.items[0].right - 1);
}

TEST_F(MenuLoopTest, CommandsAreFoundInSubmenusAndEntriesChangeInPlace) {
    MenuTable& menus = system->getMenus();
    EXPECT_EQ(menus.enableMenuItem(bar, 103, MF_ENABLED), static_cast<int>(MF_GRAYED)) << "found inside File";
    EXPECT_EQ(menus.getMenuState(file, 3, MF_BYPOSITION) & MF_GRAYED, 0);
    EXPECT_EQ(menus.checkMenuItem(bar, file.id, MF_CHECKED), 0) << "a submenu's entry by its handle";
    EXPECT_TRUE(menus.setMenuItemText(bar, 101, MF_BYCOMMAND, "&Store"));
    EXPECT_EQ(menus.getMenuString(file, 0, MF_BYPOSITION), "&Store");
    EXPECT_TRUE(menus.removeMenu(bar, 1, MF_BYPOSITION));
    EXPECT_TRUE(menus.isMenu(edit)) << "removing keeps the submenu";
    EXPECT_TRUE(menus.deleteMenu(bar, 0, MF_BYPOSITION));
    EXPECT_FALSE(menus.isMenu(file)) << "deleting destroys it";
}

}  // namespace win::test
