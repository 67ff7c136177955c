#include "remote/sac2k/PSAC2kMixerBank.h"

#include "collect/FClass.h"
#include "devices/PChannel.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"
#include "remote/PUniRemoteBankValueEntry.h"

#include <string>

TARVEX_DEFINE_CLASS_NO_FACTORY(PSAC2kMixerBank, PSAC2kTransportBank, 0)

namespace {

using SacMixerValue = PUniRemoteBankValueEntry;

constexpr std::int32_t sacNameTag { 1024 };
constexpr std::int32_t sacVolumeTag { 1025 };
constexpr std::int32_t sacPanTag { 1026 };
constexpr std::int32_t sacMuteTag { 1027 };
constexpr std::int32_t sacSoloTag { 1028 };
constexpr std::int32_t sacSelectTag { 4000 };
constexpr std::int32_t sacMasterTag { 5007 };
constexpr std::int32_t sacFirstInsertTag { 1099 };
constexpr std::int32_t sacInsertStride { 256 };
constexpr int sacDialCount { 12 };

constexpr std::int32_t sacTag(const char (&text)[5]) {
    return (std::int32_t(text[0]) << 24) | (std::int32_t(text[1]) << 16) | (std::int32_t(text[2]) << 8) |
           std::int32_t(text[3]);
}

constexpr std::int32_t sacEqGain { sacTag("EQG0") };
constexpr std::int32_t sacEqFreq { sacTag("EQF0") };
constexpr std::int32_t sacEqOn { sacTag("EQO0") };
constexpr std::int32_t sacEqQ { sacTag("EQQ0") };
constexpr std::int32_t sacSendLevel { sacTag("FXG0") };
constexpr std::int32_t sacSendOn { sacTag("FXO0") };
constexpr std::int32_t sacSendPre { sacTag("FXP0") };

constexpr std::uint32_t sacPush { SacMixerValue::pushButtonFlag };
constexpr std::uint32_t sacToggle { SacMixerValue::toggleFlag };
constexpr std::uint32_t sacNotAutomated { SacMixerValue::notAutomatedFlag };
constexpr std::uint32_t sacTouch { SacMixerValue::touchFlag };
constexpr std::int32_t sacSelected { SacMixerValue::selectedChannel };
constexpr std::int32_t sacDevice { SacMixerValue::deviceChannel };

// The layers of a band or a send: their name patterns and parameters, in the order the own button cycles them.
struct SacLayerKind {
    const char* pattern;
    std::int32_t tag;
};
constexpr SacLayerKind sacBandKinds[] {
    { "%s Gain", sacEqGain }, { "%s Freq", sacEqFreq }, { "%s On", sacEqOn }, { "%s Q", sacEqQ }
};
constexpr SacLayerKind sacSendKinds[] { { "%s Level", sacSendLevel },
                                        { "%s On", sacSendOn },
                                        { "%s Pre", sacSendPre } };
constexpr const char* sacSelectedSendLayers[] { "Send Level", "Send On", "Send Pre" };

}  // namespace

PSAC2kMixerBank::PSAC2kMixerBank(PUniRemoteControlMap* map, const char* name) : PSAC2kTransportBank(map, name) {
    for (const char* layer : { "Mute", "Solo", "Pan" }) addLayer(layer);
    for (int band = 1; band <= bandCount; ++band)
        for (const SacLayerKind& kind : sacBandKinds) addLayer(named(kind.pattern, numbered("EQ%d", band)).c_str());
    for (int send = 1; send <= sendCount; ++send)
        for (const SacLayerKind& kind : sacSendKinds) addLayer(named(kind.pattern, numbered("Send%d", send)).c_str());
    addLayer("EQ");
    for (int slot = 1; slot <= insertCount; ++slot) addLayer(numbered("Insert %d", slot).c_str());
    for (const char* layer : sacSelectedSendLayers) addLayer(layer);
    addStrips();
    addPanLayer();
    addBandLayers();
    addSendLayers();
    addSelectedLayers();
}

void PSAC2kMixerBank::addStrips() {
    for (int n = 1; n <= stripCount; ++n) {
        const int strip = n - 1;
        addValue(numbered("Fader %d", n), sacVolumeTag, strip, mixerDevice, 0, nullptr);
        addValue(numbered("Touch %d", n), sacVolumeTag, strip, mixerDevice, sacTouch, nullptr);
        addValue(numbered("Dial %d Text 1", n), sacNameTag, strip, mixerDevice, 0, nullptr);
        addValue(numbered("Select %d", n), sacSelectTag, strip, mixerDevice, sacPush | sacNotAutomated, nullptr);
        addValue(numbered("Mute %d", n), sacMuteTag, strip, mixerDevice, sacPush | sacToggle, "Mute");
        addValue(numbered("Mute %d", n), sacSoloTag, strip, mixerDevice, sacPush | sacToggle | sacNotAutomated, "Solo");
    }
    addCommand("Solo", ownCategory, "Solo", "Mute");
    addCommand("Solo", ownCategory, "Mute", "Solo");
    addValue("Fader Master", sacMasterTag, sacDevice, mixerDevice, 0, nullptr);
    addValue("Touch Master", sacMasterTag, sacDevice, mixerDevice, sacTouch, nullptr);
    addValue("Dial 9 Text 1", sacNameTag, sacSelected, mixerDevice, 0, nullptr);
}

void PSAC2kMixerBank::addDial(int dial, std::int32_t tag, std::int32_t chan, const char* layer) {
    const std::int32_t device = tag == 0 && chan == sacDevice ? remoteDevice : mixerDevice;
    for (const char* pattern : { "Dial %d", "Dial %d LED", "Dial %d Text 2" })
        addValue(numbered(pattern, dial), tag, chan, device, 0, layer);
}

