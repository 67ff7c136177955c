#pragma once

// A view backed by a native window: the root of a view tree and the bridge
// between window messages and the framework. It owns the window's geometry,
// showing and hiding, activation, the close protocol with an owner, owned
// windows, the menu bar, the remembered focus view and painting.

#include "collect/CmLinkedList.h"
#include "gui/drawing/UBrush.h"
#include "gui/views/UView.h"
#include "gui/windows/UBackgroundDrag.h"
#include "gui/windows/UPaintPass.h"
#include "platform/win/Handle.h"
#include "platform/win/Types.h"

#include <cstdint>
#include <vector>

class FStream;
class UMenuBar;
class UWindowShape;
class UWindowOwner;

namespace win {
struct Message;
}

class UWindow : public UView {
    TARVEX_CLASS(UWindow)

    // Style bits.
    static constexpr std::uint32_t WindowResizable { 0x01 };
    static constexpr std::uint32_t WindowMaximizable { 0x04 };
    static constexpr std::uint32_t WindowMinimizable { 0x08 };
    static constexpr std::uint32_t WindowSystemMenu { 0x10 };
    static constexpr std::uint32_t WindowFramed { 0x20 };
    static constexpr std::uint32_t WindowCaption { 0x40 };
    static constexpr std::uint32_t WindowNoAutoActivate { 0x100 };
    static constexpr std::uint32_t WindowNoErase { 0x200 };
    static constexpr std::uint32_t WindowStaysWithPanels { 0x400 };
    static constexpr std::uint32_t WindowSizeGrip { 0x800 };
    static constexpr std::uint32_t WindowRememberSize { 0x1000 };
    static constexpr std::uint32_t WindowRememberLocation { 0x2000 };
    static constexpr std::uint32_t WindowDragByBackground { 0x8000 };

    // State bits.
    static constexpr std::uint32_t Drawn { 0x01 };
    static constexpr std::uint32_t Minimized { 0x02 };
    static constexpr std::uint32_t Maximized { 0x04 };
    static constexpr std::uint32_t HasWindowMenu { 0x08 };
    static constexpr std::uint32_t DrawingDeferred { 0x10 };
    static constexpr std::uint32_t ShownOnce { 0x20 };

    // Limits of a new window's client size: minimum width and height in
    // left and top, maximum in right and bottom.
    static constexpr int defaultMinWidth { 80 };
    static constexpr int defaultMinHeight { 20 };
    static constexpr int defaultMaxSize { 10000 };
    // Part of the screen a moved window must still meet, inside each edge.
    static constexpr int screenMargin { 50 };
    static constexpr int captionHeight { 20 };
    // Scheme colours of the tooltip's background and text.
    static constexpr int tipBackgroundColor { 27 };
    static constexpr int tipTextColor { 28 };
    // Tiling and cascading take at most this many windows.
    static constexpr int maxArrangedWindows { 128 };
    // Framework key code of the help key.
    static constexpr int helpKeyCode { 40 };
    // What handleWindowMessage answers for a message it leaves to the default procedure.
    static constexpr win::LResult notHandled { -1 };
    // Remembered geometry: the section is the class name.
    static constexpr const char* sizeKey { "Size" };
    static constexpr const char* locationKey { "Location" };
    // Owner messages: asking whether the window may close, telling it is gone.
    static constexpr std::int32_t ownerAsksClose { 0 };
    static constexpr std::int32_t ownerToldDestroyed { 1 };
    // The change the desktop's dependents hear when the window list changes.
    static constexpr FChangeMessage windowListChanged { 1 };

    // Empty rectangles and limits, style and state 0, no native window.
    UWindow();
    // Hidden, drawing deferred, limits 80 x 20 to 10000 x 10000, the
    // scheme's background brush.
    UWindow(const URect& frame, std::uint32_t style, const char* title);
    UWindow(const UWindow&) = delete;
    UWindow& operator=(const UWindow&) = delete;
    ~UWindow() override;

    CmObject* clone() const override { return nullptr; }
    int handleMessage(FMessage* message) override;

    // UView operations a window answers for itself.
    bool drawContent(const URect& updateRect) override;
    // Shows the caption active or inactive; the Hilited flag is left alone.
    bool setHilited(bool on) override;
    bool invalidateRect(const URect& rect) override;
    bool validateRect(const URect& rect) override;
    bool isUpdateDeferred() const override { return state & DrawingDeferred; }
    // The window's own Visible flag decides for its whole tree.
    bool isVisible() const override { return getFlags() & Visible; }
    bool show() override;
    bool hide() override;
    bool mouseDown(const UPoint& point) override;
    bool mouseUp(const UPoint& point) override;
    bool mouseMoved(const UPoint& point) override;
    bool keyDown(const UKeyCode& key) override;
    void focusLost() override { }
    bool setTitle(const char* text) override;
    bool setFrame(const URect& rect, bool invalidate) override;
    void frameMoved() override;
    bool layoutSubviews(const URect& oldClientRect) override;
    void syncFrameFromWindow() override;
    void updateClientRect() override;
    UWindow* getWindow() const override { return const_cast<UWindow*>(this); }
    bool isInWindow() const override { return true; }
    bool getWindowOffset(UPoint&) const override { return true; }
    UDrawDevice* getDrawDevice() override;

