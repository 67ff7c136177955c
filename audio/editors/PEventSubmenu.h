#pragma once

// A submenu of the event context menu that remembers the event it was
// opened on (retained while the menu lives): its items act on that event.

#include "audio/Retained.h"
#include "collect/FSharedHolder.h"
#include "engine/MEvent.h"
#include "gui/menus/UMenu.h"

class PEventSubmenu : public UMenu {
public:
    PEventSubmenu(const char* title, MEvent* event) : UMenu(title), event(retained(event)) { }

    MEvent* getEvent() const { return event.get(); }

private:
    FSharedHolder<MEvent> event;
};
