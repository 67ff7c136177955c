#include "zspmixer/ZSPChannel.h"

#include "aoperator/AOpXYZ.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "devices/PMixerGroup.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "zspmixer/ZSPBusValue.h"
#include "zspmixer/ZSPChannelInput.h"
#include "zspmixer/ZSPChannelOutput.h"
#include "zspmixer/ZSPFreqValue.h"
#include "zspmixer/ZSPGainTable.h"
#include "zspmixer/ZSPGainValue.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPInsertSlot.h"
#include "zspmixer/ZSPMeterFloatValue.h"
#include "zspmixer/ZSPMeterValue.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPPanValue.h"
#include "zspmixer/ZSPPanVolumeValue.h"
#include "zspmixer/ZSPQValue.h"
#include "zspmixer/ZSPVolumeValue.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(ZSPChannel, PMixerChannel, 0)

namespace {

constexpr int defaultVolume { 25856 };
constexpr int centrePan { 16383 };
constexpr int bandGainZero { 16383 };
constexpr int bandTypeCount { 5 };
constexpr int maxLevel { 32767 };
constexpr int pannerKinds { 2 };
constexpr float defaultBandFreq[] { 100.0f, 800.0f, 2000.0f, 12000.0f };
constexpr int defaultBandQ[] { 0, 1820, 1820, 0 };
constexpr int defaultBandType[] { 3, 1, 1, 2 };
constexpr std::uint32_t submixerSortLimit { 0x90000000u };
constexpr std::uint32_t submixerSortShift { 0x70000000u };

// Ids of the parameter order, after which come the band and send families.
constexpr std::int32_t leadingIds[] { ZSPChannel::volumeId, ZSPChannel::panId,      ZSPChannel::panFrontRearId,
                                      ZSPChannel::muteId,   ZSPChannel::eqBypassId, ZSPChannel::sendBypassId };
constexpr std::int32_t familyIds[] { ZSPChannel::eqEnableFirstId,   ZSPChannel::eqFreqFirstId,
                                     ZSPChannel::eqQFirstId,        ZSPChannel::eqGainFirstId,
                                     ZSPChannel::sendEnableFirstId, ZSPChannel::sendLevelFirstId,
                                     ZSPChannel::sendPreFirstId };

// Values outside the parameter order that still report to the channel.
constexpr std::int32_t unlistedIds[] {
    ZSPChannel::nameId,         ZSPChannel::soloId,          ZSPChannel::soloDefeatId, ZSPChannel::effectActiveId,
    ZSPChannel::eqActiveId,     ZSPChannel::insertId,        ZSPChannel::selectId,     ZSPChannel::monitorId,
    ZSPChannel::recordEnableId, ZSPChannel::stereoId,        ZSPChannel::meterId,      ZSPChannel::meterMaxId,
    ZSPChannel::meterRightId,   ZSPChannel::meterRightMaxId, ZSPChannel::clipId,       ZSPChannel::peakId,
    ZSPChannel::pannerKindId,   ZSPChannel::panDisplayId,    ZSPChannel::meterInputId, ZSPChannel::insertBypassId,
    ZSPChannel::dynamicsId,     ZSPChannel::outputId,        ZSPChannel::inputId,
};

struct Naming {
    std::int32_t id;
    const char* name;
    const char* shortName;
};

constexpr Naming singleNames[] {
    { ZSPChannel::nameId, "Name", nullptr },
    { ZSPChannel::volumeId, "Volume", nullptr },
    { ZSPChannel::panId, "Pan Left-Right", "Pan" },
    { ZSPChannel::panFrontRearId, "Pan Front-Rear", "PanFR" },
    { ZSPChannel::muteId, "Mute", nullptr },
    { ZSPChannel::soloId, "Solo", nullptr },
    { ZSPChannel::soloDefeatId, "Solo Defeat", nullptr },
    { ZSPChannel::effectActiveId, "Effect Active", nullptr },
    { ZSPChannel::eqActiveId, "EQ Active", nullptr },
    { ZSPChannel::insertId, "Insert", nullptr },
    { ZSPChannel::sendBypassId, "FX Send Bypass", nullptr },
    { ZSPChannel::eqBypassId, "EQ Master Bypass", "EQByp." },
    { ZSPChannel::selectId, "Select", nullptr },
    { ZSPChannel::monitorId, "Monitor", nullptr },
    { ZSPChannel::recordEnableId, "Record Enable", nullptr },
    { ZSPChannel::stereoId, "Stereo", nullptr },
    { ZSPChannel::meterId, "Meter", nullptr },
    { ZSPChannel::meterMaxId, "Meter Max", nullptr },
    { ZSPChannel::meterRightId, "Meter Right", nullptr },
    { ZSPChannel::meterRightMaxId, "Meter Right Max", nullptr },
    { ZSPChannel::clipId, "Clip", nullptr },
    { ZSPChannel::peakId, "Peak", nullptr },
    { ZSPChannel::meterInputId, "Meter Input", nullptr },
    { ZSPChannel::dynamicsId, "Dynamics", nullptr },
    { ZSPChannel::outputId, "Output", nullptr },
    { ZSPChannel::inputId, "Input", nullptr },
    { ZSPChannel::editorId, "Editor", nullptr },
};

struct FamilyNaming {
    std::int32_t firstId;
    int count;
    const char* name;
    const char* shortName;
};

constexpr FamilyNaming familyNames[] {
    { ZSPChannel::eqTypeFirstId, ZSPChannel::bandCount, "EQ %d Type", "Type%d" },
    { ZSPChannel::eqEnableFirstId, ZSPChannel::bandCount, "EQ %d Enable", "Enable%d" },
    { ZSPChannel::eqGainFirstId, ZSPChannel::bandCount, "EQ %d Gain", "Gain%d" },
    { ZSPChannel::eqFreqFirstId, ZSPChannel::bandCount, "EQ %d Freq.", "Freq%d" },
    { ZSPChannel::eqQFirstId, ZSPChannel::bandCount, "EQ %d Quality", "Q%d" },
    { ZSPChannel::sendEnableFirstId, ZSPChannel::sendCount, "FX Send %d Enable", "FXOn%d" },
    { ZSPChannel::sendLevelFirstId, ZSPChannel::sendCount, "FX Send %d Level", "Level%d" },
    { ZSPChannel::sendPreFirstId, ZSPChannel::sendCount, "FX Send %d Pre / Post", "FXPre%d" },
    { ZSPChannel::sendBusFirstId, ZSPChannel::sendCount, "FX Send %d Bus", "FXBus%d" },
};

// The name (or short name) of id into text; false when the channel has none.
bool nameOf(std::int32_t id, bool shortForm, CmText& text) {
    for (const Naming& entry : singleNames) {
        if (entry.id != id) continue;
        text.assign(shortForm && entry.shortName != nullptr ? entry.shortName : entry.name);
        return true;
    }
    for (const FamilyNaming& family : familyNames) {
        if (id < family.firstId || id >= family.firstId + family.count) continue;
        char buffer[32] {};
        std::snprintf(buffer, sizeof buffer, shortForm ? family.shortName : family.name, id - family.firstId + 1);
        text.assign(buffer);
        return true;
    }
    text.assign("");
    return false;
}

template <class T, std::size_t N>
void makeAll(std::array<FSharedHolder<T>, N>& values, auto make) {
    for (auto& value : values) value.reset(make());
}

}  // namespace