    // Own operations.
    virtual std::uint32_t getStyle() const { return style; }
    // The WM_PAINT work; with offscreen, drawing goes through an off-screen device when one can be had.
    virtual void paint(bool offscreen);
    // The close protocol: the window's check, its owned windows, its owner.
    // True when the window was destroyed.
    virtual bool close();
    virtual bool canClose();
    // Takes the window down without asking and releases it.
    virtual void destroy();
    virtual void activate();
    virtual void deactivate();
    virtual void minimizedChanged(bool minimized);
    virtual void maximizedChanged(bool maximized);
    virtual bool queryHook(int, int) { return false; }
    virtual void setLocation(const UPoint& point);
    // Top-left; the normal position while minimised or maximised.
    virtual void getLocation(UPoint& out) const;
    // Client size within the limits; answers false without a native window.
    virtual bool setSize(const UPoint& size);
    // Client size; the normal size while minimised or maximised.
    virtual void getSize(UPoint& out) const;
    virtual void setSizeLimits(const URect& limits);
    virtual void getSizeLimits(URect& out) const { out = sizeLimits; }
    virtual void setZoomRect(const URect& rect) { zoomRect = rect; }
    virtual void getZoomRect(URect& out) const { out = zoomRect; }
    virtual void willCreate() { }
    virtual void center();
    virtual void minimize(bool minimize);
    virtual void maximize(bool maximize);
    // Restores a window hidden by minimising and brings it to the front.
    virtual void select();
    virtual bool isActive() const;
    virtual win::WindowHandle getHandle() const { return nativeHandle; }
    virtual void setBackgroundBrush(const UBrush& brush) { backgroundBrush.assign(brush); }
    // The remembered focus view while it is still in the tree.
    virtual UView* getFocusView();
    virtual void setFocusView(UView* view) { focusView = view; }
    virtual bool setMenuBar(UMenuBar* menuBar);
    virtual void addOwnedWindow(UWindow* window);
    virtual bool removeOwnedWindow(UWindow* window);
    virtual UWindow* getOwnerWindow() const { return ownerWindow; }
    virtual const CmLinkedList& getOwnedWindows() const { return ownedWindows; }
    // Arranges the windows (the owned windows for null, less the excluded
    // ones) in this window's client area; answers how many were placed, or
    // the count unchanged for more than maxArrangedWindows.
    virtual int tileOwnedWindows(bool horizontal, const CmContainer* windows, const CmContainer* excluded);
    virtual int cascadeOwnedWindows(const CmContainer* windows, const CmContainer* excluded);
    // Location, size (int32 each) and the minimised and maximised flags (int16 each).
    virtual bool storeGeometry(FStream* stream);
    // Reads what storeGeometry wrote and applies what the style allows;
    // false, with nothing applied, when the stream ends early.
    virtual bool restoreGeometry(FStream* stream);
    virtual void setHelpTopic(const char* name) { helpTopic.assign(name); }
    // Sets Drawn, then drawContent and drawSubviews.
    virtual void drawWindow(const URect& rect);
    virtual int getCaptionHeight() const { return captionHeight; }
    virtual bool isHandle(win::WindowHandle handle) const { return handle && handle == nativeHandle; }
    virtual bool matchesClassName(const char* className) const { return isClass(className); }
    // The tooltip control (made by subclasses) shows text for the view while
    // the mouse rests in its visible client area; only for views of this
    // window. removeTooltipTool answers true.
    virtual bool addTooltipTool(UView* view, const char* text);
    virtual bool removeTooltipTool(UView* view);
    virtual void activateTooltip(bool on);
    // The mouse message for the tooltip control: the controller's current one for null.
    virtual void relayMouseToTooltip(const win::Message* message = nullptr);
    // The shape's region becomes the window's outline (copied), redrawing;
    // nothing without a native window or a region.
    virtual void setRegion(const UWindowShape* shape);
    win::WindowHandle getTooltipControl() const { return tooltipControl; }
    // Visible and the frame holds the point (superview coordinates).
    virtual bool hitTest(const UPoint& point) const { return isVisible() && getFrame().contains(point); }

    void setOwner(UWindowOwner* newOwner) { owner = newOwner; }
    UWindowOwner* getOwner() const { return owner; }
    bool isMinimized() const { return state & Minimized; }
    bool isMaximized() const { return state & Maximized; }
    std::uint32_t getState() const { return state; }
    void setDrawingDeferred(bool on) { state = on ? (state | DrawingDeferred) : (state & ~DrawingDeferred); }
    // The remembered size and location are not applied when the window is shown.
    void setShownOnce() { state |= ShownOnce; }
    void setHasWindowMenu(bool on) { state = on ? (state | HasWindowMenu) : (state & ~HasWindowMenu); }
    // canClose of this window and, recursively, of every owned window.
    bool canCloseAll();
    UMenuBar* getMenuBar() const { return menuBar; }
    win::WindowHandle getSizeGrip() const { return sizeGrip; }
    // What the update area is erased with.
    const UBrush& getWindowBackground() const { return backgroundBrush; }
    const CmText& getHelpTopic() const { return helpTopic; }
    // A document window or dialog, placed inside the MDI client when there is one, unless
    // its class keeps it a window of its own (setKeepsTopLevel).
    bool isMdiChild() const;

