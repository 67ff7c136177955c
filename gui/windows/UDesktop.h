#pragma once

// The root of all framework windows: a window without a native window whose
// frame is the screen and whose five subviews are the window planes (popup,
// modal, panel, full-screen, document, from front to back). It answers the
// screen and monitor geometry, finds windows, broadcasts framework messages
// and closes every window at the end of a run.

#include "gui/windows/UWindow.h"

#include <vector>

class UWindowPlane;

class UDesktop : public UWindow {
    TARVEX_CLASS(UDesktop)

    enum PlaneIndex : int { popupPlane, modalPlane, panelPlane, fullScreenPlane, documentPlane, planeCount };

    // Monitors the lookups record at most.
    static constexpr int maxMonitors { 16 };
    // The work area of one monitor, inside the frame window.
    static constexpr int workAreaTop { 4 };
    static constexpr int workAreaBottomMargin { 40 };
    // fitRectToScreen keeps a window at least this far from the top and left.
    static constexpr int minimumPlacement { 30 };
    // destroyWindowsOfClass ends after this many windows.
    static constexpr int maxDestroyedWindows { 1000 };
    // The object attribute of the message findWindow offers with a model.
    static constexpr const char* modelCompareMessage { "ModelCompare" };
    static constexpr const char* modelAttribute { "Model" };

    // Sets the process-wide desktop and makes the five planes.
    UDesktop();
    ~UDesktop() override;

    // The desktop of the process; null when none exists.
    static UDesktop* get();

    // Offers the message to every window, front plane first; the first
    // non-zero answer ends the walk.
    int handleMessage(FMessage* message) override;
    void syncFrameFromWindow() override;
    // The views inside all windows (not the windows themselves).
    void collectSubviewsOfClass(const char* className, CmContainer* container) override;
    // The desktop is never destroyed this way.
    void destroy() override { }
    virtual void applicationWillRun() { }
    // The document plane's windows when none are given.
    int tileOwnedWindows(bool horizontal, const CmContainer* windows, const CmContainer* excluded) override;
    int cascadeOwnedWindows(const CmContainer* windows, const CmContainer* excluded) override;

    UWindowPlane* getPlane(int index) const;
    UWindowPlane* getPopupPlane() const { return getPlane(popupPlane); }
    UWindowPlane* getModalPlane() const { return getPlane(modalPlane); }
    UWindowPlane* getPanelPlane() const { return getPlane(panelPlane); }
    UWindowPlane* getFullScreenPlane() const { return getPlane(fullScreenPlane); }
    UWindowPlane* getDocumentPlane() const { return getPlane(documentPlane); }
    UWindow* getFrontModalWindow() const;
    UWindow* getFrontPanel() const;
    UWindow* getFrontFullScreenWindow() const;
    UWindow* getFrontDocumentWindow() const;
    UWindow* getBackPanel() const;

    UWindow* windowFromPoint(const UPoint& screenPoint) const;
    UWindow* findWindowByHandle(win::WindowHandle handle) const;
    // Without a model the first window of exactly className; with one the
    // first kind of className (any class for null) that answers exactly 1
    // to "ModelCompare".
    UWindow* findWindow(const char* className, CmObject* model) const;
    using WindowTest = bool (*)(UWindow* window, void* userValue);
    UWindow* findFirstWindow(WindowTest test, void* userValue) const;
    void collectWindows(const char* className, CmContainer* container) const;
    int getWindowCount() const;
    // Every window, planes from the front, each plane from its front.
    std::vector<UWindow*> getAllWindows() const;
    // The plane a window is in; null when none holds it.
    UWindowPlane* planeOf(const UWindow* window) const;

    // The screen: the primary monitor's full-screen client area with one
    // monitor, the virtual screen with several.
    static URect getScreenRect();
    // The area windows are placed in with one monitor, relative to the frame window.
    URect getWorkArea() const;
    // Centres the rectangle for a new window; changed in place and answered.
    URect& fitRectToScreen(URect& rect);
    int getMonitorCount() const { return monitorCount; }
    int getPrimaryMonitorIndex() const;
    // The monitor's work or full rectangle; the desktop's frame for an unknown monitor.
    bool getMonitorRect(int index, URect& out, bool workArea) const;
    int monitorIndexForPoint(const UPoint& screenPoint) const;
    // After a display change: no window larger than the screen.
    void clampWindowsToScreen();

    // Destroys every window after the desktop's own close check; false, with
    // nothing closed, when that check refuses.
    bool closeAllWindows();
    bool destroyWindowsOfClass(const char* className);
    void hidePanels(bool hide);

private:
    int readMonitorCount() const;
    // The displays as the enumeration records them: at most maxMonitors.
    std::vector<URect> recordedMonitors(bool workArea) const;

    int monitorCount { 0 };
};