ZSPChannel::ZSPChannel(const char* channelName, PDevice* device, int number, bool isStereo)
    : PMixerChannel(channelName, device, 0), channelNumber(number) {
    kind = number < firstSubmixer ? audioKind : submixerKind;
    makeValues(isStereo);
    bindValues();
    inputPort.reset(new ZSPChannelInput(device, this));
    outputPort.reset(new ZSPChannelOutput(device));
    if (ZSPFreqValue::isLinear()) ZSPFreqValue::setLinear(false);
}

ZSPChannel::~ZSPChannel() {
    // The strips let go while the channel's values are still there.
    announceGoingAway();
    AOpXYZ::instance().detachChannel(this);
    inputPort->disconnectAll();
    outputPort->disconnectAll();
    unbindValues();
}

namespace {

constinit ZSPChannel::StripMaker channelStripMaker { nullptr };
constinit ZSPChannel::SettingsWindows* settingsWindows { nullptr };

}  // namespace

void ZSPChannel::setStripMaker(StripMaker maker) {
    channelStripMaker = maker;
}

void ZSPChannel::setSettingsWindows(SettingsWindows* windows) {
    settingsWindows = windows;
}

ZSPChannel::SettingsWindows* ZSPChannel::getSettingsWindows() {
    return settingsWindows;
}