    // Painting between BeginPaint and EndPaint: the paint device becomes the
    // cached device; out is the paint rectangle.
    void beginPaint(URect& out);
    void endPaint();

    // The common message handler every framework window procedure calls
    // first; notHandled sends the message on to the default procedure.
    static win::LResult handleWindowMessage(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                            win::LParam lParam);
    // A window procedure that is the common handler over the default one.
    static win::LResult commonWindowProc(win::WindowHandle handle, std::uint32_t message, win::WParam wParam,
                                         win::LParam lParam);
    // The framework window a native window belongs to; null for others and after destroy.
    static UWindow* fromHandle(win::WindowHandle handle);
    // The framework object kept in a native window's user data.
    static CmObject* objectOfHandle(win::WindowHandle handle);

    // Whether minimising a window takes its owned windows along (a preference).
    static bool getOwnedWindowsFollowMinimize();
    static void setOwnedWindowsFollowMinimize(bool on);

protected:
    // The native frame bits the caption, sizing, minimise, maximise and
    // system-menu style bits ask for.
    static std::uint32_t nativeFrameStyleOf(std::uint32_t style);
    // Document windows and dialogs live in the MDI client while a controller runs with one.
    static bool usesMdi();
    // For a class whose windows hold something our window system cannot clip inside the MDI
    // client (another program's window): they stay windows of their own in either mode. Set
    // before the native window is made.
    void setKeepsTopLevel() { keepsTopLevel = true; }
    // Stores the size and location the style asks to remember, under the class name.
    void rememberGeometry();
    // For subclasses once they made the native window: it keeps this window
    // in its user data, and the frame and client rectangle follow it.
    void attachNativeWindow(win::WindowHandle handle);
    void setTooltipControl(win::WindowHandle control) { tooltipControl = control; }
    // A subclass's size grip: the handler keeps it in the corner.
    void setSizeGrip(win::WindowHandle grip) { sizeGrip = grip; }
    // The native handles of the windows to arrange, as tiling and cascading take them.
    std::vector<win::WindowHandle> arrangedHandles(const CmContainer* windows, const CmContainer* excluded,
                                                   int& count) const;

private:
    // Width and height the frame adds to a client area of this window's style.
    UPoint getNonClientSize() const;
    bool isZoomedOrIconic() const;
    UPoint limitedSize(const UPoint& size) const;
    void applyRememberedGeometry();
    void showNative();
    void updateWindowMenus(UWindow* owned, bool add);
    void notifyWindowListChanged();

    // The common handler's messages, one handler each; handleOwnMessage takes those of one window.
    win::LResult handleOwnMessage(const win::Message& message);
    static win::LResult onDestroy(win::WindowHandle handle);
    static win::LResult onSysColorChange();
    static win::LResult onSetCursor(win::LParam lParam);
    win::LResult onMove();
    win::LResult onSize(win::WParam wParam, win::LParam lParam);
    void placeSizeGrip(win::WParam type, win::LParam size);
    win::LResult onPaint(win::WindowHandle handle);
    win::LResult onClose();
    win::LResult onMenuSelect(win::WParam wParam, win::LParam lParam);
    win::LResult onActivate(win::WParam wParam);
    win::LResult onActivated();
    win::LResult onMouseActivate();
    win::LResult onGetMinMaxInfo(win::LParam lParam);
    win::LResult onCommand(win::WParam wParam, win::LParam lParam);
    win::LResult onMouseMove(const win::Message& message);
    win::LResult onButtonDown(const win::Message& message);
    win::LResult onButtonUp(const win::Message& message);
    win::LResult onMouseWheel(win::WParam wParam, win::LParam lParam);
    win::LResult onScroll(win::WParam wParam, win::LParam lParam);

    UWindowOwner* owner { nullptr };
    win::WindowHandle nativeHandle;
    URect zoomRect;
    URect sizeLimits;
    UBrush backgroundBrush;
    CmText helpTopic;
    UMenuBar* menuBar { nullptr };
    std::uint32_t style { 0 };
    UView* focusView { nullptr };
    std::uint32_t state { 0 };
    CmLinkedList ownedWindows;
    UWindow* ownerWindow { nullptr };
    UBackgroundDrag backgroundDrag;
    // The pass between beginPaint and endPaint.
    UPaintPass paintPass;
    win::WindowHandle sizeGrip;
    win::WindowHandle tooltipControl;
    bool keepsTopLevel { false };
};
