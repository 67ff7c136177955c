#include "marker/views/PMarkerTrackControls.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MContext.h"
#include "engine/MMacroCommand.h"
#include "engine/MRoot.h"
#include "gui/controls/USwitch.h"
#include "gui/drawing/UScheme.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "marker/MMarkerTrackEvent.h"
#include "transport/TTimeDomain.h"

TARVEX_DEFINE_CLASS(PMarkerTrackControls, PTrackControls, 0)

namespace {

UTranslationRecord controlsToggleText { PMarkerTrackControls::toggleTitle };
constexpr int controlsNameAlignment { 1 };
constexpr int controlsNameOptions { 1 };

}  // namespace

PMarkerTrackControls::PMarkerTrackControls(MMarkerTrackEvent* track)
    : PTrackControls(URect(0, 0, panelWidth, panelHeight), track), markerTrack(track) {
    if (!track) return;
    track->retain();
    if (track->getNode()) track->getNode()->addDependent(this);
    // The track's name is a text of the program's: it is translated like one.
    const CmText* name = track->getName();
    UTranslationRecord shown { name ? name->getChars() : "" };
    auto* label =
        new ULabel(URect(10, 2, 97, 16), getTranslatedString(&shown), controlsNameAlignment, controlsNameOptions);
    if (const UScheme* scheme = getScheme()) label->setFont(scheme->getFont(nameFontIndex));
    addSubview(label);
    switchValue = new UValue;
    FSharedHolder<UBitmapResource> bitmap(new UBitmapResource(switchBitmapId, nullptr));
    timeBaseSwitch = new USwitch(URect(89, 4, 98, 13), switchValue, bitmap.get(), USwitch::toggle);
    timeBaseSwitch->setWantsFocus(false);
    addSubview(timeBaseSwitch);
    showTimeBase();
    switchValue->setClient(this, switchTag);
}

PMarkerTrackControls::~PMarkerTrackControls() {
    if (switchValue) {
        switchValue->setClient(nullptr, 0);
        switchValue->release();
    }
    if (!markerTrack) return;
    if (markerTrack->getNode()) markerTrack->getNode()->removeDependent(this);
    markerTrack->release();
}

CmObject* PMarkerTrackControls::makeControls(CmObject* model, CmObject*) {
    auto* track = dynamic_cast<MMarkerTrackEvent*>(model);
    return track ? new PMarkerTrackControls(track) : nullptr;
}

void PMarkerTrackControls::showTimeBase() {
    showing = true;
    switchValue->setValue(markerTrack->getTimeDomain().isMusical() ? 1 : 0);
    showing = false;
}

void PMarkerTrackControls::update(CmObject* sender, FChangeMessage message) {
    if (!sender || !markerTrack) return PTrackControls::update(sender, message);
    if (sender == markerTrack->getNode()) return showTimeBase();
    if (sender == switchValue) {
        if (!showing) toggleTimeBase();
        return;
    }
    PTrackControls::update(sender, message);
}

// A track outside a project keeps its time base.
void PMarkerTrackControls::toggleTimeBase() {
    MRoot* root = markerTrack->getRoot();
    if (!root) return showTimeBase();
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    MContext context(root);
    const TTimeDomain target =
        switchValue->getValue() ? TTimeDomain(root->getTempoTrack(), root->getSignatureTrack()) : TTimeDomain();
    markerTrack->convertTimeDomain(&context, macro.get(), target);
    macro->performIfNotEmpty(getTranslatedString(&controlsToggleText), root);
}
