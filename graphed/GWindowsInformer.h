#pragma once

// The tree of the windows browser: the desktop at the root, every window
// with the windows it owns below it. It follows the desktop's window list:
// whenever a window opens or closes the tree is rebuilt and its viewers
// redrawn, their selections cleared.

#include "graphed/GTreeInformer.h"

#include <vector>

class UWindow;

class GWindowsInformer : public GTreeInformer {
    TARVEX_CLASS(GWindowsInformer)

    // A tree rooted at the desktop, made and kept up to date for the informer.
    GWindowsInformer();
    ~GWindowsInformer() override;

    bool getTitle(CmObject* object, CmText& title) const override;
    bool getIcon(CmObject*, bool, UBitmap*&) override { return false; }
    bool mayHaveChildren(CmObject* object) override;
    bool listChildren(CmObject* object, CmLinkedList& children, bool& invertSort) override;
    // A double click on a window brings it to the front.
    bool clickCell(GTreeEntry* entry, const URect& cell, int columnId, GTreeViewerBase* viewer,
                   int activation) override;
    void update(CmObject* sender, FChangeMessage message) override;

    // The windows selected in the viewers, in tree order.
    std::vector<UWindow*> getSelectedWindows();
    // Every window below the desktop, each before the windows it owns.
    static std::vector<UWindow*> allWindows();
};