CmObject* ZSPChannel::openWindow(int kind) {
    if (kind == stripKind) return channelStripMaker != nullptr ? channelStripMaker(this) : nullptr;
    if (kind != settingsKind || settingsWindows == nullptr) return nullptr;
    if (settingsWindow != nullptr)
        settingsWindows->show(settingsWindow, this);
    else
        settingsWindows->open(this);
    if (auto* mixer = dynamic_cast<ZSPMixerDevice*>(getDevice())) mixer->selectChannel(this);
    return settingsWindow;
}

void ZSPChannel::showInOpenSettingsWindow() {
    if (settingsWindows == nullptr || settingsWindow != nullptr) return;
    if (CmObject* window = settingsWindows->first()) settingsWindows->show(window, this);
}

void ZSPChannel::closeSettingsWindow() {
    if (settingsWindows != nullptr && settingsWindow != nullptr) settingsWindows->close(settingsWindow);
}

void ZSPChannel::unbindValues() {
    for (int i = 0; i < baseParameterCount; ++i) getParameter(getParameterId(i))->setClient(nullptr, 0);
    for (std::int32_t id : unlistedIds) getParameter(id)->setClient(nullptr, 0);
    for (int band = 0; band < bandCount; ++band) bandType[band]->setClient(nullptr, 0);
    for (auto& bus : sendBus) bus->setClient(nullptr, 0);
    for (auto& slot : insertSlots) slot->unbind();
    editor->setClient(nullptr, 0);
}

void ZSPChannel::makeValues(bool isStereo) {
    name.reset(new UStringValue(getNameText().getChars()));
    volume.reset(new ZSPVolumeValue);
    pan.reset(new ZSPPanValue);
    pan->setKind(UValue::kindReversed);
    pannerState.reset(new FMemoryStream);
    panFrontRear.reset(new ZSPPanValue);
    panFrontRear->setKind(UValue::kindReversed);
    panFrontRear->setFrontRear(true);
    panDisplay.reset(new ZSPPanVolumeValue);
    panDisplay->follow(volume.get(), pan.get());
    for (auto* holder : { &mute, &solo, &soloDefeat, &effectActive, &eqActive, &insert, &sendBypass, &eqBypass, &select,
                          &monitor, &recordEnable, &stereo, &clip, &meterInput, &insertBypass, &dynamics })
        holder->reset(new UValue);
    makeAll(meters, [] { return new ZSPMeterValue; });
    peak.reset(new ZSPMeterFloatValue);
    pannerKind.reset(new UIntValue(0, pannerKinds));
    makeAll(bandType, [] { return new UIntValue(0, bandTypeCount); });
    for (auto& type : bandType) type->setValue(1);
    makeAll(bandEnable, [] { return new UValue; });
    makeAll(bandGain, [this] { return new ZSPGainValue(this); });
    makeAll(bandFreq, [] { return new ZSPFreqValue; });
    makeAll(bandQ, [] { return new ZSPQValue; });
    makeAll(bandLow, [] { return new ZSPFreqValue; });
    makeAll(bandHigh, [] { return new ZSPFreqValue; });
    for (auto& high : bandHigh) high->setFloat(ZSPFreqValue::highest);
    makeAll(sendEnable, [] { return new UValue; });
    makeAll(sendLevel, [] { return new UIntValue(0, maxLevel); });
    makeAll(sendPre, [] { return new UValue; });
    stereo->setValue(isStereo);
    output.reset(new ZSPBusValue(ZSPBusValue::outputKind, channelNumber));
    input.reset(new ZSPBusValue(isStereo ? ZSPBusValue::stereoInputKind : ZSPBusValue::monoInputKind, channelNumber));
    const int sendKind = isStereo ? ZSPBusValue::stereoSendKind : ZSPBusValue::monoSendKind;
    makeAll(sendBus, [this, sendKind] { return new ZSPBusValue(sendKind, channelNumber); });
    for (int slot = 0; slot < insertSlotCount; ++slot)
        insertSlots[slot] = std::make_unique<ZSPInsertSlot>(channelNumber, slot);
    editor.reset(new UValue);
}

// Every value reports its changes to the channel with its id as the tag.
void ZSPChannel::bindValues() {
    for (int i = 0; i < baseParameterCount; ++i) bindOwnValue(getParameterId(i));
    for (std::int32_t id : unlistedIds) bindOwnValue(id);
    for (int band = 0; band < bandCount; ++band) bindOwnValue(eqTypeFirstId + band);
    for (int send = 0; send < sendCount; ++send) bindOwnValue(sendBusFirstId + send);
    for (int slot = 0; slot < insertSlotCount; ++slot)
        insertSlots[slot]->bind(this, insertActiveFirstId + slot, insertEffectFirstId + slot,
                                insertEditorFirstId + slot);
    editor->setClient(this, editorId);
}

