#include "gui/views/UToolBar.h"

#include "collect/FClass.h"
#include "gui/windows/UPanel.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UToolBar, UView, 0)

UPanel* UToolBar::floatAt(const UPoint& point) {
    if (floatingPanel) return nullptr;
    if (UView* parent = getSuperview()) parent->removeSubview(this);
    const int width = getFrame().getWidth();
    const int height = getFrame().getHeight();
    setFrame(URect(0, 0, width, height), false);
    floatingPanel =
        new UPanel(URect(point.x, point.y, point.x + width, point.y + height), panelStyle, getTitle().getChars());
    floatingPanel->addSubview(this);
    floatingPanel->show();
    return floatingPanel;
}

bool UToolBar::addSubview(UView* view) {
    const bool added = UView::addSubview(view);
    showWhatFits();
    return added;
}

bool UToolBar::removeSubview(UView* view) {
    outOfRoom.erase(std::remove(outOfRoom.begin(), outOfRoom.end(), view), outOfRoom.end());
    return UView::removeSubview(view);
}

bool UToolBar::layoutSubviews(const URect& oldClientRect) {
    const bool done = UView::layoutSubviews(oldClientRect);
    showWhatFits();
    return done;
}

// Only the tools this bar hid come back: one its owner hides stays hidden.
void UToolBar::showWhatFits() {
    for (UView* view = getFirstSubview(); view; view = getNextSubview(view)) {
        const bool fits = view->getFrame().right <= getWidth();
        const auto hidden = std::find(outOfRoom.begin(), outOfRoom.end(), view);
        if (!fits && hidden == outOfRoom.end() && (view->getFlags() & Visible)) {
            view->hide();
            outOfRoom.push_back(view);
        } else if (fits && hidden != outOfRoom.end()) {
            outOfRoom.erase(hidden);
            view->show();
        }
    }
}
