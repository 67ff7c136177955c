#pragma once

// Base of everything that is drawn and takes input: a rectangle in its
// superview with an ordered list of subviews (the head drawn first, the tail
// hit first), its coordinate systems, invalidation and drawing, autosizing,
// hit testing and the routing of mouse presses.

#include "collect/CmText.h"
#include "collect/FShared.h"
#include "gui/geometry/URect.h"

#include <cstdint>
#include <memory>
#include <vector>

class CmContainer;
class CmIterator;
class CmLinkedList;
class UBrush;
class UCursor;
class UDragPack;
class UDrawDevice;
class UKeyCode;
class UScheme;
class UWindow;

class UView : public FShared {
    TARVEX_CLASS(UView)

    // Flag bits.
    static constexpr std::uint32_t Visible { 0x01 };
    static constexpr std::uint32_t WantFocus { 0x04 };
    static constexpr std::uint32_t Hilited { 0x10 };
    static constexpr std::uint32_t LayoutFrozen { 0x20 };
    static constexpr std::uint32_t PropagateLayout { 0x40 };
    static constexpr std::uint32_t Disabled { 0x80 };
    static constexpr std::uint32_t AutosizeKeepLeft { 0x100 };
    static constexpr std::uint32_t AutosizeKeepTop { 0x200 };
    static constexpr std::uint32_t AutosizeFollowRight { 0x400 };
    static constexpr std::uint32_t AutosizeFollowBottom { 0x800 };
    static constexpr std::uint32_t AutosizeMask { 0xF00 };
    // A subview with none of these bits is left alone by layoutSubviews.
    static constexpr std::uint32_t LayoutMask { AutosizeMask | PropagateLayout };

    // The scheme brush views are erased with.
    static constexpr int backgroundBrushIndex { 12 };
    // Where sizeToFitSubviews starts the union of the subview frames.
    static constexpr int fitStartLimit { 30000 };
    // Framework key codes of the page keys.
    static constexpr int pageUpCode { 15 };
    static constexpr int pageDownCode { 16 };
    // The change message dependents get when a view goes.
    static constexpr FChangeMessage viewDestroyed { 2 };

    using Test = bool (*)(UView* view, void* userValue);

    // Not visible, no superview, flags PropagateLayout, empty rectangles.
    UView();
    // Visible; client rectangle (0, 0, frame width, frame height); a null title is empty.
    UView(const URect& frame, const char* title);
    // A copy starts detached: no superview, no subviews, no cached device.
    UView(const UView& other);
    UView& operator=(const UView&) = delete;
    ~UView() override;

    CmObject* clone() const override { return new UView(*this); }
    void printOn(std::ostream& out) const override;