void ZSPChannel::bindOwnValue(std::int32_t id) {
    getParameter(id)->setClient(this, id);
}

std::int32_t ZSPChannel::getParameterId(int index) const {
    constexpr int leading = static_cast<int>(std::size(leadingIds));
    if (index < 0) return -1;
    if (index >= baseParameterCount) return extraParameterId(index - baseParameterCount);
    if (index < leading) return leadingIds[index];
    index -= leading;
    for (std::size_t family = 0; family < std::size(familyIds); ++family) {
        const int count = family < 4 ? bandCount : sendCount;
        if (index < count) return familyIds[family] + index;
        index -= count;
    }
    return -1;
}

bool ZSPChannel::getParameterName(std::int32_t id, CmText& text) const {
    return extraParameterName(id, false, text) || nameOf(id, false, text);
}

bool ZSPChannel::getParameterText(std::int32_t id, CmText& text, std::int32_t /*extra*/) const {
    return extraParameterName(id, true, text) || nameOf(id, true, text);
}

UValue* ZSPChannel::getParameter(std::int32_t id) const {
    if (UValue* value = ownValue(id)) return value;
    if (UValue* value = insertValue(id)) return value;
    if (UValue* value = pannerValue(id)) return value;
    if (UValue* value = insertParameterValue(id)) return value;
    return bandOrSendValue(id);
}

UValue* ZSPChannel::ownValue(std::int32_t id) const {
    switch (id) {
    case nameId: return name.get();
    case volumeId: return volume.get();
    case panId: return pan.get();
    case panFrontRearId: return panFrontRear.get();
    case muteId: return mute.get();
    case soloId: return solo.get();
    case soloDefeatId: return soloDefeat.get();
    case effectActiveId: return effectActive.get();
    case eqActiveId: return eqActive.get();
    case insertId: return insert.get();
    case sendBypassId: return sendBypass.get();
    case eqBypassId: return eqBypass.get();
    case selectId: return select.get();
    case monitorId: return monitor.get();
    case recordEnableId: return recordEnable.get();
    case stereoId: return stereo.get();
    case meterId: return meters[0].get();
    case meterMaxId: return meters[1].get();
    case meterRightId: return meters[2].get();
    case meterRightMaxId: return meters[3].get();
    case clipId: return clip.get();
    case peakId: return peak.get();
    case pannerKindId: return pannerKind.get();
    case panDisplayId: return panDisplay.get();
    case meterInputId: return meterInput.get();
    case insertBypassId: return insertBypass.get();
    case dynamicsId: return dynamics.get();
    case outputId: return output.get();
    case inputId: return input.get();
    default: return nullptr;
    }
}

UValue* ZSPChannel::bandOrSendValue(std::int32_t id) const {
    const auto in = [id](std::int32_t first, int count) { return id >= first && id < first + count; };
    if (in(eqTypeFirstId, bandCount)) return bandType[id - eqTypeFirstId].get();
    if (in(eqEnableFirstId, bandCount)) return bandEnable[id - eqEnableFirstId].get();
    if (in(eqGainFirstId, bandCount)) return bandGain[id - eqGainFirstId].get();
    if (in(eqFreqFirstId, bandCount)) return bandFreq[id - eqFreqFirstId].get();
    if (in(eqQFirstId, bandCount)) return bandQ[id - eqQFirstId].get();
    if (in(sendEnableFirstId, sendCount)) return sendEnable[id - sendEnableFirstId].get();
    if (in(sendLevelFirstId, sendCount)) return sendLevel[id - sendLevelFirstId].get();
    if (in(sendPreFirstId, sendCount)) return sendPre[id - sendPreFirstId].get();
    if (in(sendBusFirstId, sendCount)) return sendBus[id - sendBusFirstId].get();
    return nullptr;
}

void ZSPChannel::setName(const char* newName) {
    PMixerChannel::setName(newName);
    if (name) name->setText(newName);
    if (settingsWindows != nullptr && settingsWindow != nullptr) settingsWindows->retitle(settingsWindow);
    if (name) nameRecordings();
    // The current channel's menu draws the name from the current channel value, which a
    // rename leaves unchanged: the value's views are told to show it again.
    auto* mixer = dynamic_cast<ZSPMixerDevice*>(getDevice());
    UValue* current = mixer ? mixer->getParameter(ZSPMixerDevice::selectedChannelTag) : nullptr;
    if (current && mixer->channelAt(current->getValue()) == this) current->changed(UValue::valueChanged);
}

