#include "remote/tovrane/PTovraneDS2416Bank.h"

#include "collect/FClass.h"
#include "remote/tovrane/PTovraneDS2416DynamicsPageGroup.h"
#include "remote/tovrane/PTovraneDynamicsType.h"
#include "remote/tovrane/PTovraneEffectPageGroup.h"
#include "remote/tovrane/PTovraneFaderSetPageGroup.h"
#include "remote/tovrane/PTovraneSelChanPageGroup.h"

#include <cstdio>
#include <string>

TARVEX_DEFINE_CLASS(PTovraneDS2416Bank, PTovraneRemoteBank, 0)

namespace {

constexpr int cardBankCard { PTovraneDS2416Bank::cardDevice };
constexpr int cardBankRemote { PTovraneRemoteBank::remoteDevice };
constexpr std::int32_t cardBankDevice { -1 };
constexpr std::int32_t cardBankSelected { -2 };
constexpr std::int32_t cardBankMasterChannel { 48 };
constexpr std::int32_t cardBankSendMasterChannel { 66 };
constexpr std::int32_t cardBankFirstUnitChannel { 81 };
constexpr int cardBankSmallSplit { 20 };
constexpr int cardBankSmallChannels { 24 };
constexpr int cardBankUpperOffset { 20 };
// Card channel parameters.
constexpr std::int32_t cardBankFader { 0 };
constexpr std::int32_t cardBankMute { 7 };
constexpr std::int32_t cardBankSolo { 8 };
constexpr std::int32_t cardBankPan { 9 };
constexpr std::int32_t cardBankStereoLink { 16 };
constexpr std::int32_t cardBankInputPatch { 11 };
constexpr std::int32_t cardBankStereoMix { 59 };
constexpr std::int32_t cardBankChannelName { 256 };
constexpr std::int32_t cardBankSelect { 4000 };
constexpr std::int32_t cardBankWrite { 4015 };
constexpr std::int32_t cardBankRead { 4016 };
constexpr std::int32_t cardBankEffectChoice { 1 };
constexpr std::int32_t cardBankFirstEffectParameter { 2 };
constexpr std::int32_t cardBankLastEffectParameter { 15 };
// Flags.
constexpr std::uint32_t cardBankLevelMode { 0x10000 };
constexpr std::uint32_t cardBankQMode { 0x20000 };
constexpr std::uint32_t cardBankFrequencyMode { 0x30000 };
constexpr std::uint32_t cardBankPanMode { 0x40000 };
constexpr std::uint32_t cardBankChoiceMode { 0x60000 };
constexpr std::uint32_t cardBankSwitchMode { 0x70000 };
constexpr std::uint32_t cardBankPush { PTovraneRemoteBank::pushButton };
constexpr std::uint32_t cardBankToggle { PTovraneRemoteBank::toggle };
constexpr std::uint32_t cardBankNotAutomated { PTovraneRemoteBank::notAutomated };

// EQ band b (1-4) and send s (1-8) parameter bases.
constexpr std::int32_t cardBankEq(int band) {
    return 20 + 5 * (band - 1);
}
constexpr std::int32_t cardBankSend(int send) {
    return 86 + 3 * (send - 1);
}

std::string cardBankText(const char* format, const char* text) {
    char made[64];
    std::snprintf(made, sizeof made, format, text);
    return made;
}

std::string cardBankNumber(const char* format, int number) {
    char made[64];
    std::snprintf(made, sizeof made, format, number);
    return made;
}

}  // namespace

PTovraneDS2416Bank::PTovraneDS2416Bank(PTovraneRemote* remote, PUniRemoteControlMap* map,
                                       const PTovraneRemote::PageValues& pages, int channelCount)
    : PTovraneRemoteBank(remote, map), pagePositions(&pages), channelCount(channelCount) {
    setName(cardBankName);
    if (!remote || !map) return;
    addDevice(PTovraneRemote::cardDeviceName);
    addChannelEntries();
    addFaderSetGroups();
    addSelectedChannelGroups();
    addEffectGroups();
    addDynamicsGroups();
    setCurrentGroup(1);
}

