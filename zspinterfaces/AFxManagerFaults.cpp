// AFxManager: plug-ins that failed. A library its probe did not pass is refused with a
// reason for the user; an instance the engine stopped after a fault while it ran is marked
// and handed to the mixer device, which switches its slot off and tells the user; the
// plug-in that ended the last run is held off for this one. New instances are named for the
// crash report.

#include "zspinterfaces/AFxManager.h"

#include "zspdll/VE.h"
#include "zspinterfaces/AFxCrashLabels.h"
#include "zspinterfaces/ANEffect.h"

#include <cstdio>
#include <utility>

namespace {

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

void AFxManager::welcome(ANEffect* instance) {
    std::string key;
    std::string name;
    if (!getPluginKey(instance, key, name)) return;
    AFxCrashLabels::add(instance->getRecord(), name, key);
    if (isHeldOffThisRun(key)) instance->holdOff();
}

ANEffect* AFxManager::takeFaultedEffect() {
    while (ZspEffect* record = VE_takeFaultedEffect()) {
        ANEffect* instance = findEffectByRecord(record);
        if (instance == nullptr || instance->hasFaulted()) continue;
        instance->markFaulted();
        return instance;
    }
    return nullptr;
}
