#include "zspmixer/tracks/ZSPTrackKinds.h"

#include "automation/MAutomationTrackEvent.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "devices/PDeviceLink.h"
#include "engine/MEventFilter.h"
#include "engine/MRoot.h"
#include "engine/MTrack.h"
#include "gui/windows/UAlert.h"
#include "program/PComponentRegistry.h"

#include <vector>

UTranslationRecord ZSPTrackKinds::secondMasterText { "There can be only one master automation track!" };
UTranslationRecord ZSPTrackKinds::secondPluginText { "There can be only one plug-in automation track!" };

namespace {

const FInitializer tracksHook(&ZSPTrackKinds::registerKinds, ZSPTrackKinds::hookName);

void showAlert(const char* text) {
    UAlert::show(text);
}

ZSPTrackKinds::Alert currentAlert = showAlert;

class AutomationTracks : public MEventFilter {
public:
    bool accept(const MEvent* event) override { return event->isTrack() && event->isClass("MAutomationTrackEvent"); }
};

MRoot* rootOf(CmObject* argument) {
    return argument != nullptr && argument->isKindOf("MRoot") ? static_cast<MRoot*>(argument) : nullptr;
}

PDeviceLink deviceLink(const char* device) {
    PDeviceLink link;
    link.kind = PDeviceLink::kindDevice;
    link.name = device;
    return link;
}

// One track for the device: refused with the text when the root has one already.
CmObject* createSingle(CmObject* argument, const char* device, UTranslationRecord* refusal) {
    MRoot* root = rootOf(argument);
    if (ZSPTrackKinds::hasAutomationTrackFor(root, device)) {
        currentAlert(getTranslatedString(refusal));
        return nullptr;
    }
    return new MAutomationTrackEvent(root, deviceLink(device));
}

}  // namespace

void ZSPTrackKinds::setAlert(Alert alert) {
    currentAlert = alert != nullptr ? alert : showAlert;
}

bool ZSPTrackKinds::registerKinds() {
    PComponentRegistry* registry = PComponentRegistry::get();
    if (registry == nullptr) return true;
    registry->registerComponent(PComponentRegistry::trackTypes, groupChannelName, unlimited, &createGroupChannel);
    registry->registerComponent(PComponentRegistry::trackTypes, masterAutomationName, 1, &createMasterAutomation);
    registry->registerComponent(PComponentRegistry::trackTypes, pluginAutomationName, 1, &createPluginAutomation);
    return true;
}

bool ZSPTrackKinds::hasAutomationTrackFor(MRoot* root, const char* device) {
    if (root == nullptr) return false;
    AutomationTracks filter;
    std::vector<MEvent*> tracks;
    root->collectMatching(filter, tracks, true);
    for (MEvent* event : tracks) {
        const MTrack* track = event->getTrack();
        if (track != nullptr && track->getLink().kind == PDeviceLink::kindDevice && track->getLink().name == device)
            return true;
    }
    return false;
}

// The track owns its group channel as an audio track owns its channel: the deck makes a
// submixer channel when the track comes into the project and removes it with the track, and
// the channel's settings travel in the track's channel state.
CmObject* ZSPTrackKinds::createGroupChannel(CmObject* argument) {
    PDeviceLink link;
    link.kind = PDeviceLink::kindDeviceNumber;
    link.name = multitrackDevice;
    link.number = groupChannelKind;
    return new MAutomationTrackEvent(rootOf(argument), link);
}

CmObject* ZSPTrackKinds::createMasterAutomation(CmObject* argument) {
    return createSingle(argument, mixerDevice, &secondMasterText);
}

CmObject* ZSPTrackKinds::createPluginAutomation(CmObject* argument) {
    return createSingle(argument, effectsDevice, &secondPluginText);
}
