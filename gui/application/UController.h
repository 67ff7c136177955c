#pragma once

// The one object that owns the GUI thread's event handling: it runs the main
// message loop and nested modal loops, turns keyboard messages into key
// events and routes them, keeps the keyboard focus, the hovered view and the
// cursor, drives the 10 ms frame tick, and delivers deferred change
// notifications and queued messages after every message.

#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "gui/application/UCursorKeeper.h"
#include "gui/application/UFrameTimers.h"
#include "gui/application/UHandOvers.h"
#include "gui/application/UIdleTasks.h"
#include "gui/application/UProgramFolders.h"
#include "gui/geometry/UPoint.h"
#include "platform/win/Handle.h"
#include "platform/win/Message.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FNPath;
class UApplication;
class UCursor;
class UDesktop;
class UKeyCode;
class UMenuBar;
class URect;
class UTimer;
class UView;
class UWindow;
class UWindowPlane;

namespace win {
class InstanceChannel;
class WindowSystem;
}  // namespace win

class UController : public CmObject {
    TARVEX_CLASS(UController)

    // Framework messages of the loop, menus and objects.
    static constexpr std::int32_t idleTickMessage { 1000 };
    static constexpr std::int32_t timerMessage { 1001 };
    static constexpr std::int32_t menuChosenMessage { 1002 };
    static constexpr std::int32_t menuEnableMessage { 1003 };
    static constexpr std::int32_t commandLineMessage { 1004 };
    static constexpr const char* timerAttribute { "Timer" };
    static constexpr const char* menuItemAttribute { "MenuItem" };
    static constexpr const char* tagAttribute { "Tag" };
    static constexpr const char* commandLineAttribute { "CommandLine" };
    static constexpr const char* notificationMessage { "Notification" };
    static constexpr const char* textAttribute { "Text" };
    // The standard items the edit view is offered first: Undo (8) to Select None (15).
    static constexpr std::int32_t firstEditTag { 8 };
    static constexpr std::int32_t lastEditTag { 15 };

    // The frame timer: id 1, every 10 ms; an early tick waits 5 ms first.
    static constexpr std::uintptr_t frameTimerId { 1 };
    static constexpr std::uint32_t tickPeriod { 10 };
    // Once this many ticks in a row showed nothing new and no input came, the frame timer
    // rests at the longer period until something is shown or input comes again.
    static constexpr int quietTicksBeforeRest { 50 };
    static constexpr std::uint32_t restPeriod { 100 };
    static constexpr std::uint32_t earlyTickSleep { 5 };
    static constexpr int idleTaskGrowStep { 10 };
    // Frame window class: the application's name followed by this.
    static constexpr const char* frameClassSuffix { "FrameWindowClass" };
    // The frame placement record: five int32 (maximised, left, top, width,
    // height) in the binary value of the user's key of the application.
    static constexpr const char* registryKeyPrefix { "Software\\Velmorant\\" };
    static constexpr const char* framePlacementValue { "Framewindow" };
    static constexpr int framePlacementSize { 20 };
    // A stored frame must meet the screen shrunk by this much, else it goes to the origin.
    static constexpr int framePlacementMargin { 50 };
    // The MDI client's child id.
    static constexpr int mdiClientId { 1 };
    // Without MDI the program ends when the last window of this class closed.
    static constexpr const char* documentWindowClass { "UDocWindow" };

    // Modifier bits, of the controller's state and of key events.
    static constexpr int shiftBit { 1 };
    static constexpr int altBit { 2 };
    static constexpr int controlBit { 4 };
    static constexpr int metaBit { 8 };
    // Mouse button bits of getMouseButtons and the click button mask.
    static constexpr int leftButton { 1 };
    static constexpr int middleButton { 2 };
    static constexpr int rightButton { 4 };
    // Click states: a new press, then single or double once asked.
    static constexpr int clickNew { -1 };
    static constexpr int clickSingle { 1 };
    static constexpr int clickDouble { 2 };
    // Double clicks and drag starts: the press position plus or minus this.
    static constexpr int clickBox { 2 };
    // Languages of getLanguage.
    enum Language : int { languageOther, languageGerman, languageFrench, languageJapanese, languageSpanish };

    // Starts the window system: the frame window and the frame timer. With
    // noMdi non-zero document windows are top-level windows and the frame
    // stays hidden. A window system must exist.
    // The application's name names the frame window's class and is its caption.
    UController(int noMdi, const char* applicationName);
    UController(const UController&) = delete;
    UController& operator=(const UController&) = delete;
    ~UController() override;

    // The controller of the process; null when none exists.
    static UController* get();

