#include "remote/tovrane/PTovraneZSPMixerBank.h"

#include "collect/FClass.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"
#include "remote/tovrane/PTovraneChannelEffectPageGroup.h"
#include "remote/tovrane/PTovraneEffectPageGroup.h"
#include "remote/tovrane/PTovraneFaderSetPageGroup.h"
#include "remote/tovrane/PTovraneSelChanPageGroup.h"

#include <cstdio>
#include <string>

TARVEX_DEFINE_CLASS(PTovraneZSPMixerBank, PTovraneRemoteBank, 0)

namespace {

using MixerBank = PTovraneZSPMixerBank;

constexpr int zspRemote { PTovraneRemoteBank::remoteDevice };
constexpr int zspMixer { MixerBank::mixerDevice };
constexpr int zspEffects { MixerBank::effectsDevice };
constexpr std::int32_t zspDevice { -1 };
constexpr std::int32_t zspSelected { -2 };

// Channel parameters.
constexpr std::int32_t zspVolume { 1025 };
constexpr std::int32_t zspName { 1024 };
constexpr std::int32_t zspPanLeftRight { 1026 };
constexpr std::int32_t zspPanFrontRear { MixerBank::fourCharTag("PAN1") };
constexpr std::int32_t zspMute { 1027 };
constexpr std::int32_t zspSolo { 1028 };
constexpr std::int32_t zspSelect { 4000 };
constexpr std::int32_t zspRecordArm { 4002 };
constexpr std::int32_t zspEqGain { MixerBank::fourCharTag("EQG0") };
constexpr std::int32_t zspEqFrequency { MixerBank::fourCharTag("EQF0") };
constexpr std::int32_t zspEqQ { MixerBank::fourCharTag("EQQ0") };
constexpr std::int32_t zspEqEnable { MixerBank::fourCharTag("EQO0") };
constexpr std::int32_t zspEqBypass { MixerBank::fourCharTag("EQE0") };
constexpr std::int32_t zspSendLevel { MixerBank::fourCharTag("FXG0") };
constexpr std::int32_t zspSendEnable { MixerBank::fourCharTag("FXO0") };
constexpr std::int32_t zspSendPrePost { MixerBank::fourCharTag("FXP0") };
constexpr std::int32_t zspSendBus { 1050 };
constexpr std::int32_t zspSendDry { 1058 };
constexpr std::int32_t zspRoutingBus { 5050 };
constexpr std::int32_t zspRoutingInput { 5051 };
constexpr std::int32_t zspMonitor { 4001 };
constexpr std::int32_t zspInsertEffect { 5057 };
constexpr std::int32_t zspInsertOn { 5053 };
constexpr std::int32_t zspInsertParameters { 1099 };
constexpr std::int32_t zspInsertStride { 256 };
constexpr std::int32_t zspInsertSpan { 254 };
// Mixer device parameters.
constexpr std::int32_t zspMasterVolume { 5007 };
constexpr std::int32_t zspWrite { 5102 };
constexpr std::int32_t zspRead { 5101 };
constexpr std::int32_t zspMuteDefeat { 4100 };
constexpr std::int32_t zspSoloDefeat { 4099 };
constexpr std::int32_t zspMasterEffectOn { 5020 };
constexpr std::int32_t zspMasterSend { MixerBank::fourCharTag("MFX0") };
// Effects device parameters: effect j (from 0) lives at j << 22.
constexpr std::int32_t zspEffectStride { 1 << 22 };
constexpr std::int32_t zspMasterEffectParameters { 0x140000 };
constexpr std::int32_t zspSendEffectParameters { 0x120000 };
constexpr std::int32_t zspInstrumentParameters { 0x1C0000 };
constexpr std::int32_t zspEffectSpan { 0x10000 };
constexpr std::int32_t zspSendEffectOn { 0x1E0002 };
constexpr std::int32_t zspInstrumentOn { 0x200002 };
// The remote's own parameters.
constexpr std::int32_t zspNull { PTovraneRemote::nullTag };
constexpr std::int32_t zspFirstStrip { PTovraneRemote::firstStripTag };
constexpr std::int32_t zspEffectNameStrip { PTovraneRemote::firstStripTag + 2 };
// Flags: encoder modes in bits 16-19.
constexpr std::uint32_t zspLevelMode { 0x10000 };
constexpr std::uint32_t zspQMode { 0x20000 };
constexpr std::uint32_t zspFrequencyMode { 0x30000 };
constexpr std::uint32_t zspPanMode { 0x40000 };
constexpr std::uint32_t zspChoiceMode { 0x60000 };
constexpr std::uint32_t zspSwitchMode { 0x70000 };
constexpr std::uint32_t zspNotAutomated { PTovraneRemoteBank::notAutomated };
constexpr std::uint32_t zspPush { PTovraneRemoteBank::pushButton };
constexpr std::uint32_t zspToggle { PTovraneRemoteBank::toggle };
constexpr std::uint32_t zspTouch { PTovraneRemoteBank::touch };
constexpr int zspParamsPerPage { 4 };

std::string zspText(const char* format, const char* text) {
    char made[64];
    std::snprintf(made, sizeof made, format, text);
    return made;
}

std::string zspNumber(const char* format, int number) {
    char made[64];
    std::snprintf(made, sizeof made, format, number);
    return made;
}

}  // namespace

