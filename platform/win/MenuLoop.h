#pragma once

// The modal menu loop: while a bar's menus or a popup menu are open, the
// loop takes the mouse (captured) and the keys, opens and closes popup
// windows, moves the selection, scrolls popups taller than the screen, and
// ends when an entry is chosen or the menus are dismissed. The owner hears
// WM_ENTERMENULOOP, WM_MENUSELECT for every selection (a bar entry before its
// popup opens, so its states can be brought up to date), WM_EXITMENULOOP,
// and gets the chosen command as a posted WM_COMMAND. Input that dismissed
// the menus is eaten; everything else (paint, timers, posted messages) is
// dispatched as usual meanwhile.

#include "platform/win/Geometry.h"
#include "platform/win/Handle.h"
#include "platform/win/MenuLayout.h"
#include "platform/win/Message.h"
#include "platform/win/Types.h"

#include <cstdint>
#include <vector>

namespace win {

class WindowSystem;

class MenuLoop {
public:
    // Popups scroll by one entry this often while the mouse rests on an arrow.
    static constexpr std::uint32_t scrollPeriod { 50 };
    static constexpr std::uintptr_t scrollTimerId { 1 };

    // Tracks the bar of window from its entry start (-1: the first). With
    // openPopup its popup opens at once; byKeyboard selects the popup's first
    // entry too. Answers the chosen command, 0 for none.
    static std::uintptr_t trackBar(WindowSystem& system, WindowHandle window, int start, bool openPopup,
                                   bool byKeyboard);
    // Tracks the bar from a key: mnemonic 0 selects the first entry, a letter
    // opens the entry with that mnemonic (nothing happens without one).
    static std::uintptr_t trackBarKey(WindowSystem& system, WindowHandle window, char32_t mnemonic);
    // A popup menu at a screen point (TPM_* flags). Answers the chosen
    // command, 0 for none; without TPM_RETURNCMD it is also posted to the owner.
    static std::uintptr_t trackPopup(WindowSystem& system, MenuHandle menu, std::uint32_t flags, Point point,
                                     WindowHandle owner);
    static bool isRunning();
    // The menu the running loop tracks: the popup it was started on, or the bar; none
    // when no loop runs.
    static MenuHandle trackedMenu();
    // Dismisses the running loop's menus: it ends before it takes another
    // message. False when no loop runs.
    static bool endRunning();
    // The entry of a marked text's mnemonic (case ignored): the letter after
    // '&', 0 for none.
    static char32_t mnemonicOf(const std::string& text);
    // The procedure of the popup windows' class.
    static LResult windowProc(WindowHandle window, std::uint32_t message, WParam wParam, LParam lParam);

private:
    struct Level {
        MenuHandle menu;
        WindowHandle window;
        MenuLayout::Popup layout;
        int selected { -1 };
        int scroll { 0 };
        bool scrollable { false };
        Rect screenRect;
        int scrollDirection { 0 };
    };

    enum class Zone { none, bar, popup, scrollUp, scrollDown };
    struct Hit {
        Zone zone { Zone::none };
        int level { -1 };
        int index { -1 };
    };

    MenuLoop(WindowSystem& system, WindowHandle owner);
    MenuLoop(const MenuLoop&) = delete;
    MenuLoop& operator=(const MenuLoop&) = delete;
    ~MenuLoop();
    std::uintptr_t run();

    // Bar.
    void setBarHot(int index, bool pressed);
    void openBarPopup(bool selectFirst);
    std::vector<Rect> barItemsOnScreen() const;
    int barEntryCount() const;
    bool barEntryEnabled(int index) const;
    // Popups.
    bool openLevel(MenuHandle menu, const Rect& anchor, bool besideAnchor, bool selectFirst);
    void openPopupAt(MenuHandle menu, Point point, std::uint32_t flags);
    bool createLevelWindow(Level& level, Rect rect);
    void closeLevelsFrom(int depth);
    void select(int depth, int index, bool byMouse);
    void notifySelection(int depth, int index, bool byMouse);
    void openSubmenuOf(int depth, bool selectFirst);
    void moveSelection(int depth, int step);
    void scrollLevel(int depth, int pixels);
    void ensureVisible(int depth, int index);
    Rect entryOnScreen(const Level& level, int index) const;
    int entryCount(const Level& level) const;
    bool isSelectable(const Level& level, int index) const;
    void choose(int depth, int index);
    // Input.
    Hit hitTest(Point screen) const;
    void handleMouse(const Message& message);
    void handleKey(const Message& message);
    void handleMnemonic(char32_t character);
    void cancel();
    Rect workAreaAt(Point point) const;

    WindowSystem& system;
    WindowHandle owner;
    WindowHandle barWindow;
    MenuHandle barMenu;
    std::uint32_t popupFlags { 0 };
    bool popupOnly { false };
    std::vector<Level> levels;
    int barHot { -1 };
    bool buttonDown { false };
    bool done { false };
    bool chosen { false };
    std::uintptr_t result { 0 };
};

}  // namespace win