void ZSPChannel::refreshParameters() {
    if (isSubmixer() && ZSPHostLink::current().isSubmixerBusStereo(channelNumber - firstSubmixer)) stereo->setValue(1);
    volume->setValue(defaultVolume);
    pan->setValue(centrePan);
    panFrontRear->setValue(0);
    for (UValue* value :
         { monitor.get(), mute.get(), solo.get(), insert.get(), dynamics.get(), insertBypass.get(), eqBypass.get(),
           sendBypass.get(), effectActive.get(), select.get(), clip.get(), meterInput.get(), eqActive.get() })
        value->setValue(0);
    for (auto& meter : meters) meter->setValue(0);
    peak->setFloat(0.0f);
    sendEnableBits = 0;
    windowPlace.mode = WindowPlace::defaultMode;
    resetRouting();
    resetBands();
    resetSends();
    ZSPGainTable::instance().setAll(channelNumber, volume->getValue(), pan->getValue(), mute->getValue() != 0);
    refreshIndicators();
    resetInserts();
    panDisplay->showLevel();
    setModified();
}

void ZSPChannel::resetBands() {
    for (int band = 0; band < bandCount; ++band) {
        bandLow[band]->setFloat(ZSPFreqValue::lowest);
        bandHigh[band]->setFloat(ZSPFreqValue::highest);
        bandEnable[band]->setValue(0);
        bandGain[band]->setValue(bandGainZero);
        bandFreq[band]->setFrequency(defaultBandFreq[band]);
        bandQ[band]->setValue(defaultBandQ[band]);
        bandType[band]->setValue(defaultBandType[band]);
        bandQ[band]->setFilterType(defaultBandType[band]);
    }
}

void ZSPChannel::resetSends() {
    const int sendKind = isStereo() ? ZSPBusValue::stereoSendKind : ZSPBusValue::monoSendKind;
    for (int send = 0; send < sendCount; ++send) {
        sendBus[send]->setKindAndChannel(sendKind, channelNumber);
        sendBus[send]->setValue(send);
        sendEnable[send]->setValue(0);
        sendLevel[send]->setValue(0);
        sendPre[send]->setValue(0);
    }
}

void ZSPChannel::refreshIndicators() {
    bool anyBand = false;
    for (const auto& enable : bandEnable) anyBand = anyBand || enable->getValue() != 0;
    eqActive->setValue(anyBand && eqBypass->getValue() == 0);
    bool anySend = false;
    for (const auto& enable : sendEnable) anySend = anySend || enable->getValue() != 0;
    effectActive->setValue(anySend && sendBypass->getValue() == 0);
}

std::int32_t ZSPChannel::getChannelKind() const {
    const int number = isSubmixer() ? channelNumber - firstSubmixer : channelNumber;
    if (kind & rewireKind) return (kind << 24) | rewireNumber();
    if (kind & instrumentKind) return kind << 24;
    return (kind << 24) | (number << 8);
}

// The lookup names the device in the top byte, where the key keeps the kind: or-ed there,
// devices 0 and 2 (or 1 and 3) would give their channels one key. So the device goes below
// the kind, beside the channel (a device has at most 256).
std::int32_t ZSPChannel::rewireNumber() const {
    const std::int32_t found = rewireLookUpHook != nullptr ? rewireLookUpHook(this) : rewireUnknown;
    if (found == rewireUnknown) return 0;
    const auto bits = static_cast<std::uint32_t>(found);
    const std::uint32_t device = bits >> rewireDeviceShift;
    const std::uint32_t channel = bits & rewireChannelMask;
    return static_cast<std::int32_t>((device << rewireKeyDeviceShift) | channel);
}

void ZSPChannel::setPositionNumber(std::uint32_t number) {
    if (kind & (instrumentKind | rewireKind)) return;
    if (isSubmixer() && number < submixerSortLimit) number -= submixerSortShift;
    PMixerChannel::setPositionNumber(number);
}

void ZSPChannel::setKind(int newKind) {
    kind = newKind;
    if (kind & submixerKind) stereo->setValue(1);
}

bool ZSPChannel::isStereo() const {
    return stereo->getValue() != 0;
}
