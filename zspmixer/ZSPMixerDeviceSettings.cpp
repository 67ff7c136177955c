// ZSPMixerDevice: the stored master record, the speaker arrangement and the mixer
// settings commands.

#include "zspmixer/ZSPMixerDevice.h"

#include "collect/FArchive.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMasterRecord.h"
#include "zspmixer/ZSPSpeakerArrangement.h"

#include <utility>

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

bool ZSPMixerDevice::writeTo(FArchive* archive) const {
    return ZSPMasterRecord::write(*archive, *this) && archive->getError() == 0;
}

bool ZSPMixerDevice::readFrom(FArchive* archive) {
    ZSPMasterRecord record;
    if (!record.read(*archive) || archive->getError() != 0) return false;
    applyRecord(record, false);
    return true;
}

void ZSPMixerDevice::applyRecord(const ZSPMasterRecord& record, bool masterEffectsOnly) {
    const bool wasLoading = std::exchange(loadingState, true);
    if (masterEffectsOnly)
        record.applyMasterEffectsTo(*this);
    else
        record.applyTo(*this);
    loadingState = wasLoading;
}