    // Draws the client area for an update rectangle in client coordinates:
    // every visible subview that meets it. False without a subview list.
    virtual bool drawSubviews(const URect& updateRect);
    // Draws in frame-local coordinates (borders); the base draws nothing.
    virtual bool drawContent(const URect& updateRect);
    // True when drawing the view sets every pixel of its client area, so that
    // nothing beneath it needs erasing or filling first.
    virtual bool paintsWholeClient() const { return false; }
    // The visible client areas, in window coordinates, of the visible
    // subviews (at any depth) that paint their whole client area.
    void collectWholePainters(std::vector<URect>& out) const;
    virtual bool setHilited(bool on);
    // Passed to every subview, front-most first; false without a list or while Disabled.
    virtual bool setWindowActive(bool active);
    // Marks a client rectangle of the visible part for repainting; false in no window.
    virtual bool invalidateRect(const URect& rect);
    virtual bool validateRect(const URect& rect);
    // Erases the rectangle and draws the subviews now, or invalidates it while
    // drawing is deferred.
    virtual bool redrawRect(const URect& rect);
    virtual bool isUpdateDeferred() const;
    // Visible and the superview visible; false without a superview.
    virtual bool isVisible() const;
    virtual bool show();
    virtual bool hide();
    virtual UScheme* getScheme() const;
    virtual const UBrush& getBackgroundBrush() const;
    // Points in client coordinates.
    virtual bool mouseDown(const UPoint& point);
    virtual bool mouseUp(const UPoint& point);
    virtual bool mouseMoved(const UPoint&) { return false; }
    // True claims hover tracking.
    virtual bool mouseEntered(const UPoint&) { return false; }
    virtual bool mouseExited(const UPoint&) { return true; }
    virtual bool setEnabled(bool on);
    // Page Up and Page Down page the nearest enclosing scroll view.
    virtual bool keyDown(const UKeyCode& key);
    virtual bool keyUp(const UKeyCode&) { return false; }
    virtual bool setWantsFocus(bool on);
    virtual void focusGained() { }
    virtual void focusLost() { }
    // Passed to the nearest enclosing scroll view, which draws the mark.
    virtual void drawFocusMark(bool on);
    // Called every frame tick for views registered with requestTicks.
    virtual bool tick() { return false; }
    // Drag and drop hooks; true from dragEnter makes the view the drop target.
    virtual bool dragEnter(const UPoint&, UDragPack*) { return false; }
    virtual bool dragLeave(const UPoint&, UDragPack*) { return false; }
    virtual bool dragOver(const UPoint&, UDragPack*) { return true; }
    virtual int drop(const UPoint&, UDragPack*) { return 0; }
    // The superview takes over the creation reference; false for null.
    virtual bool addSubview(UView* view);
    // The caller gets the reference back.
    virtual bool removeSubview(UView* view);
    // Moves a subview behind all others; false only without a list.
    virtual bool orderSubviewFirst(UView* view);
    virtual bool setTitle(const char* text);
    virtual bool setFrame(const URect& rect, bool invalidate);
    // The frame's origin changed; passed to every subview.
    virtual void frameMoved();
    // Moves and sizes the subviews after the client rectangle changed from oldClientRect.
    virtual bool layoutSubviews(const URect& oldClientRect);
    virtual bool setSubviewFrame(UView* subview, const URect& rect, bool invalidate);
    // Sets the frame through the superview when there is one, so its layout hears of it.
    void setFrameInSuperview(const URect& rect);
    // Sets the width keeping the left edge.
    void setWidthKeepingLeft(int width);
    // Negative extras keep that dimension.
    virtual void sizeToFitSubviews(int extraRight, int extraBottom);
    virtual void syncFrameFromWindow() { }
    virtual void updateClientRect();
    // Every view of the subtree (not this one) whose class is a kind of
    // className, depth first, parents before children.
    virtual void collectSubviewsOfClass(const char* className, CmContainer* container);
    virtual UWindow* getWindow() const;
    virtual bool isInWindow() const;
    // A press inside the frame but outside the client area, frame-local point.
    virtual bool mouseDownInBorder(const UPoint&) { return false; }
    // Adds the window offset (frame plus client origins up to the window).
    virtual bool getWindowOffset(UPoint& point) const;
    // With one more reference for the caller; null in no window.
    virtual UDrawDevice* getDrawDevice();
    virtual bool didDisappear(UView* superview);
    virtual bool didAppear(UView* superview);

    // Fields.
    UView* getSuperview() const { return superview; }
    const CmText& getTitle() const { return title; }
    const CmText& getTooltip() const { return tooltipText; }
    void setTooltip(const char* text) { tooltipText.assign(text); }
    const URect& getFrame() const { return frame; }
    const URect& getClientRect() const { return clientRect; }
    int getWidth() const { return clientRect.getWidth(); }
    int getHeight() const { return clientRect.getHeight(); }
    void getBounds(URect& out) const { out = URect(getWidth(), getHeight()); }
    void getFrameBounds(URect& out) const { out = URect(frame.getWidth(), frame.getHeight()); }
    bool containsClientPoint(const UPoint& point) const {
        return point.x >= 0 && point.x < getWidth() && point.y >= 0 && point.y < getHeight();
    }
    std::uint32_t getFlags() const { return flags; }
    std::uint32_t getAutosizeFlags() const { return flags & AutosizeMask; }
    // Replaces every flag bit above the low byte.
    void setAutosizeFlags(std::uint32_t bits) { flags = (flags & 0xFF) | bits; }
    void setLayoutFrozen(bool on) { setFlag(LayoutFrozen, on); }
    void setPropagatesLayout(bool on) { setFlag(PropagateLayout, on); }
    bool isHilited() const { return flags & Hilited; }
    bool isDisabled() const { return flags & Disabled; }
    // The controller's focus view.
    bool hasFocus() const;
    bool canFocus() const { return (flags & WantFocus) && !(flags & Disabled); }
    // Wants the focus, is shown and enabled, and some of its client area is visible.
    bool canTakeFocus() const;

    // Tree.
    std::unique_ptr<CmIterator> createSubviewIterator() const;
    CmLinkedList* getSubviews() const { return subviews; }
    int getSubviewCount() const;
    UView* getFirstSubview() const;
    UView* getLastSubview() const;
    UView* getNextSubview(const UView* view) const;
    UView* getPreviousSubview(const UView* view) const;
    // The given view is one of this view's superviews.
    bool isDescendantOf(const UView* view) const;
    // The given view is anywhere in this view's subtree.
    bool containsSubview(const UView* view) const;
    // The nearest superview whose class is exactly className.
    UView* findAncestorOfClass(const char* className) const;
    // The nearest superview whose class is a kind of className.
    UView* findAncestorOfKind(const char* className) const;

