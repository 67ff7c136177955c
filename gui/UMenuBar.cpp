#include "gui/UMenuBar.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(UMenuBar, FShared, 0)

void UMenuBar::exchange(UMenuBar*& held, UMenuBar* bar, win::WindowHandle window) {
    if (held) {
        held->detach();
        held->release();
    }
    held = bar;
    if (held) {
        held->retain();
        held->attach(window);
    }
}
