#pragma once

// The windows browser as a document window (top-level window mode). It
// comes back where and as large as it was left.

#include "gui/windows/UDocWindow.h"

class GWindowsBrowserView;

class GWindowsBrowserWindow : public UDocWindow {
    TARVEX_CLASS(GWindowsBrowserWindow)

    static constexpr const char* section { "GWindowsBrowser" };
    static constexpr int defaultSize { 350 };
    static constexpr int maximumSize { 1000 };
    static constexpr std::uint32_t browserStyle { WindowFramed | WindowCaption | WindowSystemMenu | WindowResizable };

    GWindowsBrowserWindow() = default;
    // Made, placed and shown.
    explicit GWindowsBrowserWindow(const char* title);
    // Stores the geometry.
    ~GWindowsBrowserWindow() override;

    // OK and Cancel close the browser.
    void update(CmObject* sender, FChangeMessage message) override;

    GWindowsBrowserView* getBrowserView() const { return view; }
    // Brings the open browser window to the front, or opens one.
    static GWindowsBrowserWindow* open();

private:
    GWindowsBrowserView* view { nullptr };
};
