#include "gui/application/UCursorKeeper.h"

#include "gui/resources/UCursor.h"
#include "platform/win/Metrics.h"
#include "platform/win/WindowSystem.h"

UCursorKeeper::UCursorKeeper(win::WindowSystem* system) : system(system) {
}

void UCursorKeeper::set(UCursor* newCursor, UView* newView, const UView* desktop) {
    if (desktop && view == desktop && newCursor && newView) {
        newCursor->release();
        return;
    }
    if (newCursor == cursor && newView == view) {
        if (newCursor) newCursor->release();
        return;
    }
    if (system) system->setCursor(shownHandle(newCursor));
    if (cursor) cursor->release();
    cursor = newCursor;
    view = newView;
}

void UCursorKeeper::reapply() const {
    if (system) system->setCursor(shownHandle(cursor));
}

void UCursorKeeper::showBusy(bool on) {
    busy = on;
    if (!system) return;
    if (on) {
        system->setCursor(system->loadCursor(win::IDC_WAIT));
    } else {
        reapply();
    }
}

void UCursorKeeper::forgetView(UView* going, const UView* desktop) {
    if (view != going) return;
    view = nullptr;
    set(nullptr, nullptr, desktop);
}

void UCursorKeeper::release() {
    if (cursor) cursor->release();
    cursor = nullptr;
}

// An empty cursor shows the arrow rather than hiding the pointer.
win::CursorHandle UCursorKeeper::shownHandle(const UCursor* shown) const {
    if (shown && shown->getHandle()) return shown->getHandle();
    return system ? system->loadCursor(win::IDC_ARROW) : win::CursorHandle {};
}