    CmObject* clone() const override { return nullptr; }
    // "Notification": shows its "Text" (a CmString) in an alert; answered 1.
    int handleMessage(FMessage* message) override;

    // Life cycle and loop. run remembers the application, starts it and
    // runs the main loop until every window agreed to close after a quit.
    void run(UApplication* application);
    // What the main loop does between two messages: one document another start handed
    // over goes to the application, or, once the hand-overs stop coming, what they could
    // not open is said. Nothing while a modal loop, a menu, a modal capture or a modal
    // window is up: the hand-overs wait for it to end.
    void stepHandOvers();
    void setApplication(UApplication* newApplication) { application = newApplication; }
    // Ends the main loop once every window agreed to close; an open menu is dismissed.
    void quit();
    bool isQuitting() const { return quitRequested; }
    // One blocking iteration of every message loop; true while not quitting.
    bool processNextMessage();
    // Iterations while messages are waiting, then the notifications.
    void processPendingMessages();
    void setPendingMessagesSuppressed(bool on) { pendingMessagesSuppressed = on; }
    // One iteration if a message is waiting, else only the notifications.
    void processOneMessage();
    // A frame tick, then at most one waiting paint.
    void flushPaint();
    // One waiting message for the window or its children, else one waiting
    // key or mouse message (a modal window keeps the mouse to itself); posted
    // messages of other windows and queued notifications wait. False when
    // nothing was handled.
    bool processInputFor(UWindow* window);
    // What is delivered after every message: deferred notifications, queued
    // messages, menu bars waiting for an update.
    void deliverNotifications();

    // Keys and focus.
    bool routeKeyDown(const UKeyCode& key);
    // An Edit-menu command (tags 8 to 15) goes to the edit view as the
    // menu-chosen message; false when there is no edit view or no such item.
    bool sendEditCommand(int commandId);
    bool routeKeyUp(const UKeyCode& key);
    bool handleNavigationKey(const UKeyCode& key);
    bool moveFocus(bool forward, bool withinSuperview);
    void focusView(UView* view);
    void activateWindow(UWindow* window);
    UView* getFocusView() const { return focusedView; }
    // Null clears it and every reference to the old edit view.
    void setEditView(UView* view);
    UView* getEditView() const { return editView; }
    // The edit view of that window, or any with null, loses the focus and is forgotten.
    void releaseEditView(UWindow* window);

    // Windows.
    void addPopupWindow(UWindow* window);
    void addPanelWindow(UWindow* window);
    void addFullScreenWindow(UWindow* window);
    void addDocumentWindow(UWindow* window);
    void addDialogWindow(UWindow* window);
    void bringWindowToFront(UWindow* window);
    void windowClosed(UWindow* window);
    void setActiveDocumentWindow(UWindow* window, bool active);
    UWindow* getActiveDocumentWindow() const { return activeDocumentWindow; }
    bool isFrontWindow(const UWindow* window) const;
    // A nested loop until endModal; the dialog (if any) is in the modal plane meanwhile.
    void runModal(UWindow* dialog);
    void endModal(UWindow* window);
    bool isInModalLoop() const { return inModalLoop; }
    // Mouse input goes only to the window until endModalCapture.
    void beginModalCapture(UWindow* window);
    void endModalCapture(UWindow* window);
    UWindow* getModalCaptureWindow() const { return modalCaptureWindow; }
    // The bar of the frame window.
    void setMenuBar(UMenuBar* bar);
    UMenuBar* getMenuBar() const { return menuBar; }
    // The frame window's bar, and the bars of windows that have their own, each once.
    static std::vector<UMenuBar*> allMenuBars();
    // The bar refreshes its menus once, after the current message.
    void scheduleMenuUpdate(UMenuBar* bar);
    bool dispatchCommand(int commandId);

    // Mouse and cursor.
    void trackMouseHover(const UPoint& screenPoint);
    // Answers the old value.
    bool setMouseTracking(bool on);
    bool isMouseTracking() const { return mouseTracking; }
    // Takes over one reference of cursor.
    void setCursor(UCursor* cursor, UView* view);
    UCursor* getCursor() const { return cursors.getCursor(); }
    UView* getCursorView() const { return cursors.getView(); }
    // Shows the current cursor (or the arrow) again without storing anything.
    void reapplyCursor();
    void showBusyCursor(bool on);
    bool isBusyCursorShown() const { return cursors.isBusy(); }
    UPoint getMousePosition() const;
    UPoint getLastClickPosition() const { return lastClickPosition; }
    void setLastClickPosition(const UPoint& point) { lastClickPosition = point; }
    int getMouseButtons() const;
    int getClickButton() const { return clickButton; }
    void setClickButton(int mask) { clickButton = mask; }
    int getClickState() const { return clickState; }
    void setClickState(int value) { clickState = value; }
    // Asked while a press is handled: waits for a second press near it.
    bool isDoubleClick();
    // Asked after a press: whether the mouse leaves the press position with a
    // button held (and, with a drag delay, stays held long enough).
    bool waitForDragStart();
    int getDragDelay() const { return dragDelay; }
    void setDragDelay(int milliseconds) { dragDelay = milliseconds; }

