#pragma once

// The loop a drag of this program runs in, standing in for the system's drag
// and drop loop: it holds the mouse, follows it from window to window and
// tells each window's drop target (UDropTarget) where the drag is, shows the
// answered effect through the drag source, and ends with a drop when the
// button is let go or without one on Escape. Paint and timer messages go on
// meanwhile; mouse and key messages belong to the drag.

class UDragDropSource;
class UDragPack;

class UDragLoop {
public:
    static void run(UDragPack* pack, UDragDropSource* source);
    // Handles the paint and timer messages waiting and delivers the
    // notifications; input stays queued for the drag.
    static void handleOutput();
};
