// ZSPMixerDevice: what the stored master record needs of the effect slots when it is
// written and applied.

#include "zspmixer/ZSPMixerDevice.h"

#include "zspmixer/ZSPHostLink.h"

void ZSPMixerDevice::emptyEffectSlots(int kind) {
    const ZSPHostLink& host = ZSPHostLink::current();
    for (int slot = 0; slot < effectSlots; ++slot)
        if (host.hasSlotEffect(kind, slot)) installEffect(kind, -1, slot, -1);
}

void ZSPMixerDevice::restoreSavedMasterActive(const std::array<bool, effectSlots>& saved) {
    savedMasterActive = saved;
    masterSoloActive = false;
}

// Telling the user changes nothing of the mixer, so a record being written may do it.
void ZSPMixerDevice::alert(const char* text) const {
    const_cast<ZSPMixerDevice*>(this)->showAlert(text);
}