    // Modifiers and time.
    int pollModifiers();
    int getModifiers() const { return modifiers; }
    void setModifierFlag(int bits, bool on) { modifiers = on ? (modifiers | bits) : (modifiers & ~bits); }
    std::uint32_t getEventTime() const;
    std::uint32_t getTickCount() const;
    // When the user last pressed a key or moved or used the mouse (0: not yet);
    // background work such as auto save waits for a pause after it.
    std::uint32_t getLastInputTime() const { return lastInputTime; }
    void noteUserInput(std::uint32_t time) { lastInputTime = time; }

    // Idle work.
    void onIdleTick();
    // Whether the frame timer rests at its longer period, the screen standing still.
    bool isFrameTickResting() const { return frameTickResting; }
    // Any thread.
    void addIdleTask(CmObject* receiver);
    void removeIdleTask(CmObject* receiver);
    void addTickView(UView* view);
    // The view is going: every reference to it is dropped.
    void forgetView(UView* view);
    // The window is going, destroyed or not: no plane or state keeps it.
    void forgetWindow(UWindow* window);
    // The focus view is no longer the focus view (its mark was scrolled away).
    void forgetFocus(UView* view);
    // Answers the old value.
    bool setTickSuspended(bool on);
    // Set while an alert runs; answers the old value.
    bool setAlertRunning(bool on);
    bool isAlertRunning() const { return alertRunning; }
    // While set, the idle tick does nothing; answers the old value.
    bool setIdleBusy(bool on);
    bool isIdleBusy() const { return idleBusy; }
    bool getTooltipsEnabled() const { return tooltipsEnabled; }
    void setTooltipsEnabled(bool on) { tooltipsEnabled = on; }

    // Application state.
    void setApplicationActive(bool active);
    void suspendFocus();
    void resumeFocus();
    bool isApplicationActive() const { return applicationActive; }
    UApplication* getApplication() const { return application; }
    UDesktop* getDesktop() const { return desktop; }
    win::WindowHandle getFrameWindow() const { return frameWindow; }
    const char* getApplicationName() const { return applicationName.getChars(); }
    // The running program's file, its text, and the folders the program keeps files in.
    const CmText& getProgramPathText() const { return folders.getProgramPathText(); }
    const FNPath* getProgramFile() const { return folders.getProgramFile(); }
    const FNPath* getApplicationFolder() const { return folders.getApplicationFolder(); }
    const FNPath* getSystemFolder() const { return folders.getSystemFolder(); }
    const FNPath* getTempFolder() const { return folders.getTempFolder(); }
    const FNPath* getUserDataFolder() const { return folders.getUserDataFolder(); }
    // Why the window system did not start (another instance took over: empty).
    const std::string& getStartError() const { return startError; }
    // Another instance runs and took this start's command line.
    bool isHandedOver() const { return handedOver; }
    // Why this instance runs without the single-instance channel; empty when it has it.
    const std::string& getChannelWarning() const { return channelWarning; }
    // The running instance a hand-over went to, as the channel describes it.
    const std::string& getHandedOverTo() const { return handedOverTo; }
    win::WindowHandle getMdiClientWindow() const { return mdiClient; }
    bool isNoMdi() const { return noMdi != 0; }
    int getLanguage() const { return language; }
    const win::Message& getCurrentMessage() const { return currentMessage; }
    bool isClosingAllWindows() const { return closingAllWindows; }
    // Whether windows may close while a modal loop runs (a preference of the editor framework).
    bool isCloseDuringModalAllowed() const { return closeDuringModalAllowed; }
    void setCloseDuringModalAllowed(bool on) { closeDuringModalAllowed = on; }

    // Timers firing on the frame window; FMessage 1001 goes to the receiver.
    UTimer* createTimer(CmObject* receiver, std::int32_t userValue, std::int32_t periodMs);
    void destroyTimer(UTimer* timer);
    void dispatchTimerMessage(UTimer* timer);

