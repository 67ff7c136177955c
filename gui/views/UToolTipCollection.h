#pragma once

// Decides which view's tooltip text a window shows while the mouse rests
// over it: the view under the mouse that has a text, registered with the
// window's tooltip control. One collection serves the whole process.

#include "collect/FShared.h"
#include "platform/win/Handle.h"

class UPoint;
class UView;
class UWindow;

class UToolTipCollection : public FShared {
    TARVEX_CLASS(UToolTipCollection)

    UToolTipCollection() = default;
    UToolTipCollection(const UToolTipCollection&) = delete;
    UToolTipCollection& operator=(const UToolTipCollection&) = delete;
    ~UToolTipCollection() override;

    CmObject* clone() const override { return nullptr; }

    // The process's collection; null before start-up made one.
    static UToolTipCollection* get();
    // Takes over one reference; the one before is released.
    static void setGlobal(UToolTipCollection* collection);

    // point in the window's client coordinates; nothing while a view is edited. True.
    virtual bool update(UWindow* window, const UPoint& point);
    // The shown view's tooltip leaves its window. True.
    virtual bool hide();
    // A view destroyed or leaving its window: its tooltip goes if it is shown.
    virtual void viewDestroyed(UView* view);
    // As viewDestroyed, for the view and every view inside it.
    virtual void viewRemoved(UView* view);
    // The innermost visible subview containing the point (view coordinates)
    // that has a tooltip text; earlier subviews win; null for none. The view
    // itself is not considered.
    static UView* findTooltipView(UView* view, const UPoint& point);

    UView* getShownView() const { return shownView; }

private:
    UView* shownView { nullptr };
    // The window whose tooltip control holds the shown view's tool.
    win::WindowHandle shownWindow;
};
