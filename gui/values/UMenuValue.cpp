#include "gui/values/UMenuValue.h"

#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"

#include <algorithm>

UMenuValue::UMenuValue(UMenu* menu, bool byTag) : UIntValue(0, 0), menu(menu), byTag(byTag) {
    updateMaximum();
}

int UMenuValue::largestTag(const UMenu* menu) {
    int largest = 0;
    for (int i = 0; menu && i < menu->getItemCount(); ++i) {
        const UMenuItem* item = menu->getItemAt(i);
        largest =
            std::max(largest, item->getSubMenu() ? largestTag(item->getSubMenu()) : static_cast<int>(item->getTag()));
    }
    return largest;
}

void UMenuValue::updateMaximum() {
    if (!menu) return;
    setMax(byTag ? largestTag(menu) : std::max(0, menu->getItemCount() - 1));
}

void UMenuValue::toString(CmText& out) const {
    out.assign("");
    if (!menu) return;
    const UMenuItem* item = byTag ? menu->findItemByTag(getValue())
                                  : (getValue() < menu->getItemCount() ? menu->getItemAt(getValue()) : nullptr);
    if (!item) return;
    out.assign(item->getText().compareChars(emptyItemText) == 0 ? emptyItemShown : item->getText().getChars());
}
