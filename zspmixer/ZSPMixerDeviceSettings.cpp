#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSpeakerArrangement.h"

namespace {

ZSPMixerDevice::SettingsHandler settingsHandler { nullptr };

}  // namespace

void ZSPMixerDevice::setSpeakerArrangement(const ZSPSpeakerArrangement& arrangement) {
    masterOutputs->setSpeakerArrangement(arrangement, getParameter(masterFlagTag));
    changed(speakersChangedMessage);
}

void ZSPMixerDevice::setSettingsHandler(SettingsHandler handler) {
    settingsHandler = handler;
}

bool ZSPMixerDevice::mixerSettingsCommand(int command) {
    if (command < firstSettingsCommand || command > lastSettingsCommand) return false;
    return settingsHandler != nullptr && settingsHandler(this, command);
}
