// The send and master effect slots as the mixer device drives them: switching, the
// effect buttons, solo and bypass of the master effects, and the dither after the master.
//
// Values set here with setValue do not come back to the device; those set through a user
// change do, and their reactions switch the effects.

#include "zspmixer/ZSPMixerDevice.h"

#include "collect/CmText.h"
#include "gui/application/UController.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPFxOutputBusValue.h"
#include "zspmixer/ZSPHostLink.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace {

constexpr int masterKind = ZSPHostLink::masterEffectKind;
constexpr const char* installFailedText { "Sorry, but the plug-in failed to install." };
constexpr const char* stereoRequiredText { "Sorry, a stereo effect is required here." };
constexpr const char* monoRequiredText { "Sorry, a mono effect is required here." };
constexpr const char* notInstalledText { "The effect could not be installed." };
constexpr const char* outOfMemoryText { "Not enough memory." };
constexpr const char* monoOnStereoText { "You will use the mono plug-in \"%s\" with the stereo channel \"%s\" !" };
constexpr const char* insertPlaceText { "Insert %d of channel %d \"%s\"" };
constexpr const char* groupInsertPlaceText { "Insert %d of group channel %d" };
constexpr const char* sendPlaceText { "send effect %d" };
constexpr const char* masterPlaceText { "master effect %d" };
constexpr const char* instrumentPlaceText { "instrument %d" };

const char* installFailure(int kind, int result) {
    if (result > 0) return nullptr;
    if (result == 0) return installFailedText;
    if (result < -1) return outOfMemoryText;
    if (kind == masterKind) return stereoRequiredText;
    if (kind == ZSPHostLink::sendEffectKind) return monoRequiredText;
    return notInstalledText;
}

}  // namespace

void ZSPMixerDevice::showAlert(const char* text) {
    UAlert::show(text);
}

void ZSPMixerDevice::tellInstallFailure(int kind, int result) const {
    const std::string reason = ZSPHostLink::current().takeRefusal();
    if (result <= 0 && !reason.empty())
        alert(reason.c_str());
    else if (const char* failure = installFailure(kind, result))
        alert(failure);
}

void ZSPMixerDevice::tellRefusal() {
    const std::string reason = ZSPHostLink::current().takeRefusal();
    if (!reason.empty()) alertLater(reason);
}

void ZSPMixerDevice::alertLater(const std::string& text) {
    if (std::find(pendingAlerts.begin(), pendingAlerts.end(), text) == pendingAlerts.end())
        pendingAlerts.push_back(text);
}

// Switched off first: the alert's modal loop runs the idle tick, and the next one, again.
void ZSPMixerDevice::tellFaultedPlugins() {
    ZSPHostLink& host = ZSPHostLink::current();
    ZSPHostLink::FaultedPlugin faulted;
    while (host.takeFaultedPlugin(faulted)) {
        setEffectActive(faulted.kind, faulted.channel, faulted.slot, false);
        char text[1024];
        std::snprintf(text, sizeof text, faultText, faulted.name.c_str(),
                      describeSlot(faulted.kind, faulted.channel, faulted.slot).c_str());
        alert(text);
    }
}

std::string ZSPMixerDevice::describeSlot(int kind, int channel, int slot) const {
    char text[512];
    const int number = slot + 1;
    switch (kind) {
    case ZSPHostLink::insertEffectKind:
        if (channel >= ZSPChannel::firstSubmixer) {
            std::snprintf(text, sizeof text, groupInsertPlaceText, number, channel - ZSPChannel::firstSubmixer + 1);
        } else {
            const ZSPChannel* strip = channelNumbered(channel);
            const char* name = strip != nullptr ? strip->getNameText().getChars() : nullptr;
            std::snprintf(text, sizeof text, insertPlaceText, number, channel + 1, name != nullptr ? name : "");
        }
        break;
    case ZSPHostLink::sendEffectKind: std::snprintf(text, sizeof text, sendPlaceText, number); break;
    case masterKind: std::snprintf(text, sizeof text, masterPlaceText, number); break;
    case ZSPHostLink::instrumentEffectKind: std::snprintf(text, sizeof text, instrumentPlaceText, number); break;
    default: text[0] = '\0'; break;
    }
    return text;
}