void PSAC2kMixerBank::addNullDials(const char* layer) {
    for (int dial = stripCount + 1; dial <= sacDialCount; ++dial) {
        addDial(dial, 0, sacDevice, layer);
        addValue(numbered("Dial %d Push", dial), 0, sacDevice, remoteDevice, 0, layer);
    }
}

void PSAC2kMixerBank::addPanLayer() {
    for (int n = 1; n <= stripCount; ++n) addDial(n, sacPanTag, n - 1, "Pan");
    addNullDials("Pan");
    addCommand("Pan", ownCategory, "Pan", "Pan");
}

// Each band's own button steps through its four layers; another band's button keeps the kind of layer.
void PSAC2kMixerBank::addBandLayers() {
    constexpr int kinds { static_cast<int>(std::size(sacBandKinds)) };
    for (int band = 1; band <= bandCount; ++band) {
        const std::string bandName = numbered("EQ%d", band);
        for (int kind = 0; kind < kinds; ++kind) {
            const std::string layer = named(sacBandKinds[kind].pattern, bandName);
            for (int n = 1; n <= stripCount; ++n) {
                addDial(n, sacBandKinds[kind].tag + band - 1, n - 1, layer.c_str());
                addValue(numbered("Dial %d Push", n), sacEqOn + band - 1, n - 1, mixerDevice, sacPush | sacToggle,
                         layer.c_str());
            }
            addNullDials(layer.c_str());
            for (int other = 1; other <= bandCount; ++other) {
                const std::string otherName = numbered("EQ%d", other);
                const int next = other == band ? (kind + 1) % kinds : kind;
                addCommand(otherName, ownCategory, named(sacBandKinds[next].pattern, otherName), layer.c_str());
            }
        }
    }
}

void PSAC2kMixerBank::addSendLayers() {
    constexpr int kinds { static_cast<int>(std::size(sacSendKinds)) };
    for (int send = 1; send <= sendCount; ++send) {
        const std::string sendName = numbered("Send%d", send);
        for (int kind = 0; kind < kinds; ++kind) {
            const std::string layer = named(sacSendKinds[kind].pattern, sendName);
            for (int n = 1; n <= stripCount; ++n) {
                addDial(n, sacSendKinds[kind].tag + send - 1, n - 1, layer.c_str());
                addValue(numbered("Dial %d Push", n), sacSendOn + send - 1, n - 1, mixerDevice, sacPush | sacToggle,
                         layer.c_str());
            }
            addNullDials(layer.c_str());
            for (int other = 1; other <= sendCount; ++other) {
                const std::string otherName = numbered("Send%d", other);
                const int next = other == send ? (kind + 1) % kinds : kind;
                addCommand(otherName, ownCategory, named(sacSendKinds[next].pattern, otherName), layer.c_str());
            }
            addCommand("Send", ownCategory, sacSelectedSendLayers[kind], layer.c_str());
        }
    }
}

// The layers that put every dial on the selected channel.
void PSAC2kMixerBank::addSelectedLayers() {
    for (int dial = 1; dial <= sacDialCount; ++dial) {
        const std::int32_t firstTag = dial <= 4 ? sacEqFreq : (dial <= 8 ? sacEqGain : sacEqQ);
        addDial(dial, firstTag + (dial - 1) % bandCount, sacSelected, "EQ");
        addValue(numbered("Dial %d Push", dial), sacEqOn + (dial - 1) % bandCount, sacSelected, mixerDevice,
                 sacPush | sacToggle, "EQ");
    }
    addCommand("EQ", ownCategory, "EQ", nullptr);
    for (int slot = 1; slot <= insertCount; ++slot) {
        const std::string layer = numbered("Insert %d", slot);
        for (int dial = 1; dial <= sacDialCount; ++dial)
            addDial(dial, sacFirstInsertTag + sacInsertStride * (slot - 1) + dial - 1, sacSelected, layer.c_str());
        addCommand("Dynamic", ownCategory, numbered("Insert %d", slot % insertCount + 1), layer.c_str());
    }
    constexpr int kinds { static_cast<int>(std::size(sacSendKinds)) };
    for (int kind = 0; kind < kinds; ++kind) {
        const char* layer = sacSelectedSendLayers[kind];
        for (int n = 1; n <= stripCount; ++n) {
            addDial(n, sacSendKinds[kind].tag + n - 1, sacSelected, layer);
            addValue(numbered("Dial %d Push", n), sacSendOn + n - 1, sacSelected, mixerDevice, sacPush | sacToggle,
                     layer);
        }
        addNullDials(layer);
        addCommand("Send", ownCategory, sacSelectedSendLayers[(kind + 1) % kinds], layer);
        for (int send = 1; send <= sendCount; ++send) {
            const std::string sendName = numbered("Send%d", send);
            addCommand(sendName, ownCategory, named(sacSendKinds[kind].pattern, sendName), layer);
        }
    }
}

PDevice* PSAC2kMixerBank::engineMixer() {
    PStudio* studio = PStudio::get();
    return studio ? studio->findDeviceByName(mixerName) : nullptr;
}

int PSAC2kMixerBank::getChannelCount() const {
    const PDevice* mixer = engineMixer();
    const int channels = mixer ? mixer->getNumChannels() : 0;
    return channels > stripCount ? channels - stripCount : 0;
}

int PSAC2kMixerBank::mapChannel(int channel, int) const {
    const PDevice* mixer = engineMixer();
    const PChannel* found = mixer ? mixer->getChannel(channel) : nullptr;
    return found && found->isChannelUsable() ? channel : -1;
}
