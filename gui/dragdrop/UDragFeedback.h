#pragma once

// What a drop target view shows while a drag is over it: an object the view
// hands to the drag pack, which owns it, shows, moves and hides it, and
// deletes it when the drag leaves the view or ends.

class UDragPack;
class UPoint;
class UView;

class UDragFeedback {
public:
    UDragFeedback() = default;
    UDragFeedback(const UDragFeedback&) = delete;
    UDragFeedback& operator=(const UDragFeedback&) = delete;
    virtual ~UDragFeedback() = default;

    virtual void show(UDragPack* pack, UView* targetView) = 0;
    virtual void hide(UDragPack* pack, UView* targetView) = 0;
    // The drag moved to the screen point.
    virtual void move(UDragPack* pack, UView* targetView, const UPoint& screenPoint) = 0;
};