// Taken first: an alert's modal loop runs the idle tick again.
void ZSPMixerDevice::tellPendingAlerts() {
    const std::vector<std::string> texts = std::exchange(pendingAlerts, {});
    for (const std::string& text : texts) alert(text.c_str());
}

int ZSPMixerDevice::installEffect(int kind, int channel, int slot, int pluginIndex) {
    ZSPHostLink& host = ZSPHostLink::current();
    // A reason left from before is not this install's.
    host.takeRefusal();
    const int result = host.hasEffectHost() ? host.installEffect(kind, channel, slot, pluginIndex) : 0;
    if (result <= 0) tellInstallFailure(kind, result);
    if (kind == ZSPHostLink::sendEffectKind && slot >= 0 && slot < effectSlots) {
        sendEffectOutputBus[slot]->changed(UValue::valueChanged);
        announceSendBusses(slot);
    } else if (kind == ZSPHostLink::insertEffectKind) {
        if (ZSPChannel* strip = channelNumbered(channel)) {
            if (result > 0 && pluginIndex != -1) warnOfMonoInsert(channel, slot);
            // A plug-in that did not go in leaves the slot showing none.
            if (UValue* chosen = strip->getParameter(ZSPChannel::insertEffectFirstId + slot)) {
                const int shown = result > 0 ? pluginIndex + 1 : 0;
                if (shown > chosen->getMax()) chosen->setMax(shown);
                chosen->setValue(shown);
            }
            if (UValue* anyOn = strip->getParameter(ZSPChannel::insertId)) anyOn->setValue(host.anyInsertOn(channel));
        }
    }
    refreshEffectWindow(kind, channel);
    refreshEffectButtons();
    setModified();
    return result;
}

void ZSPMixerDevice::announceSendBusses(int slot) {
    for (int i = 0; i < getNumChannels(); ++i)
        if (UValue* bus = channelAt(i)->getParameter(ZSPChannel::sendBusFirstId + slot))
            bus->changed(UValue::valueChanged);
}

void ZSPMixerDevice::refreshEffectWindow(int kind, int channel) {
    UDesktop* desktop = UDesktop::get();
    if (desktop == nullptr) return;
    const char* windowClass = nullptr;
    CmObject* model = nullptr;
    switch (kind) {
    case ZSPHostLink::sendEffectKind: windowClass = sendEffectsWindowClass; break;
    case masterKind: windowClass = masterEffectsWindowClass; break;
    case ZSPHostLink::instrumentEffectKind: windowClass = instrumentsWindowClass; break;
    case ZSPHostLink::insertEffectKind: model = channelNumbered(channel); break;
    default: return;
    }
    if (windowClass == nullptr && model == nullptr) return;
    UWindow* window = desktop->findWindow(windowClass, model);
    if (window == nullptr) return;
    if (windowClass != nullptr) refreshEffectRack(window);
    window->invalidate();
}

// Emptied one by one, so that every window, bus and button of a slot follows as after a
// removal by hand. Without a host there is nothing to remove, and nothing to tell.
void ZSPMixerDevice::removeSlotEffects() {
    if (!ZSPHostLink::current().hasEffectHost()) return;
    for (const int kind : { masterKind, ZSPHostLink::instrumentEffectKind, ZSPHostLink::sendEffectKind })
        for (int slot = 0; slot < effectSlots; ++slot) installEffect(kind, 0, slot, -1);
}

int ZSPMixerDevice::heldModifiers() const {
    UController* controller = UController::get();
    return controller != nullptr ? controller->pollModifiers() : 0;
}

int ZSPMixerDevice::lastClickButton() const {
    const UController* controller = UController::get();
    return controller != nullptr ? controller->getClickButton() : 0;
}