    // Searches: the first view the test answers true for.
    UView* findSubview(Test test, void* userValue) const;
    UView* findSubviewFromFront(Test test, void* userValue) const;
    UView* findSubviewAfter(Test test, void* userValue, const UView* start) const;
    UView* findSubviewBefore(Test test, void* userValue, const UView* start) const;
    // Depth first from the head; a subview's subtree before the subview itself.
    UView* findInSubtree(Test test, void* userValue) const;
    UView* findInSubtreeFromFront(Test test, void* userValue) const;
    // The first view after start in the order of findInSubtree, skipping start's subtree.
    UView* findNextFocusable(Test test, void* userValue, const UView* start) const;
    UView* findFocusableBackward(Test test, void* userValue, const UView* start) const;
    UView* findFirstFocusable() const;
    UView* findLastFocusable() const;
    static bool isSameView(UView* view, void* other) { return view == other; }
    static bool canTakeFocusTest(UView* view, void*) { return view->canTakeFocus(); }

    // The deepest (or direct, without deep) visible subview whose client area
    // holds the client point; this view when none does.
    UView* findSubviewAt(const UPoint& point, bool deep);

    // The visible part; false when nothing is visible.
    bool getVisibleClientRect(URect& out) const;
    bool getVisibleFrameRect(URect& out) const;

    // Scrolling: the nearest enclosing scroll view shows the client rectangle
    // (or point); true when a scroll value changed.
    bool scrollRectIntoView(const URect& rect);
    bool scrollPointIntoView(const UPoint& point) {
        return scrollRectIntoView(URect(point.x, point.y, point.x, point.y));
    }

    // Drawing.
    // rect in frame-local coordinates.
    void drawWithClip(const URect& rect);
    bool invalidate();
    bool invalidateFrame();
    bool redraw();

    // Coordinates, converted in place.
    UPoint& superviewToLocal(UPoint& point) const;
    UPoint& localToSuperview(UPoint& point) const;
    UPoint& superviewToFrameLocal(UPoint& point) const;
    UPoint& frameLocalToSuperview(UPoint& point) const;
    UPoint& localToWindow(UPoint& point) const;
    UPoint& windowToLocal(UPoint& point) const;
    // Between frame-local and client coordinates of this view.
    UPoint& frameLocalToLocal(UPoint& point) const;
    UPoint& localToFrameLocal(UPoint& point) const;
    UPoint& frameLocalToWindow(UPoint& point) const;
    UPoint& windowToFrameLocal(UPoint& point) const;
    UPoint& localToScreen(UPoint& point) const;
    UPoint& screenToLocal(UPoint& point) const;
    UPoint& frameLocalToScreen(UPoint& point) const;
    UPoint& screenToFrameLocal(UPoint& point) const;

    // Mouse and timing, through the controller.
    void getMousePosition(UPoint& out) const;
    int getMouseButtons() const;
    void requestTicks();
    void setCursor(UCursor* cursor);

    // Every control among the subviews, at any depth, enabled or disabled.
    void setControlsEnabled(bool on);

    // The device kept by a window or the desktop while it draws. Not a
    // reference: a screen device enters and clears itself.
    UDrawDevice* getCachedDrawDevice() const { return drawDevice; }
    void setCachedDrawDevice(UDrawDevice* device) { drawDevice = device; }

protected:
    void setFlag(std::uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    std::uint32_t& flagBits() { return flags; }
    void setFrameField(const URect& rect) { frame = rect; }
    void setClientRectField(const URect& rect) { clientRect = rect; }
    // A window owns its tree but has no superview; planes hold windows without being theirs.
    void setSuperviewField(UView* view) { superview = view; }
    void appendToSubviews(UView* view);
    void prependToSubviews(UView* view);
    // The subviews in list order, safe to walk while the list changes.
    std::vector<UView*> subviewsInOrder() const;

private:
    // The two strips a size change with the same top-left adds or removes.
    void invalidateResizedArea(const URect& oldFrame, const URect& newFrame);
    bool clipByAncestors(URect& rect, UPoint offset) const;
    UView* searchSubtree(Test test, void* userValue, bool fromFront, const UView* after, bool& passed) const;

    UView* superview { nullptr };
    CmLinkedList* subviews { nullptr };
    std::uint32_t flags { PropagateLayout };
    UDrawDevice* drawDevice { nullptr };
    URect clientRect;
    URect frame;
    CmText title;
    CmText tooltipText;
};