PTovraneZSPMixerBank::PTovraneZSPMixerBank(PTovraneRemote* remote, PUniRemoteControlMap* map,
                                           const PTovraneRemote::PageValues& pages, int firstChannel, const char* name,
                                           int nameNumber)
    : PTovraneRemoteBank(remote, map), pagePositions(&pages), firstChannel(firstChannel), nameNumber(nameNumber) {
    setName(name ? name : normalName);
    if (!remote || !map) return;
    addDevice(mixerName);
    addDevice(effectsName);
    addChannelEntries();
    addModeButtons();
    addFaderSetGroups();
    addSelectedChannelGroups();
    addEffectGroups();
    auto* masters = new PTovranePageGroup("Send Masters", &PTovraneRemote::uniformWidths, 3, 2, (*pagePositions)[24]);
    addLayer("Send MastersLevel");
    for (int strip = 0; strip < 8; ++strip)
        addStripPot("Send MastersLevel", strip, zspMasterSend + strip, zspDevice, zspMixer, zspLevelMode);
    masters->addPage("Send MastersLevel");
    addNamedGroup(masters);
    setCurrentGroup(1);
}

void PTovraneZSPMixerBank::addChannelEntries() {
    const int f = firstChannel;
    addCommandEntry("No Shift", "Studio", "Devices", mixerName, zspPush);
    addStripEntries("Fader%d", zspVolume, f, zspMixer, 0);
    addStripEntries("Dsp%dRow2", zspName, f, zspMixer, 0);
    addStripEntries("Touch%d", zspVolume, f, zspMixer, zspTouch);
    addLayer("Select");
    addLayer("Arm");
    addStripEntries("Select", "Select%d", zspSelect, f, zspMixer, zspNotAutomated | zspPush);
    addStripEntries("Arm", "Select%d", zspRecordArm, f, zspMixer, zspNotAutomated | zspToggle | zspPush);
    addCommandEntry("Select", "Arm", PTovraneRemote::category, "Arm", 0);
    addCommandEntry("Arm", "Arm", PTovraneRemote::category, "Select", 0);
    addStripEntries("Mute%d", zspMute, f, zspMixer, zspToggle | zspPush);
    addStripEntries("Solo%d", zspSolo, f, zspMixer, zspNotAutomated | zspToggle | zspPush);
    addValueEntry("MuteDef", zspMuteDefeat, zspDevice, zspMixer, zspNotAutomated | zspPush);
    addValueEntry("SoloDef", zspSoloDefeat, zspDevice, zspMixer, zspNotAutomated | zspPush);
    addValueEntry("Fader9", zspMasterVolume, zspDevice, zspMixer, 0);
    addValueEntry("Touch9", zspMasterVolume, zspDevice, zspMixer, zspTouch);
    addValueEntry("Write", zspWrite, zspDevice, zspMixer, zspNotAutomated | zspToggle | zspPush);
    addValueEntry("Read", zspRead, zspDevice, zspMixer, zspNotAutomated | zspToggle | zspPush);
}

