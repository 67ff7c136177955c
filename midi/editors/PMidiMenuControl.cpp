#include "midi/editors/PMidiMenuControl.h"

#include "collect/FClass.h"
#include "gui/menus/UMenu.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PMidiInstrument.h"

TARVEX_DEFINE_CLASS(PMidiMenuControl, UOptionMenu, 0)

PMidiMenuControl::PMidiMenuControl(const URect& frame, MMidiTrackEvent* trackEvent, int kind)
    : UOptionMenu(frame, menuStyle, new UMenu(menuTitle), kind == bankKind ? "Bank" : "Program", titleWidth, false),
      trackEvent(trackEvent),
      kind(kind) {
}

PMidiInstrument* PMidiMenuControl::findInstrument() const {
    const MMidiTrack* track = trackEvent ? trackEvent->getMidiTrack() : nullptr;
    return track ? track->findInstrument() : nullptr;
}

bool PMidiMenuControl::mouseDown(const UPoint& point) {
    PMidiInstrument* instrument = findInstrument();
    UMenu* menu = getMenu();
    if (!instrument || !menu) return true;
    menu->removeAll();
    const int channel = trackEvent->getChannel();
    if (kind == bankKind)
        instrument->fillBankMenu(channel, menu);
    else
        instrument->fillProgramMenu(channel, trackEvent->getBank(), menu);
    return UOptionMenu::mouseDown(point);
}
