#include "remote/tovrane/PTovraneZSPBussesBank.h"

#include "collect/FClass.h"
#include "remote/tovrane/PTovranePageGroup.h"
#include "remote/tovrane/PTovraneZSPMixerBank.h"

#include <cstdio>
#include <string>

TARVEX_DEFINE_CLASS(PTovraneZSPBussesBank, PTovraneRemoteBank, 0)

namespace {

constexpr int bussesMixer { 2 };
constexpr std::int32_t bussesDevice { -1 };
constexpr std::int32_t bussesMasterVolume { 5007 };
constexpr std::int32_t bussesOutputLevel { PTovraneZSPMixerBank::fourCharTag("MVL0") };
constexpr std::int32_t bussesPairMute { 4751 };
constexpr std::int32_t bussesPairCell { 4815 };
constexpr const char* bussesLayer { "BusLevel" };

std::string bussesControl(const char* format, int number) {
    char made[32];
    std::snprintf(made, sizeof made, format, number);
    return made;
}

}  // namespace

PTovraneZSPBussesBank::PTovraneZSPBussesBank(PTovraneRemote* remote, PUniRemoteControlMap* map)
    : PTovraneRemoteBank(remote, map) {
    setName(bussesName);
    if (!remote || !map) return;
    addDevice(PTovraneZSPMixerBank::mixerName);
    addCommandEntry("No Shift", "Studio", "Devices", "ZSP Outputs", pushButton);
    addValueEntry("Fader9", bussesMasterVolume, bussesDevice, bussesMixer, 0);
    addValueEntry("Touch9", bussesMasterVolume, bussesDevice, bussesMixer, touch);
    addLayer(bussesLayer);
    for (int i = 1; i <= 8; ++i) {
        const std::int32_t level = bussesOutputLevel + i - 1;
        const std::int32_t pair = (i - 1) / 2;
        addValueEntry(bussesControl("Fader%d", i).c_str(), level, bussesDevice, bussesMixer, 0);
        addValueEntry(bussesControl("Touch%d", i).c_str(), level, bussesDevice, bussesMixer, touch);
        addValueEntry(bussesLayer, bussesControl("Dsp%dRow2", i).c_str(), level, bussesDevice, bussesMixer, 0);
        addValueEntry(bussesLayer, bussesControl("Dsp%dRow1", i).c_str(), bussesPairCell + pair, bussesDevice,
                      bussesMixer, 0);
        addValueEntry(bussesControl("Mute%d", i).c_str(), bussesPairMute + pair, bussesDevice, bussesMixer,
                      toggle | pushButton);
        addValueEntry(bussesLayer, bussesControl("Dial%d", i).c_str(), PTovraneRemote::nullTag, bussesDevice,
                      remoteDevice, 0x70000);
    }
    addLayer("Bus");
    auto* group = new PTovranePageGroup("Bus", &PTovraneRemote::pairedWidths, 0, 1, nullptr);
    group->addPage(bussesLayer);
    addPageGroup(group);
    setCurrentGroup(1);
}