void PTovraneZSPMixerBank::addModeButtons() {
    struct Mode {
        const char* control;
        const char* command;
    };
    static constexpr Mode modes[] {
        { "Send Masters", "Send Masters" },
        { "Send FX", "Send FX" },
        { "Master FX", "Master FX" },
        { "EQ1", "EQ1" },
        { "EQ2", "EQ2" },
        { "EQ3", "EQ3" },
        { "EQ4", "EQ4" },
        { "Instruments", "Instr" },
        { "Routing", "Routing " },
        { "Pan", "Pan " },
        { "EQ", "EQ's" },
        { "Aux", "FX Send" },
        { "InsFX", "Insert" },
        { "Routing ", "Routing" },
        { "Pan ", "Pan" },
    };
    for (const Mode& mode : modes) addCommandEntry(mode.control, PTovraneRemote::category, mode.command, zspPush);
    for (int send = 1; send <= 8; ++send)
        addCommandEntry(zspNumber("Aux%d", send).c_str(), PTovraneRemote::category,
                        zspNumber("FX Send%d", send).c_str(), zspPush);
}

void PTovraneZSPMixerBank::addNamedGroup(PTovranePageGroup* group) {
    addLayer(group->getName().getChars());
    addPageGroup(group);
}

void PTovraneZSPMixerBank::addNullStrips(const char* layer, int fromStrip) {
    for (int strip = fromStrip; strip < 8; ++strip)
        addStripPot(layer, strip, zspNull, zspDevice, zspRemote, zspNotAutomated);
}

void PTovraneZSPMixerBank::addFaderSetGroups() {
    struct Page {
        const char* format;
        std::int32_t tag;
        std::int32_t step;  // the tag grows with the band or send number
        std::uint32_t flags;
    };
    const auto addGroup = [this](const char* name, int position, const Page* pages, int count, int number) {
        auto* group =
            new PTovraneFaderSetPageGroup(name, &PTovraneRemote::uniformWidths, 2, 1, (*pagePositions)[position]);
        for (int i = 0; i < count; ++i) {
            const std::string layer = zspText(pages[i].format, name);
            addStripLayer(layer.c_str(), pages[i].tag + pages[i].step * (number - 1), firstChannel, zspMixer,
                          pages[i].flags);
            group->addPage(layer.c_str());
        }
        addNamedGroup(group);
    };
    static constexpr Page pan[] { { "%sPan Left-Right", zspPanLeftRight, 0, zspPanMode },
                                  { "%sPan Front-Rear", zspPanFrontRear, 0, zspPanMode } };
    static constexpr Page routing[] { { "%sBus", zspRoutingBus, 0, zspNotAutomated },
                                      { "%sInput", zspRoutingInput, 0, zspNotAutomated },
                                      { "%sMonitor", zspMonitor, 0, zspSwitchMode | zspNotAutomated } };
    static constexpr Page eq[] { { "%sGain", zspEqGain, 1, zspPanMode },
                                 { "%sFreq", zspEqFrequency, 1, zspFrequencyMode },
                                 { "%sQ", zspEqQ, 1, zspQMode },
                                 { "%sEnable", zspEqEnable, 1, zspSwitchMode },
                                 { "%sBypass", zspEqBypass, 0, zspSwitchMode } };
    static constexpr Page send[] { { "%sLevel", zspSendLevel, 1, zspLevelMode },
                                   { "%sEnable", zspSendEnable, 1, zspSwitchMode },
                                   { "%sPre/Post", zspSendPrePost, 1, zspSwitchMode },
                                   { "%sBus", zspSendBus, 1, zspChoiceMode },
                                   { "%sDry", zspSendDry, 0, zspSwitchMode } };
    addGroup("Pan ", 6, pan, 2, 1);
    addGroup("Routing ", 7, routing, 3, 1);
    for (int band = 1; band <= 4; ++band) addGroup(zspNumber("EQ%d", band).c_str(), band - 1, eq, 5, band);
    for (int s = 1; s <= 8; ++s) addGroup(zspNumber("FX Send%d", s).c_str(), 8 + s - 1, send, 5, s);
}