    // The frame window's procedure.
    static win::LResult frameWindowProc(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                        win::LParam lParam);

private:
    bool startWindowSystem();
    void shutdownWindowSystem();
    URect defaultFrameRect() const;
    // The stored frame rectangle (screen) and whether it was maximised; false without a record.
    bool readFramePlacement(URect& rect, bool& maximized) const;
    void writeFramePlacement() const;
    bool holdsHandOvers() const;
    // Tells the user, once the program is up, that it runs without the single-instance channel.
    void sayChannelWarning();
    // The frame window's messages, one handler each.
    win::LResult handleFrameMessage(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                    win::LParam lParam);
    win::LResult onFrameCreate(win::WindowHandle handle);
    win::LResult onFrameDestroy();
    win::LResult onFrameSize(win::WindowHandle handle);
    win::LResult onFrameClose();
    win::LResult onQueryEndSession();
    win::LResult onActivateApp(win::WindowHandle handle, win::WParam wParam);
    win::LResult onFrameMouseActivate();
    win::LResult onDisplayChange();
    win::LResult onFrameNcActivate(win::WParam wParam);
    win::LResult onFrameCommand(win::WParam wParam);
    win::LResult onTimer(win::WParam wParam);
    win::LResult onSysColorChange(win::WindowHandle handle);
    win::LResult onMenuSelect(win::WParam wParam, win::LParam lParam);
    win::LResult onSecondInstance();
    win::LResult onMenuLoop(bool entered);
    void routeMessage(win::Message& message);
    // Keys: false when the message still has to be dispatched.
    bool handleKeyMessage(const win::Message& message);
    bool isForeignKeyTarget(win::WindowHandle target) const;
    bool passesModalCapture(win::WindowHandle target) const;
    void dispatch(const win::Message& message);
    void handleLoopException(const char* description);
    // Tells the user where the crash log is.
    void showCrashNotice();
    void addToPlane(UWindow* window, int plane, bool hilite);
    bool isLastDocumentWindowGone(const UWindow* window, const UWindowPlane* plane) const;
    UView* offerMouseEntered(UView* view, const UPoint& screenPoint);
    // The tooltips learn where the mouse rests over the window (screen point),
    // when they are enabled and the window is active.
    void tellTooltips(UWindow* window, const UPoint& screenPoint);
    void hideTooltips();
    // Waits for input until the tick count reaches deadline; false when it passed.
    bool waitForInput(std::uint32_t deadline);
    // After a tick of the frame timer: the timer rests once the screen stood still long enough.
    void paceFrameTick();
    // Input came: a resting frame timer ticks at its full rate again.
    void noteInput(const win::Message& message);
    void setFrameTickResting(bool on);
    static void wakeForMessages(void* context);
    // A file search lets the loop run between folders.
    static void stepForFileSearch();

    bool quitRequested { false };
    bool inModalLoop { false };
    bool applicationActive { true };
    bool mouseTracking { false };
    bool inFrameTick { false };
    bool alertRunning { false };
    bool idleBusy { false };
    int modifiers { 0 };
    int noMdi { 0 };
    UMenuBar* menuBar { nullptr };
    UView* focusedView { nullptr };
    UView* savedFocusView { nullptr };
    UApplication* application { nullptr };
    UView* editView { nullptr };
    UWindow* modalCaptureWindow { nullptr };
    CmLinkedList tickViews;
    UIdleTasks idleTasks { idleTaskGrowStep };
    UPoint lastMousePosition;
    UView* hoveredView { nullptr };
    CmLinkedList menuBarsToUpdate;
    UWindow* activeDocumentWindow { nullptr };
    int language { languageOther };
    win::WindowHandle mdiClient;
    win::WindowHandle frameWindow;

    win::WindowSystem* system { nullptr };
    // Made with the window system, so after it.
    UCursorKeeper cursors;
    UFrameTimers timers;
    UDesktop* desktop { nullptr };
    CmText applicationName;
    CmText frameClassName;
    win::Message currentMessage;
    std::uint32_t lastMessageTime { 0 };
    bool inMenuLoop { false };
    bool frameDisabledByModal { false };
    bool closingAllWindows { false };
    bool closeDuringModalAllowed { false };
    std::uint32_t nextTickTime { 0 };
    bool frameTickResting { false };
    bool inputSinceTick { false };
    int quietTicks { 0 };
    std::uint64_t presentedAtTick { 0 };
    bool pendingMessagesSuppressed { false };
    bool tooltipsEnabled { true };
    UPoint lastClickPosition;
    int clickButton { 0 };
    int clickState { clickNew };
    int dragDelay { 0 };
    std::uint32_t lastInputTime { 0 };
    // The window that had the mouse capture before the application went inactive or a modal loop began.
    win::WindowHandle savedCaptureWindow;
    std::unique_ptr<win::InstanceChannel> instanceChannel;
    UHandOvers handOvers;
    std::string startError;
    std::string channelWarning;
    std::string handedOverTo;
    bool handedOver { false };
    UProgramFolders folders;
};
