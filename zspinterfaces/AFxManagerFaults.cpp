// AFxManager: plug-ins that failed. A library its probe did not pass is refused with a
// reason for the user; an instance the engine stopped after a fault while it ran is marked,
// switched off where it sits and reported; the plug-in that ended the last run is held off
// for this one. New instances are named for the crash report.

#include "zspinterfaces/AFxManager.h"

#include "storage/FCrashLog.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AFxCrashLabels.h"
#include "zspinterfaces/AFxWarnings.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <cstdio>
#include <set>
#include <utility>

namespace {

constexpr const char* insertPlaceText = "Insert %d of channel %d \"%s\"";
constexpr const char* groupInsertPlaceText = "Insert %d of group channel %d";
constexpr const char* sendPlaceText = "send effect %d";
constexpr const char* masterPlaceText = "master effect %d";
constexpr const char* instrumentPlaceText = "instrument %d";

std::set<std::string> heldOffKeys;

template <typename... Values>
std::string formatted(const char* format, Values... values) {
    char text[1024];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

}  // namespace

std::string AFxManager::takeRefusal() {
    return std::exchange(refusal, std::string());
}

bool AFxManager::refusedByProbe(AFxProbe::Verdict verdict, const std::string& name) {
    if (verdict == AFxProbe::Verdict::failed)
        refuse(formatted(probeFailedText, name.c_str()));
    else if (verdict == AFxProbe::Verdict::unavailable)
        refuse(formatted(probeMissingText, name.c_str(), AFxProbe::program().c_str()));
    else
        return false;
    return true;
}

void AFxManager::holdOffThisRun(const std::string& key) {
    if (!key.empty()) heldOffKeys.insert(key);
}

bool AFxManager::isHeldOffThisRun(const std::string& key) {
    return heldOffKeys.count(key) != 0;
}

// The library the instance came from is loaded by now: the report names its module.
void AFxManager::welcome(ANEffect* instance) {
    std::string key;
    std::string name;
    if (!getPluginKey(instance, key, name)) return;
    AFxCrashLabels::add(instance->getRecord(), name, key);
    if (isHeldOffThisRun(key)) instance->holdOff();
    FCrashLog::refreshModules();
}

void AFxManager::takeFaultedEffects() {
    while (ZspEffect* record = VE_takeFaultedEffect())
        if (ANEffect* instance = findEffectByRecord(record); instance != nullptr && !instance->hasFaulted())
            tellFault(instance);
}

// Told once the slot's switch is off: the alert's modal loop may run the idle tick again.
void AFxManager::tellFault(ANEffect* instance) {
    instance->markFaulted();
    ZSPMixerDevice* device = ZSPMixerDevice::global();
    if (device != nullptr)
        device->setEffectActive(instance->getSlotKind(), instance->getEngineChannel(), instance->getSlot(), false);
    const std::string text = formatted(faultText, instance->getName().c_str(), placeOf(*instance).c_str());
    if (device != nullptr)
        device->alert(text.c_str());
    else
        AFxWarnings::alert(text);
}

std::string AFxManager::placeOf(const ANEffect& instance) const {
    const int slot = instance.getSlot() + 1;
    switch (instance.getSlotKind()) {
    case ANEffect::slotChannelInsert: {
        const int channel = instance.getEngineChannel();
        if (AEngineLayout::isSubmixer(channel))
            return formatted(groupInsertPlaceText, slot, channel - AEngineLayout::audioChannels + 1);
        const ZSPMixerDevice* device = ZSPMixerDevice::global();
        const ZSPChannel* strip = device != nullptr ? device->channelNumbered(channel) : nullptr;
        const char* name = strip != nullptr ? strip->getNameText().getChars() : nullptr;
        return formatted(insertPlaceText, slot, channel + 1, name != nullptr ? name : "");
    }
    case ANEffect::slotSend: return formatted(sendPlaceText, slot);
    case ANEffect::slotMasterInsert: return formatted(masterPlaceText, slot);
    case ANEffect::slotInstrument: return formatted(instrumentPlaceText, slot);
    default: return instance.getName();
    }
}