void PTovraneZSPMixerBank::addSelectedChannelGroups() {
    struct Strip {
        std::int32_t tag;
        std::uint32_t flags;
    };
    // A layer of the selected channel: the strips listed, the null value on the rest.
    const auto addLayerOf = [this](const std::string& layer, std::initializer_list<Strip> strips) {
        addLayer(layer.c_str());
        int strip = 0;
        for (const Strip& s : strips) addStripPot(layer.c_str(), strip++, s.tag, zspSelected, zspMixer, s.flags);
        addNullStrips(layer.c_str(), strip);
    };
    const auto group = [this](const char* name, int position) {
        return new PTovraneSelChanPageGroup(name, this, &PTovraneRemote::uniformWidths, 3, 2,
                                            (*pagePositions)[position]);
    };
    auto* pan = group("Pan", 23);
    addLayerOf("PanPan", { { zspPanLeftRight, zspPanMode }, { zspPanFrontRear, zspPanMode } });
    pan->addPage("PanPan");
    addNamedGroup(pan);

    auto* routing = group("Routing", 22);
    constexpr std::uint32_t routingFlags { zspChoiceMode | zspNotAutomated };
    addLayerOf("RoutingRouting",
               { { zspRoutingBus, routingFlags }, { zspRoutingInput, routingFlags }, { zspMonitor, routingFlags } });
    routing->addPage("RoutingRouting");
    addNamedGroup(routing);

    auto* eqs = group("EQ's", 16);
    for (int band = 0; band < 4; ++band) {
        const std::string layer = zspNumber("EQ'sEQ %d", band + 1);
        addLayerOf(layer, { { zspEqFrequency + band, zspFrequencyMode },
                            { zspEqGain + band, zspPanMode },
                            { zspEqQ + band, zspQMode },
                            { zspEqEnable + band, zspSwitchMode },
                            { zspEqBypass, zspSwitchMode } });
        eqs->addPage(layer.c_str());
    }
    addLayer("EQ'sFreq/Gain");
    addLayer("EQ'sEnable/Q");
    for (int band = 0; band < 4; ++band) {
        addStripPot("EQ'sFreq/Gain", 2 * band, zspEqFrequency + band, zspSelected, zspMixer, zspFrequencyMode);
        addStripPot("EQ'sFreq/Gain", 2 * band + 1, zspEqGain + band, zspSelected, zspMixer, zspPanMode);
        addStripPot("EQ'sEnable/Q", 2 * band, zspEqEnable + band, zspSelected, zspMixer, zspSwitchMode);
        addStripPot("EQ'sEnable/Q", 2 * band + 1, zspEqQ + band, zspSelected, zspMixer, zspQMode);
    }
    eqs->addPage("EQ'sFreq/Gain");
    eqs->addPage("EQ'sEnable/Q");
    addNamedGroup(eqs);

    auto* sends = group("FX Send", 17);
    const Strip sendPages[] { { zspSendLevel, zspLevelMode },
                              { zspSendEnable, zspSwitchMode },
                              { zspSendPrePost, zspSwitchMode },
                              { zspSendBus, zspChoiceMode } };
    const char* formats[] { "%sLevel", "%sEnable", "%sPre/Post", "%sBus" };
    for (int page = 0; page < 4; ++page) {
        const std::string layer = zspText(formats[page], "FX Send");
        addLayer(layer.c_str());
        for (int strip = 0; strip < 8; ++strip)
            addStripPot(layer.c_str(), strip, sendPages[page].tag + strip, zspSelected, zspMixer,
                        sendPages[page].flags);
        sends->addPage(layer.c_str());
    }
    addNamedGroup(sends);
}

