#include "graphed/GSelection.h"

#include "collect/FClass.h"
#include "gui/views/UView.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(GSelection, CmContainer, 0)

void GSelection::changeDone() {
    if (owner) owner->update(this, selectionChanged);
}

void GSelection::setNotify(bool on) {
    if (on == isNotifying()) return;
    if (!on) {
        flags &= ~notifyBit;
        return;
    }
    flags |= notifyBit;
    changed(selectionChanged);
}
