#include "project/PTrackNameControls.h"

#include "collect/FClass.h"
#include "engine/MEditContext.h"
#include "engine/MTrackEvent.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "program/PComponentRegistry.h"
#include "timeedit/PTrackView.h"

TARVEX_DEFINE_CLASS(PTrackNameControls, PTrackControls, 0)

namespace {

constexpr int headerWidth { 160 };
constexpr int headerHeight { 35 };

CmObject* makeLane(CmObject* model, CmObject* argument) {
    auto* track = dynamic_cast<MTrackEvent*>(model);
    return track ? new PTrackView(track, dynamic_cast<MEditContext*>(argument)) : nullptr;
}

CmObject* makeHeader(CmObject* model, CmObject*) {
    auto* track = dynamic_cast<MTrackEvent*>(model);
    return track ? new PTrackNameControls(URect(0, 0, headerWidth, headerHeight), track) : nullptr;
}

}  // namespace

bool PTrackNameControls::drawContent(const URect& updateRect) {
    PTrackControls::drawContent(updateRect);
    const CmText* name = getTrack() ? getTrack()->getName() : nullptr;
    if (!name || name->isEmpty()) return true;
    UDrawPort port(this);
    port.enterFrameCoordinates();
    if (UScheme* scheme = getScheme()) port.setFont(scheme->getFont(nameFontIndex));
    port.drawTextInRect(name->getChars(), URect(nameMargin, 2, getWidth() - nameMargin, 2 + nameHeight), 0, 0);
    return true;
}

void PTrackNameControls::registerDefaultViews() {
    PComponentRegistry* registry = PComponentRegistry::get();
    if (!registry) return;
    registry->registerView("MTrackEvent", PViewClass::trackLane, "Track Lane", &makeLane);
    registry->registerView("MTrackEvent", PViewClass::trackControls, "Track Controls", &makeHeader);
}