void PTovraneZSPMixerBank::addEffectGroups() {
    struct Kind {
        const char* format;
        int count;
        int position;
        std::int32_t selectorTag;
    };
    // Page 0: the selector, the switch, the effect's name; page 1: the remote's strip parameters.
    const auto addPages = [this](PTovraneEffectPageGroup* group, std::int32_t selector, std::uint32_t selectorFlags,
                                 std::int32_t switchTag, int switchDevice, std::int32_t switchChannel, int nameStrips,
                                 std::uint32_t pageFlags) {
        const std::string name(group->getName().getChars());
        const std::string first = zspText("%sPage0", name.c_str());
        const std::string second = zspText("%sPage1", name.c_str());
        addLayer(first.c_str());
        addStripPot(first.c_str(), 0, selector, zspDevice, zspRemote, selectorFlags);
        addStripPot(first.c_str(), 1, switchTag, switchChannel, switchDevice, zspSwitchMode);
        for (int strip = 2; strip < 2 + nameStrips; ++strip)
            addStripPot(first.c_str(), strip, zspEffectNameStrip, zspDevice, zspRemote, 0);
        addNullStrips(first.c_str(), 2 + nameStrips);
        addLayer(second.c_str());
        for (int strip = 0; strip < 8; ++strip)
            addStripPot(second.c_str(), strip, zspFirstStrip + strip, zspDevice, zspRemote, pageFlags);
        group->addPageWithWidths(first.c_str(), &PTovraneRemote::effectWidths);
        group->addPageWithWidths(second.c_str(), &PTovraneRemote::pairedWidths);
        addNamedGroup(group);
    };
    using Effect = PTovraneEffectPageGroup::Effect;
    for (int slot = 0; slot < 4; ++slot) {
        const Effect effect { zspInsertEffect + slot,
                              zspMixer,
                              zspSelected,
                              zspInsertParameters + zspInsertStride * slot,
                              zspInsertParameters + zspInsertStride * slot + zspInsertSpan,
                              zspParamsPerPage };
        auto* group = new PTovraneChannelEffectPageGroup(zspNumber("Insert%d", slot + 1).c_str(), this, effect,
                                                         &PTovraneRemote::effectWidths, 0, 2, (*pagePositions)[18]);
        addPages(group, PTovraneRemote::insertLayerTag, zspChoiceMode | zspNotAutomated, zspInsertOn + slot, zspMixer,
                 zspSelected, 3, zspFrequencyMode);
    }
    static constexpr Kind kinds[] {
        { "Master FX%d", 8, 26, PTovraneRemote::masterFxLayerTag },
        { "Instr%d", 8, 27, PTovraneRemote::instrumentLayerTag },
        { "Send FX%d", 8, 25, PTovraneRemote::sendLayerTag },
    };
    for (const Kind& kind : kinds) {
        for (int j = 0; j < kind.count; ++j) {
            const std::int32_t base = j * zspEffectStride;
            std::int32_t parameters = zspMasterEffectParameters;
            std::int32_t switchTag = zspMasterEffectOn + j;
            int switchDevice = zspMixer;
            if (kind.selectorTag == PTovraneRemote::instrumentLayerTag) {
                parameters = zspInstrumentParameters;
                switchTag = base + zspInstrumentOn;
                switchDevice = zspEffects;
            } else if (kind.selectorTag == PTovraneRemote::sendLayerTag) {
                parameters = zspSendEffectParameters;
                switchTag = base + zspSendEffectOn;
                switchDevice = zspEffects;
            }
            const Effect effect {
                zspInsertEffect + j, zspEffects, zspDevice, base + parameters, base + parameters + zspEffectSpan,
                zspParamsPerPage
            };
            auto* group =
                new PTovraneEffectPageGroup(zspNumber(kind.format, j + 1).c_str(), this, effect,
                                            &PTovraneRemote::effectWidths, 0, 2, (*pagePositions)[kind.position]);
            addPages(group, kind.selectorTag, zspNotAutomated, switchTag, switchDevice, zspDevice, 1, 0);
        }
    }
}

PDevice* PTovraneZSPMixerBank::mixer() const {
    PStudio* studio = PStudio::get();
    return studio ? studio->findDeviceByName(mixerName) : nullptr;
}

int PTovraneZSPMixerBank::getChannelCount() const {
    const PDevice* device = mixer();
    return device && device->getNumChannels() > 8 ? device->getNumChannels() - 8 : 0;
}

int PTovraneZSPMixerBank::mapChannel(int channel, int) const {
    const PDevice* device = mixer();
    return device && device->getChannel(channel) ? channel : -1;
}

PTovraneRemote::Lamp* PTovraneZSPMixerBank::getButtonLedTable(int& count) const {
    count = static_cast<int>(std::size(PTovraneRemote::modeLamps));
    return PTovraneRemote::modeLamps;
}
