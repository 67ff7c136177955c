#include "remote/hui/PHuiRemote.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "program/PComponentRegistry.h"
#include "remote/hui/PHuiFader.h"

TARVEX_DEFINE_CLASS(PHuiRemote, PMidiRemote, 0)

namespace {

constexpr const char* huiStartUpHook { "PHuiRemote" };
constexpr std::int32_t huiUnlimitedInstances { 0x7fffffff };
constexpr int huiDeviceCategory { 0 };

// Null category: the marker window.
constexpr PZonePortRemote::ZoneNineKey huiZoneNine[] {
    { 0, "Devices", "ZSP Mixer" },
    { 1, "Devices", "ZSP Channel Settings" },
    { 2, "Transport", "Panel" },
    { 3, nullptr, nullptr },
};

CmObject* makeHuiRemote(CmObject*) {
    return new PHuiRemote;
}

// After the generic remote's, which stays first among the device classes.
const FInitializer huiStartUp(&PHuiRemote::startUp, huiStartUpHook, "PUniRemote");

}  // namespace

bool PHuiRemote::startUp() {
    PComponentRegistry* registry = PComponentRegistry::get();
    if (registry && !registry->contains(huiDeviceCategory, componentName))
        registry->registerComponent(huiDeviceCategory, componentName, huiUnlimitedInstances, &makeHuiRemote);
    return true;
}

std::vector<PZonePortRemote*>& PHuiRemote::consoles() {
    static std::vector<PZonePortRemote*> list;
    return list;
}

PHuiRemote::PHuiRemote()
    : PZonePortRemote(componentName, consoles(), huiZoneNine, static_cast<int>(std::size(huiZoneNine))) {
    for (int strip = 0; strip < stripCount; ++strip) installFader(strip, new PHuiFader(this, strip));
}