void PTovraneDS2416Bank::addChannelEntries() {
    const char* tovrane = PTovraneRemote::category;
    addCommandEntry("No Shift", "Studio", "Devices", "DSP-Factory Input Mixer", cardBankPush);
    addStripEntries("Fader%d", cardBankFader, 0, cardBankCard, 0);
    addStripEntries("Dsp%dRow2", cardBankChannelName, 0, cardBankCard, 0);
    addStripEntries("Select%d", cardBankSelect, 0, cardBankCard, cardBankNotAutomated | cardBankPush);
    addStripEntries("Touch%d", cardBankFader, 0, cardBankCard, touch);
    addStripEntries("Mute%d", cardBankMute, 0, cardBankCard, cardBankToggle | cardBankPush);
    addStripEntries("Solo%d", cardBankSolo, 0, cardBankCard, cardBankNotAutomated | cardBankToggle | cardBankPush);
    addValueEntry("Fader9", cardBankFader, cardBankMasterChannel, cardBankCard, 0);
    addValueEntry("Touch9", cardBankFader, cardBankMasterChannel, cardBankCard, touch);
    addValueEntry("Write", cardBankWrite, cardBankDevice, cardBankCard,
                  cardBankNotAutomated | cardBankToggle | cardBankPush);
    addValueEntry("Read", cardBankRead, cardBankDevice, cardBankCard,
                  cardBankNotAutomated | cardBankToggle | cardBankPush);
    addCommandEntry("Send Masters", tovrane, "Send Masters", cardBankPush);
    addCommandEntry("Send FX", tovrane, "Send FX1", cardBankPush);
    addValueEntry("Master FX", cardBankSelect, cardBankMasterChannel, cardBankCard,
                  cardBankNotAutomated | cardBankPush);
    for (int band = 1; band <= 4; ++band) {
        const std::string name = cardBankNumber("EQ%d", band);
        addCommandEntry(name.c_str(), tovrane, name.c_str(), cardBankPush);
    }
    addCommandEntry("Pan", tovrane, "Pan ", cardBankPush);
    addCommandEntry("Routing", tovrane, "Routing ", cardBankPush);
    for (int send = 1; send <= 6; ++send)
        addCommandEntry(cardBankNumber("Aux%d", send).c_str(), tovrane, cardBankNumber("FX Send%d", send).c_str(),
                        cardBankPush);
    addCommandEntry("EQ", tovrane, "EQ's", cardBankPush);
    addCommandEntry("Aux", tovrane, "FX Send", cardBankPush);
    addCommandEntry("Dyn", tovrane, "DynCompr", cardBankPush);
}

void PTovraneDS2416Bank::addNamedGroup(PTovranePageGroup* group) {
    addLayer(group->getName().getChars());
    addPageGroup(group);
}

void PTovraneDS2416Bank::addFaderSetGroups() {
    struct Page {
        const char* format;
        std::int32_t tag;
        std::uint32_t flags;
    };
    const auto addGroup = [this](const std::string& name, int position, std::initializer_list<Page> pages) {
        auto* group = new PTovraneFaderSetPageGroup(name.c_str(), &PTovraneRemote::uniformWidths, 2, 1,
                                                    (*pagePositions)[position]);
        for (const Page& page : pages) {
            const std::string layer = cardBankText(page.format, name.c_str());
            addStripLayer(layer.c_str(), page.tag, 0, cardBankCard, page.flags);
            group->addPage(layer.c_str());
        }
        addNamedGroup(group);
    };
    addGroup(
        "Pan ", 6,
        { { "%sPan", cardBankPan, cardBankPanMode }, { "%sStereo Link", cardBankStereoLink, cardBankSwitchMode } });
    addGroup("Routing ", 7,
             { { "%sInput Patch", cardBankInputPatch, cardBankChoiceMode },
               { "%sStereo Mix", cardBankStereoMix, cardBankSwitchMode } });
    for (int b = 1; b <= 4; ++b)
        addGroup(cardBankNumber("EQ%d", b), b - 1,
                 { { "%sGain", cardBankEq(b) + 1, cardBankPanMode },
                   { "%sFreq", cardBankEq(b), cardBankFrequencyMode },
                   { "%sQ", cardBankEq(b) + 2, cardBankQMode },
                   { "%sBypass", cardBankEq(b) + 4, cardBankSwitchMode } });
    for (int s = 1; s <= 8; ++s)
        addGroup(cardBankNumber("FX Send%d", s), 8 + s - 1,
                 { { "%sLevel", cardBankSend(s) - 2, cardBankLevelMode },
                   { "%sEnable", cardBankSend(s), cardBankSwitchMode },
                   { "%sPre/Post", cardBankSend(s) - 1, cardBankSwitchMode } });
}

