#include "gui/views/UToolBar.h"

#include "collect/FClass.h"
#include "gui/windows/UPanel.h"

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
