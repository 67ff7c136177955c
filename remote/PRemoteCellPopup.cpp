#include "remote/PRemoteCellPopup.h"

#include "collect/FSharedHolder.h"
#include "gui/geometry/URect.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixView.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"

int PRemoteCellPopup::show(UMatrixView* view, const URect& cell, const std::vector<Item>& items) {
    if (!view || items.empty()) return -1;
    FSharedHolder<UMenu> menu(new UMenu);
    for (const Item& item : items) {
        UMenuItem* added = menu->appendItem(item.text.c_str(), 0, nullptr);
        added->setChecked(item.checked);
        added->setEnabled(item.enabled);
    }
    UPoint corner(cell.left, cell.bottom);
    view->getCellArea()->localToScreen(corner);
    return menu->trackPopup(corner, -1, nullptr, 0);
}
