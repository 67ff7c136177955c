#include "remote/mackie/PMackieRemoteMixerBank.h"

#include "collect/FClass.h"
#include "devices/PChannel.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"
#include "remote/mackie/PRemoteChannelEffectPageGroup.h"
#include "remote/mackie/PRemoteEffectPageGroup.h"
#include "remote/mackie/PRemoteFaderSetPageGroup.h"
#include "remote/mackie/PRemotePageGroup.h"
#include "remote/mackie/PRemoteSelChanPageGroup.h"

#include <algorithm>
#include <cstdio>
#include <string>

TARVEX_DEFINE_CLASS(PMackieRemoteMixerBank, PMackieRemoteBank, 0)

namespace {

constexpr std::int32_t mixerDevice { 2 };
constexpr std::int32_t effectsDevice { 3 };
constexpr std::int32_t remoteOwnDevice { 1 };
constexpr std::int32_t mixerSelected { -2 };
constexpr std::int32_t mixerItself { -1 };
constexpr std::uint32_t mixerPush { 1 };
constexpr std::uint32_t inertFlags { 0x200 };
constexpr std::int32_t inertPot { 4096 };

std::string mixerFormatted(const char* format, int number) {
    char text[64];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

}  // namespace

const std::uint8_t PMackieRemoteMixerBank::widthsA[32] { 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
                                                         6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6 };
const std::uint8_t PMackieRemoteMixerBank::widthsB[32] { 12, 0, 12, 0, 12, 0, 12, 0, 6,  6, 6,  6, 6,  6, 6,  6,
                                                         12, 0, 12, 0, 12, 0, 12, 0, 12, 0, 12, 0, 12, 0, 12, 0 };
const std::uint8_t PMackieRemoteMixerBank::widthsC[32] { 6, 6, 18, 0, 0, 18, 0, 0, 6, 6, 18, 0, 0, 18, 0, 0,
                                                         6, 6, 18, 0, 0, 18, 0, 0, 6, 6, 18, 0, 0, 18, 0, 0 };

PMackieRemoteMixerBank::PMackieRemoteMixerBank(PPageGroupRemote* remote, PUniRemoteControlMap* map,
                                               UIntValue* const* pageValues, const char* name)
    : PMackieRemoteBank(remote, map), pageValues(pageValues) {
    if (!map) return;
    setName(name);
    buildMixerPart();
    buildPageGroups();
    setCurrentGroupIndex(0);
}

void PMackieRemoteMixerBank::buildMixerPart() {
    const char* mackie = "Mackie";
    addDevice(mixerName);
    addDevice(effectsName);
    addDevice(mixerName);
    addCommandEntry("Touch", "Devices", mixerName, mixerPush);
    addStripEntries("Fader%d", 1025, mixerDevice, 0x30000);
    addStripEntries("Dsp%dRow2", 1024, mixerDevice, 0);
    addStripEntries("Touch%d", 1025, mixerDevice, 0x1000);
    addStripEntries("Signal%d", 4009, mixerDevice, 0);
    addStripEntries("Select%d", 4000, mixerDevice, 0x201);
    addStripEntries("Rec%d", 4002, mixerDevice, 0x301);
    addStripEntries("Mute%d", 1027, mixerDevice, 0x101);
    addStripEntries("Solo%d", 1028, mixerDevice, 0x301);
    addValueEntry("No Shift", "Mrkr", 4099, mixerItself, mixerDevice, 0x201);
    addValueEntry("Shift", "Mrkr", 4100, mixerItself, mixerDevice, 0x201);
    addValueEntry("Solo", 4099, mixerItself, mixerDevice, 0);
    addValueEntry("Fader9", 5007, mixerItself, mixerDevice, 0);
    addValueEntry("Touch9", 5007, mixerItself, mixerDevice, 0x1000);
    addValueEntry("No Shift", "Write", 4015, mixerSelected, mixerDevice, 0x301);
    addValueEntry("Shift", "Write", 5102, mixerItself, mixerDevice, 0x301);
    addValueEntry("No Shift", "Read", 4016, mixerSelected, mixerDevice, 0x301);
    addValueEntry("Shift", "Read", 5101, mixerItself, mixerDevice, 0x301);
    addCommandEntry("Pan", mackie, "Pan", mixerPush);
    addCommandEntry("EQ", mackie, "EQ's", mixerPush);
    addCommandEntry("DYN", mackie, "FX Send", mixerPush);
    addCommandEntry("Plugs", mackie, "Insert", mixerPush);
    addCommandEntry("Undo", mackie, "Send FX", mixerPush);
    addCommandEntry("FdrGroup", mackie, "Instr", mixerPush);
    addCommandEntry("ClrSolo", mackie, "Master FX", mixerPush);
    for (int set = 1; set <= 8; ++set)
        addCommandEntry(mixerFormatted("F%d", set + 8).c_str(), mackie, mixerFormatted("Fader Set %d", set).c_str(),
                        mixerPush);
}

void PMackieRemoteMixerBank::buildPageGroups() {
    struct Page {
        std::string layer;
        std::int32_t tag;
        std::uint32_t flags;
    };
    // A group whose pages each set one function on all eight strips.
    const auto faderSet = [this](const std::string& name, UIntValue* value, const std::vector<Page>& pages) {
        addLayer(name.c_str());
        auto* group = new PRemoteFaderSetPageGroup(name.c_str(), value, 2, 1, widthsA);
        for (const Page& page : pages) {
            addStripLayer(page.layer.c_str(), page.tag, mixerDevice, page.flags);
            group->addPage(page.layer.c_str());
        }
        addPageGroup(group);
    };
    const auto inert = [this](const char* layer, int strip) {
        addStripPot(layer, strip, inertPot, mixerItself, remoteOwnDevice, inertFlags);
    };

    faderSet("Pan", nullptr,
             { { "PanPan Left-Right", 1026, 0x20000 }, { "PanPan Front-Rear", panFrontRear, 0x20000 } });
    faderSet(
        "Routing ", pageValue(7),
        { { "Routing Bus", 5050, 0x200 }, { "Routing Input", 5051, 0x200 }, { "Routing Monitor", 4001, 0x10200 } });
    for (int band = 0; band < 4; ++band) {
        const std::string name = mixerFormatted("EQ%d", band + 1);
        faderSet(name, pageValue(band),
                 { { name + "Gain", eqGain + band, 0x20000 },
                   { name + "Freq", eqFreq + band, 0x10000 },
                   { name + "Q", eqQuality + band, 0x40000 },
                   { name + "Enable", eqEnable + band, 0x50000 },
                   { name + "Bypass", eqBypass, 0x50000 } });
    }
    for (int send = 0; send < 8; ++send) {
        const std::string name = mixerFormatted("FX Send%d", send + 1);
        faderSet(name, pageValue(8 + send),
                 { { name + "Level", sendLevel + send, 0x30000 },
                   { name + "Enable", sendEnable + send, 0x50000 },
                   { name + "Pre/Post", sendPrePost + send, 0x50000 },
                   { name + "Bus", 1050 + send, 0x10000 },
                   { name + "Dry", 1058, 0x50000 } });
    }

    // The selected channel's groups.
    const auto selChan = [this](const char* name, int value, const char* unavailable) {
        addLayer(name);
        auto* group = new PRemoteSelChanPageGroup(this, name, pageValue(value), 3, 2, widthsA);
        if (unavailable) group->setUnavailableClass(unavailable);
        addPageGroup(group);
        return group;
    };
    {
        PRemoteSelChanPageGroup* group = selChan("Pan", 23, nullptr);
        addLayer("PanPan");
        addStripPot("PanPan", 0, 1026, mixerSelected, mixerDevice, 0x20000);
        addStripPot("PanPan", 1, panFrontRear, mixerSelected, mixerDevice, 0x20000);
        for (int strip = 2; strip < 8; ++strip) inert("PanPan", strip);
        group->addPage("PanPan");
    }
    {
        PRemoteSelChanPageGroup* group = selChan("Routing", 22, nullptr);
        addLayer("RoutingRouting");
        addStripPot("RoutingRouting", 0, 5050, mixerSelected, mixerDevice, 0x10200);
        addStripPot("RoutingRouting", 1, 5051, mixerSelected, mixerDevice, 0x10200);
        addStripPot("RoutingRouting", 2, 4001, mixerSelected, mixerDevice, 0x10200);
        for (int strip = 3; strip < 8; ++strip) inert("RoutingRouting", strip);
        group->addPage("RoutingRouting");
    }
    {
        PRemoteSelChanPageGroup* group = selChan("EQ's", 16, PRemoteSelChanPageGroup::midiChannelClass);
        addLayer("EQ'sFreq/Gain");
        for (int band = 0; band < 4; ++band) {
            addStripPot("EQ'sFreq/Gain", 2 * band, eqFreq + band, mixerSelected, mixerDevice, 0x20000);
            addStripPot("EQ'sFreq/Gain", 2 * band + 1, eqGain + band, mixerSelected, mixerDevice, 0x10000);
        }
        group->addPage("EQ'sFreq/Gain");
        addLayer("EQ'sEnable/Q");
        for (int band = 0; band < 4; ++band) {
            addStripPot("EQ'sEnable/Q", 2 * band, eqEnable + band, mixerSelected, mixerDevice, 0x50000);
            addStripPot("EQ'sEnable/Q", 2 * band + 1, eqQuality + band, mixerSelected, mixerDevice, 0x40000);
        }
        group->addPage("EQ'sEnable/Q");
    }
    {
        PRemoteSelChanPageGroup* group = selChan("FX Send", 17, PRemoteSelChanPageGroup::midiChannelClass);
        const Page pages[] { { "FX SendLevel", sendLevel, 0x30000 },
                             { "FX SendEnable", sendEnable, 0x50000 },
                             { "FX SendPre/Post", sendPrePost, 0x50000 },
                             { "FX SendBus", 1050, 0x10000 } };
        for (const Page& page : pages) {
            addLayer(page.layer.c_str());
            for (int send = 0; send < 8; ++send)
                addStripPot(page.layer.c_str(), send, page.tag + send, mixerSelected, mixerDevice, page.flags);
            group->addPage(page.layer.c_str());
        }
    }

    // The effect groups: page 0 chooses the slot, page 1 stands for every parameter page.
    struct Effect {
        const char* format;
        int slots;
        int value;
        bool channel;
    };
    const Effect effects[] {
        { "Insert%d", 4, 18, true },
        { "Master FX%d", 8, 26, false },
        { "Instr%d", 8, 27, false },
        { "Send FX%d", 8, 25, false },
    };
    for (const Effect& effect : effects) {
        for (int slot = 0; slot < effect.slots; ++slot) {
            const std::string name = mixerFormatted(effect.format, slot + 1);
            const std::string page0 = name + "Page0";
            const std::string page1 = name + "Page1";
            const std::int32_t high = slot << 22;
            PRemoteEffectPageGroup::Setup setup {};
            std::string format(effect.format);
            addLayer(name.c_str());
            addLayer(page0.c_str());
            if (effect.channel) {
                setup = { 5057 + slot,   mixerDevice,       mixerSelected,    mixerDevice,
                          mixerSelected, 1099 + 256 * slot, 1353 + 256 * slot };
                addStripPot(page0.c_str(), 0, 4098, mixerItself, remoteOwnDevice, 0x10200);
                addStripPot(page0.c_str(), 1, 5053 + slot, mixerSelected, mixerDevice, 0x50000);
                for (int strip = 2; strip <= 4; ++strip)
                    addStripPot(page0.c_str(), strip, 5057 + slot, mixerSelected, mixerDevice, 0x10000);
                for (int strip = 5; strip < 8; ++strip) inert(page0.c_str(), strip);
            } else {
                std::int32_t first = 0;
                std::int32_t last = 0;
                std::int32_t chooser = 0;
                std::int32_t chooserDevice = effectsDevice;
                std::int32_t slotTag = 0;
                if (format.rfind("Master", 0) == 0) {
                    first = high | 0x140000;
                    last = high | 0x150000;
                    chooser = 5020 + slot;
                    chooserDevice = mixerDevice;
                    slotTag = 4100;
                } else if (format.rfind("Instr", 0) == 0) {
                    first = high | 0x1C0000;
                    last = high | 0x1D0000;
                    chooser = high | 0x200002;
                    slotTag = 4101;
                } else {
                    first = high | 0x120000;
                    last = high | 0x130000;
                    chooser = high | 0x1E0002;
                    slotTag = 4099;
                }
                setup = { 5057 + slot, effectsDevice, mixerItself, effectsDevice, mixerItself, first, last };
                addStripPot(page0.c_str(), 0, slotTag, mixerItself, remoteOwnDevice, 0x200);
                addStripPot(page0.c_str(), 1, chooser, mixerItself, chooserDevice, 0x50000);
                addStripPot(page0.c_str(), 2, 4115, mixerItself, remoteOwnDevice, 0x10010000);
                for (int strip = 3; strip < 8; ++strip) inert(page0.c_str(), strip);
            }
            addLayer(page1.c_str());
            for (int strip = 0; strip < 8; ++strip)
                addStripPot(page1.c_str(), strip, 4113 + strip, mixerItself, remoteOwnDevice,
                            effect.channel ? 0x10000 : 0);
            PRemoteEffectPageGroup* group =
                effect.channel
                    ? new PRemoteChannelEffectPageGroup(this, name.c_str(), pageValue(effect.value), 0, 2, widthsC,
                                                        setup)
                    : new PRemoteEffectPageGroup(this, name.c_str(), pageValue(effect.value), 0, 2, widthsC, setup);
            group->addPageWithWidths(page0.c_str(), widthsC);
            group->addPageWithWidths(page1.c_str(), widthsB);
            addPageGroup(group);
        }
    }

    addLayer("Send Masters");
    auto* masters = new PRemotePageGroup("Send Masters", pageValue(24), 3, 2, widthsA);
    addLayer("Send MastersLevel");
    for (int strip = 0; strip < 8; ++strip)
        addStripPot("Send MastersLevel", strip, effectInputLevel + strip, mixerItself, mixerDevice, 0x30000);
    masters->addPage("Send MastersLevel");
    addPageGroup(masters);
}

bool PMackieRemoteMixerBank::activate() {
    if (!channelFilter) channelFilter = [](const PChannel&) { return true; };
    channelCount = 0;
    PStudio* studio = PStudio::get();
    const PDevice* mixer = studio ? studio->findDeviceByName(mixerName) : nullptr;
    if (mixer)
        for (int index = 0; index < mixer->getNumChannels(); ++index)
            if (const PChannel* channel = mixer->getChannel(index); channel && channelFilter(*channel)) ++channelCount;
    return PMackieRemoteBank::activate();
}

bool PMackieRemoteMixerBank::deactivate() {
    channelCount = 0;
    return PMackieRemoteBank::deactivate();
}

int PMackieRemoteMixerBank::getChannelCount() const {
    return std::max(channelCount - 8, 0);
}

int PMackieRemoteMixerBank::mapChannel(int channel, int) const {
    PStudio* studio = PStudio::get();
    const PDevice* mixer = studio ? studio->findDeviceByName(mixerName) : nullptr;
    if (!mixer || channel < 0) return -1;
    int counted = 0;
    for (int index = 0; index < mixer->getNumChannels(); ++index) {
        const PChannel* found = mixer->getChannel(index);
        if (!found || (channelFilter && !channelFilter(*found))) continue;
        if (counted++ == channel) return index;
    }
    return -1;
}