bool ZSPMixerDevice::isForcedClick(int buttons) const {
    return (heldModifiers() & UController::controlBit) != 0 || (lastClickButton() & buttons) != 0;
}

void ZSPMixerDevice::sendEffectsButtonChanged() {
    ZSPHostLink& host = ZSPHostLink::current();
    if (isForcedClick(UController::rightButton)) {
        host.invertAllSendEffects();
        refreshEffectWindow(ZSPHostLink::sendEffectKind, 0);
    } else {
        openWindow(sendEffectsWindow);
    }
    sendEffectsButton->setValue(host.hasEffectHost() && host.anySlotEffectOn(ZSPHostLink::sendEffectKind));
}

void ZSPMixerDevice::masterEffectsButtonChanged(bool on) {
    ZSPHostLink& host = ZSPHostLink::current();
    if (isForcedClick(UController::middleButton | UController::rightButton)) {
        masterEffectsBypassValue->userSetValue(on ? 0 : 1);
        refreshEffectWindow(masterKind, 0);
    } else {
        openWindow(masterEffectsWindow);
    }
    masterEffectsButton->setValue(host.hasEffectHost() && host.anySlotEffectOn(masterKind));
}

void ZSPMixerDevice::warnOfMonoInsert(int channel, int slot) {
    const ZSPHostLink& host = ZSPHostLink::current();
    const ZSPChannel* strip = channelNumbered(channel);
    if (strip == nullptr || !strip->isStereo() || host.getInsertInputCount(channel, slot) == 2) return;
    const std::string plugin = host.getInsertName(channel, slot);
    const std::string channelName = strip->getNameText().getChars();
    FDefaultPool* pool = FDefaultPool::getGlobal();
    FDefaults* section = pool != nullptr ? pool->getSection((plugin + channelName).c_str(), 0) : nullptr;
    if (section != nullptr && section->getInt(monoWarningKey) != 0) return;
    char text[512];
    std::snprintf(text, sizeof text, monoOnStereoText, plugin.c_str(), channelName.c_str());
    showAlert(text);
    if (section != nullptr) section->setInt(monoWarningKey, 1);
}

bool ZSPMixerDevice::setEffectActive(int kind, int channel, int slot, bool on) {
    ZSPHostLink& host = ZSPHostLink::current();
    if (!host.hasEffectHost()) return false;
    host.takeRefusal();
    bool nowOn = on;
    if (kind == ZSPHostLink::insertEffectKind) {
        if (host.getInsertEffect(channel, slot) == -1) return false;
        setModified();
        host.setInsertActive(channel, slot, on);
        nowOn = host.isInsertActive(channel, slot);
        if (ZSPChannel* strip = channelNumbered(channel)) {
            if (UValue* anyOn = strip->getParameter(ZSPChannel::insertId)) anyOn->setValue(host.anyInsertOn(channel));
            if (UValue* slotOn = strip->getParameter(ZSPChannel::insertActiveFirstId + slot)) slotOn->setValue(nowOn);
        }
    } else {
        if (!host.hasSlotEffect(kind, slot)) return false;
        setModified();
        host.switchSlotEffect(kind, slot, on);
        nowOn = host.isSlotEffectOn(kind, slot);
        showSlotSwitch(kind, slot, nowOn);
    }
    // A plug-in the host keeps off (one that crashed, or ended the last run) says why.
    if (on && !nowOn) tellRefusal();
    refreshEffectButtons();
    return true;
}

void ZSPMixerDevice::showSlotSwitch(int kind, int slot, bool on) {
    if (slot < 0 || slot >= effectSlots) return;
    if (kind == masterKind) masterEffectActive[slot]->setValue(on);
    if (kind == ZSPHostLink::sendEffectKind) sendEffectActive[slot]->setValue(on);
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
        setEffectActive(masterKind, 0, slot, on);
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

void ZSPMixerDevice::ditherEditChanged(bool on) {
    if (!ZSPHostLink::current().showDitherEditor(on) && on) ditherEditValue->setValue(0);
}