void PTovraneDS2416Bank::addSelectedChannelGroups() {
    auto* eqs = new PTovraneSelChanPageGroup("EQ's", this, &PTovraneRemote::uniformWidths, 3, 2, (*pagePositions)[16]);
    addLayer("EQ'sFreq/Gain");
    addLayer("EQ'sBypass/Q");
    for (int b = 1; b <= 4; ++b) {
        addStripPot("EQ'sFreq/Gain", 2 * b - 2, cardBankEq(b), cardBankSelected, cardBankCard, cardBankFrequencyMode);
        addStripPot("EQ'sFreq/Gain", 2 * b - 1, cardBankEq(b) + 1, cardBankSelected, cardBankCard, cardBankPanMode);
        addStripPot("EQ'sBypass/Q", 2 * b - 2, cardBankEq(b) + 4, cardBankSelected, cardBankCard, cardBankSwitchMode);
        addStripPot("EQ'sBypass/Q", 2 * b - 1, cardBankEq(b) + 2, cardBankSelected, cardBankCard, cardBankQMode);
    }
    eqs->addPage("EQ'sFreq/Gain");
    eqs->addPage("EQ'sBypass/Q");
    addNamedGroup(eqs);

    auto* sends =
        new PTovraneSelChanPageGroup("FX Send", this, &PTovraneRemote::uniformWidths, 3, 2, (*pagePositions)[17]);
    struct Page {
        const char* format;
        std::int32_t offset;
        std::uint32_t flags;
    };
    static constexpr Page pages[] { { "%sLevel", -2, cardBankLevelMode },
                                    { "%sEnable", 0, cardBankSwitchMode },
                                    { "%sPre/Post", -1, cardBankSwitchMode } };
    for (const Page& page : pages) {
        const std::string layer = cardBankText(page.format, "FX Send");
        addLayer(layer.c_str());
        for (int s = 1; s <= 6; ++s)
            addStripPot(layer.c_str(), s - 1, cardBankSend(s) + page.offset, cardBankSelected, cardBankCard,
                        page.flags);
        for (int strip = 6; strip < 8; ++strip)
            addStripPot(layer.c_str(), strip, PTovraneRemote::nullTag, cardBankDevice, cardBankRemote, 0);
        sends->addPage(layer.c_str());
    }
    addNamedGroup(sends);
}

void PTovraneDS2416Bank::addEffectGroups() {
    addLayer("Send MasterLevel");
    addLayer("Send MasterEnable");
    for (int strip = 0; strip < 6; ++strip) {
        addStripPot("Send MasterLevel", strip, cardBankFader, cardBankSendMasterChannel, cardBankCard,
                    cardBankLevelMode);
        addStripPot("Send MasterEnable", strip, cardBankMute, cardBankSendMasterChannel, cardBankCard,
                    cardBankSwitchMode);
    }
    for (int unit = 1; unit <= 2; ++unit) {
        const std::int32_t channel = cardBankFirstUnitChannel + unit;
        const PTovraneEffectPageGroup::Effect effect {
            cardBankEffectChoice, cardBankCard, channel, cardBankFirstEffectParameter, cardBankLastEffectParameter, 4
        };
        auto* group = new PTovraneEffectPageGroup(cardBankNumber("Send FX%d", unit).c_str(), this, effect,
                                                  &PTovraneRemote::effectWidths, 0, 2, (*pagePositions)[25]);
        const std::string name(group->getName().getChars());
        const std::string first = cardBankText("%sPage0", name.c_str());
        const std::string second = cardBankText("%sPage1", name.c_str());
        addLayer(first.c_str());
        for (int strip = 0; strip < 8; ++strip) {
            if (strip == 0) {
                addStripPot(first.c_str(), strip, PTovraneRemote::cardSendLayerTag, cardBankDevice, cardBankRemote,
                            cardBankNotAutomated);
            } else if (strip >= 2 && strip <= 4) {
                addStripPot(first.c_str(), strip, cardBankEffectChoice, channel, cardBankCard, cardBankChoiceMode);
            } else {
                addStripPot(first.c_str(), strip, PTovraneRemote::nullTag, cardBankDevice, cardBankRemote,
                            cardBankNotAutomated);
            }
        }
        addLayer(second.c_str());
        for (int strip = 0; strip < 8; ++strip)
            addStripPot(second.c_str(), strip, PTovraneRemote::firstStripTag + strip, cardBankDevice, cardBankRemote,
                        cardBankChoiceMode);
        group->addPageWithWidths(first.c_str(), &PTovraneRemote::effectWidths);
        group->addPageWithWidths(second.c_str(), &PTovraneRemote::pairedWidths);
        addNamedGroup(group);
    }
}

void PTovraneDS2416Bank::addDynamicsGroups() {
    for (const PTovraneDynamicsType& type : PTovraneDynamicsType::types) {
        const std::string name = cardBankText("Dyn%s", type.name);
        const std::string page = name + type.name;
        addLayer(page.c_str());
        for (int strip = 0; strip < 8; ++strip)
            addStripPot(page.c_str(), strip, PTovraneRemote::firstStripTag + strip, cardBankDevice, cardBankRemote, 0);
        auto* group = new PTovraneDS2416DynamicsPageGroup(name.c_str(), this, &type, &PTovraneRemote::uniformWidths, 3,
                                                          2, (*pagePositions)[19]);
        group->addPage(page.c_str());
        addNamedGroup(group);
    }
}

int PTovraneDS2416Bank::mapChannel(int channel, int shift) const {
    if (channelCount <= cardBankSmallChannels) {
        if (channel < cardBankSmallSplit) return channel;
        if (channel < cardBankSmallChannels) return channel + cardBankUpperOffset;
        return channel - shift;
    }
    return channel < channelCount ? channel : channel - shift;
}

PTovraneRemote::Lamp* PTovraneDS2416Bank::getButtonLedTable(int& count) const {
    count = static_cast<int>(std::size(PTovraneRemote::modeLamps));
    return PTovraneRemote::modeLamps;
}
