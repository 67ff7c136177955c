#include "remote/dm2000/PDm2000Remote.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "program/PComponentRegistry.h"
#include "remote/dm2000/PDm2000Fader.h"

TARVEX_DEFINE_CLASS(PDm2000Remote, PMidiRemote, 0)

namespace {

constexpr const char* dm2000StartUpHook { "PDm2000Remote" };
constexpr std::int32_t dm2000UnlimitedInstances { 0x7fffffff };
constexpr int dm2000DeviceCategory { 0 };

// Null category: the marker window.
constexpr PZonePortRemote::ZoneNineKey dm2000ZoneNine[] {
    { 0, "Devices", "ZSP Mixer" },
    { 2, "Devices", "ZSP Channel Settings" },
    { 3, nullptr, nullptr },
};

CmObject* makeDm2000Remote(CmObject*) {
    return new PDm2000Remote;
}

// After the generic remote's, which stays first among the device classes.
const FInitializer dm2000StartUp(&PDm2000Remote::startUp, dm2000StartUpHook, "PUniRemote");

}  // namespace

bool PDm2000Remote::startUp() {
    PComponentRegistry* registry = PComponentRegistry::get();
    if (registry && !registry->contains(dm2000DeviceCategory, componentName))
        registry->registerComponent(dm2000DeviceCategory, componentName, dm2000UnlimitedInstances, &makeDm2000Remote);
    return true;
}

std::vector<PZonePortRemote*>& PDm2000Remote::consoles() {
    static std::vector<PZonePortRemote*> list;
    return list;
}

PDm2000Remote::PDm2000Remote()
    : PZonePortRemote(componentName, consoles(), dm2000ZoneNine, static_cast<int>(std::size(dm2000ZoneNine))) {
    for (int strip = 0; strip < stripCount; ++strip) installFader(strip, new PDm2000Fader(this, strip));
}
