// The send and master effect slots as the mixer device drives them: switching, the
// effect buttons, solo and bypass of the master effects, and the dither after the master.
//
// Values set here with setValue do not come back to the device; those set through a user
// change do, and their reactions switch the effects.

#include "zspmixer/ZSPMixerDevice.h"

#include "zspmixer/ZSPHostLink.h"

namespace {

constexpr int masterKind = ZSPHostLink::masterEffectKind;

}  // namespace

bool ZSPMixerDevice::setEffectActive(int kind, int slot, bool on) {
    ZSPHostLink& host = ZSPHostLink::current();
    if (!host.hasEffectHost() || !host.hasSlotEffect(kind, slot)) return false;
    setModified();
    host.switchSlotEffect(kind, slot, on);
    refreshEffectButtons();
    return true;
}

void ZSPMixerDevice::refreshEffectButtons() {
    const ZSPHostLink& host = ZSPHostLink::current();
    if (!host.hasEffectHost()) return;
    sendEffectsButton->setValue(host.anySlotEffectOn(ZSPHostLink::sendEffectKind));
    masterEffectsButton->setValue(host.anySlotEffectOn(masterKind));
}

void ZSPMixerDevice::saveMasterActive() {
    for (int slot = 0; slot < effectSlots; ++slot) savedMasterActive[slot] = masterEffectActive[slot]->getValue() != 0;
}

// Slot alone on: the others off, their active and solo values 0.
void ZSPMixerDevice::soloMasterEffect(int slot) {
    ZSPHostLink& host = ZSPHostLink::current();
    for (int other = 0; other < effectSlots; ++other) {
        if (other == slot) continue;
        if (host.hasSlotEffect(masterKind, other)) host.switchSlotEffect(masterKind, other, false);
        masterEffectActive[other]->setValue(0);
        masterEffectSolo[other]->setValue(0);
    }
    masterEffectSolo[slot]->setValue(1);
    masterEffectActive[slot]->setValue(1);
    if (host.hasSlotEffect(masterKind, slot)) host.switchSlotEffect(masterKind, slot, true);
    refreshEffectButtons();
}

// Every slot back to its state from before the solo, but keptOffSlot (-1 for none) stays off.
void ZSPMixerDevice::endMasterSolo(int keptOffSlot) {
    ZSPHostLink& host = ZSPHostLink::current();
    masterSoloActive = false;
    for (int slot = 0; slot < effectSlots; ++slot) {
        const bool on = slot != keptOffSlot && savedMasterActive[slot];
        masterEffectSolo[slot]->setValue(0);
        masterEffectActive[slot]->setValue(on);
        if (host.hasSlotEffect(masterKind, slot)) host.switchSlotEffect(masterKind, slot, on);
    }
    refreshEffectButtons();
}

void ZSPMixerDevice::masterSoloChanged(int slot, bool on) {
    ZSPHostLink& host = ZSPHostLink::current();
    if (!on) {
        endMasterSolo(-1);
        return;
    }
    if (host.hasEffectHost() && !host.hasSlotEffect(masterKind, slot)) {
        masterEffectSolo[slot]->setValue(0);
        return;
    }
    masterEffectsBypassValue->setValue(0);
    if (!masterSoloActive) saveMasterActive();
    masterSoloActive = true;
    soloMasterEffect(slot);
}

void ZSPMixerDevice::masterActiveChanged(int slot, bool on) {
    ZSPHostLink& host = ZSPHostLink::current();
    if (!host.hasSlotEffect(masterKind, slot)) {
        masterEffectActive[slot]->setValue(0);
        return;
    }
    if (!masterSoloActive) {
        if (on) masterEffectsBypassValue->setValue(0);
        setEffectActive(masterKind, slot, on);
        return;
    }
    masterEffectsBypassValue->setValue(0);
    if (on)
        soloMasterEffect(slot);
    else if (masterEffectSolo[slot]->getValue() != 0)
        endMasterSolo(slot);
}

void ZSPMixerDevice::masterBypassChanged(bool on) {
    for (const auto& solo : masterEffectSolo) solo->setValue(0);
    if (on && !masterSoloActive) saveMasterActive();
    masterSoloActive = false;
    for (int slot = 0; slot < effectSlots; ++slot)
        masterEffectActive[slot]->userSetValue(on ? 0 : savedMasterActive[slot]);
    refreshEffectButtons();
}

void ZSPMixerDevice::ditherOnChanged(bool on) {
    if (!ZSPHostLink::current().setDitherOn(on) && on) ditherOnValue->setValue(0);
}
