#include "ds2416/DS2416Device.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FStream.h"
#include "collect/FStreamArchive.h"
#include "collect/FTerminator.h"
#include "collect/UTranslationRecord.h"
#include "devices/PStudio.h"
#include "ds2416/DS2416BusAuxChannel.h"
#include "ds2416/DS2416BusAuxSetup.h"
#include "ds2416/DS2416ChannelWindowSetup.h"
#include "ds2416/DS2416FX.h"
#include "ds2416/DS2416FXChannel.h"
#include "ds2416/DS2416InputChannel.h"
#include "ds2416/DS2416MeterModeValue.h"
#include "ds2416/DS2416MixerSetup.h"
#include "ds2416/DS2416Routing.h"
#include "ds2416/DS2416StereoChannel.h"
#include "ds2416/DS2416Wordclock.h"
#include "ds2416/windows/DS2416ConsolePanels.h"
#include "graphed/GAction.h"
#include "gui/application/UController.h"
#include "gui/values/UIntValue.h"
#include "gui/windows/UAlert.h"
#include "platform/dspcard/Ds2416Card.h"
#include "storage/FDefaultPool.h"

#include <algorithm>
#include <cctype>
#include <string>

TARVEX_DEFINE_CLASS(DS2416Device, PDevice, 0)

UTranslationRecord DS2416Device::automationNotImplementedText {
    "Automation is not implemented in this version of Tarvex."
};
std::uint8_t DS2416Device::fsCode { 0 };
DS2416Device* DS2416Device::instance { nullptr };

namespace {

// The card of the run: the library layer owns it from start-up to shut-down.
std::unique_ptr<Ds2416Card> deviceCard;

// One update of the device's own values at a time.
bool deviceUpdateRunning { false };

const FInitializer deviceStartUp(&DS2416Device::startUp, DS2416Device::hookName);
const FTerminator deviceShutDown(&DS2416Device::shutDown, DS2416Device::hookName);

bool deviceIdHasPartner(int id) {
    return id >= 0 && id < DS2416Device::channelObjectIds && id != DS2416Device::firstStereoId &&
           id != DS2416Device::firstStereoId + 1;
}

}  // namespace

bool DS2416Device::startUp() {
    if (loadCardLibrary() < 0) return true;
    if (!isCardPresent()) {
        unloadCardLibrary();
        return true;
    }
    auto* device = new DS2416Device;
    PStudio* studio = PStudio::get();
    if (device->getBoards() == 0 || studio == nullptr) {
        device->release();
        return true;
    }
    studio->addDevice(device, deviceKind);
    DS2416ConsolePanels::addTo(studio, device);
    device->release();
    return true;
}

bool DS2416Device::shutDown() {
    unloadCardLibrary();
    return true;
}

int DS2416Device::loadCardLibrary() {
    if (deviceCard) return 0;
    std::int32_t boards = 0;
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->readInt(defaultsSection, simulatedBoardsKey, boards);
    deviceCard = Ds2416Card::openSimulated(boards);
    return deviceCard ? 0 : -1;
}

void DS2416Device::unloadCardLibrary() {
    deviceCard.reset();
}

Ds2416Card* DS2416Device::getCard() {
    return deviceCard.get();
}

// The card's wave device name, lower-cased and cut to letters and digits, names a DS2416.
bool DS2416Device::isCardPresent() {
    if (!deviceCard) return false;
    std::string name;
    for (const char c : deviceCard->getProductName()) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name.find(cardNameMark) != std::string::npos;
}

int DS2416Device::getBoardCount() {
    return instance != nullptr ? instance->boardCount : 0;
}

DS2416Device::DS2416Device()
    : PDevice(deviceName),
      card(getCard()),
      meterMode(new DS2416MeterModeValue),
      meterSpeed(new DS2416MeterModeValue),
      meterPeakHold(new DS2416MeterModeValue),
      effectsButton(new UIntValue(0, 1)),
      selectedChannel(new UIntValue(0, 0)),
      mixerSetup(std::make_unique<DS2416MixerSetup>()),
      busAuxSetup(std::make_unique<DS2416BusAuxSetup>()),
      channelWindowSetup(std::make_unique<DS2416ChannelWindowSetup>()) {
    instance = this;
    meterMode->setClient(this, meterModeTag);
    meterSpeed->setClient(this, meterSpeedTag);
    meterPeakHold->setClient(this, meterPeakHoldTag);
    effectsButton->setClient(this, effectsButtonTag);
    std::fill(std::begin(channelIndex), std::end(channelIndex), std::int16_t { -1 });
    if (card != nullptr) {
        boardCount = std::min(card->getNumBoards(), int { Ds2416Card::maxBoards });
        for (int b = 0; b < boardCount; ++b) fsCode = card->getFscode(b);
        card->setKeepOutput(0);
        card->setKeepInput(0);
        card->setTime(1);
        card->setStats(1);
    }
    meterMode->userSetValue(1);
    meterSpeed->userSetValue(1);
    meterPeakHold->userSetValue(0);
    selectedChannel->setTag(selectedChannelTag);
    selectedChannel->setValue(0);
}

DS2416Device::~DS2416Device() {
    if (instance == this) instance = nullptr;
    for (UValue* value : { static_cast<UValue*>(meterMode.get()), static_cast<UValue*>(meterSpeed.get()),
                           static_cast<UValue*>(meterPeakHold.get()), static_cast<UValue*>(effectsButton.get()) }) {
        value->setClient(nullptr, value->getTag());
    }
}

bool DS2416Device::mapChannel(int id, int& board, int& cardChannel) const {
    if (id < 0 || id >= channelIdCount) return false;
    if (id < firstFxId) {
        board = id >= 20 ? 1 : 0;
        cardChannel = id - 20 * board;
    } else if (id < firstStereoId) {
        cardChannel = 20 + (id - firstFxId) % 8;
        board = cardChannel > 23 ? 1 : 0;
        cardChannel -= 4 * board;
    } else if (id < firstBusAuxId) {
        board = id - firstStereoId;
        cardChannel = 38;
    } else if (id < channelObjectIds) {
        cardChannel = 24 + (id - firstBusAuxId) % 32;
        board = cardChannel >= 40 ? 1 : 0;
        cardChannel -= 16 * board;
        if (cardChannel > 37) return false;
    } else if (id < 86) {
        board = (id - 82) / 2;
        cardChannel = (id - 82) % 2;
    } else {
        board = (id - 86) % 2;
        cardChannel = 0;
    }
    return board < boardCount;
}

bool DS2416Device::activate() {
    if (UController* controller = UController::get()) controller->addIdleTask(this);
    for (int id = 0; id < channelIdCount; ++id) {
        channelIndex[id] = -1;
        int board = 0;
        int cardChannel = 0;
        if (!mapChannel(id, board, cardChannel)) continue;
        DS2416BaseChannel* channel = nullptr;
        if (id < firstFxId) {
            channel = new DS2416InputChannel("", this, id);
        } else if (id < firstStereoId) {
            channel = new DS2416FXChannel("", this, id);
        } else if (id < firstBusAuxId) {
            channel = new DS2416StereoChannel("", this, id);
        } else if (id < channelObjectIds) {
            channel = new DS2416BusAuxChannel("", this, id);
        } else if (id < DS2416Routing::firstId) {
            channel = new DS2416FX("", this, id);
        } else if (id < DS2416Wordclock::firstId) {
            channel = new DS2416Routing("", this, id);
        } else {
            channel = new DS2416Wordclock("", this, id);
        }
        const int index = getNumChannels();
        // The device takes over the creation's reference.
        if (!insertChannel(channel, index)) {
            channel->release();
            continue;
        }
        channelIndex[id] = static_cast<std::int16_t>(index);
    }
    selectedChannel->setMax(getNumChannels());
    selectedChannel->setValue(0);
    return true;
}

bool DS2416Device::deactivate() {
    DS2416ConsolePanels::closeAll();
    if (UController* controller = UController::get()) controller->removeIdleTask(this);
    while (getNumChannels() > 0) removeChannel(0);
    std::fill(std::begin(channelIndex), std::end(channelIndex), std::int16_t { -1 });
    return true;
}

DS2416BaseChannel* DS2416Device::getChannelById(int id) const {
    if (id < 0 || id >= channelIdCount || channelIndex[id] < 0) return nullptr;
    return static_cast<DS2416BaseChannel*>(getChannel(channelIndex[id]));
}

DS2416BaseChannel* DS2416Device::getStereoPartner(const DS2416BaseChannel* channel) const {
    if (channel == nullptr || !deviceIdHasPartner(channel->getChannelId())) return nullptr;
    return getChannelById(channel->getChannelId() ^ 1);
}

PAutomation* DS2416Device::getChannelAutomation(int id) const {
    DS2416BaseChannel* channel = getChannelById(id);
    return channel != nullptr ? channel->getAutomation() : nullptr;
}

void DS2416Device::selectChannel(DS2416BaseChannel* channel) {
    if (channel == nullptr) return;
    for (int i = 0; i < getNumChannels(); ++i) {
        if (getChannel(i) == channel) selectedChannel->setValue(i);
    }
    for (int i = 0; i < getNumChannels(); ++i) {
        auto* other = dynamic_cast<DS2416Channel*>(getChannel(i));
        if (other == nullptr) continue;
        if (UValue* select = other->getParameter(DS2416Channel::selectId)) select->setValue(other == channel ? 1 : 0);
    }
}

DS2416BaseChannel* DS2416Device::getSelectedChannel() const {
    const int index = selectedChannel->getValue();
    return index >= 0 && index < getNumChannels() ? static_cast<DS2416BaseChannel*>(getChannel(index)) : nullptr;
}

void DS2416Device::setChannelMute(int id, bool on) {
    const UController* controller = UController::get();
    const bool control = controller != nullptr && (controller->getModifiers() & UController::controlBit) != 0;
    if (id == -1 || (!on && control)) {
        for (int i = 0; i < inputCount; ++i) soloMute.setMute(i, false);
    } else {
        soloMute.setMute(id, on);
    }
    applySoloMute();
}

void DS2416Device::setChannelSolo(int id, bool on) {
    const UController* controller = UController::get();
    const bool control = controller != nullptr && (controller->getModifiers() & UController::controlBit) != 0;
    if (id == -1 || control) {
        for (int i = 0; i < inputCount; ++i) {
            if (i != id) soloMute.setSolo(i, false);
        }
        if (id >= 0) soloMute.setSolo(id, on);
    } else {
        soloMute.setSolo(id, on);
    }
    applySoloMute();
}

void DS2416Device::applySoloMute() {
    for (int id = 0; id < inputCount; ++id) {
        auto* channel = dynamic_cast<DS2416Channel*>(getChannelById(id));
        if (channel == nullptr) continue;
        channel->setSoloed(soloMute.getSoloSet().isSet(id));
        channel->setMuted(soloMute.getMuteSet().isSet(id));
    }
}

bool DS2416Device::getParameterName(std::int32_t id, CmText& name) const {
    switch (id) {
    case meterSpeedTag: name.assign("Meter Speed"); return true;
    case meterPeakHoldTag: name.assign("Meter Peak Hold"); return true;
    case meterModeTag: name.assign("Meter Mode"); return true;
    default: return false;
    }
}

UValue* DS2416Device::getParameter(std::int32_t id) const {
    switch (id) {
    case meterSpeedTag: return meterSpeed.get();
    case meterPeakHoldTag: return meterPeakHold.get();
    case meterModeTag: return meterMode.get();
    case effectsButtonTag: return effectsButton.get();
    case selectedChannelTag: return selectedChannel.get();
    case writeTag: return const_cast<DS2416Device*>(this)->getWriteValue();
    case readTag: return const_cast<DS2416Device*>(this)->getReadValue();
    default: return nullptr;
    }
}

void DS2416Device::update(CmObject* sender, FChangeMessage message) {
    auto* value = sender != nullptr && sender->isKindOf("UValue") ? static_cast<UValue*>(sender) : nullptr;
    if (value == nullptr || deviceUpdateRunning || value->isUserEditLocked()) {
        PDevice::update(sender, message);
        return;
    }
    deviceUpdateRunning = true;
    const int v = value->getValue();
    switch (value->getTag()) {
    case writeTag:
    case readTag:
        if (v != 0) {
            UAlert::show(getTranslatedString(&automationNotImplementedText));
        } else {
            PDevice::update(sender, message);
        }
        break;
    case meterSpeedTag:
        if (card != nullptr) card->setTime(v == 0 ? 1 : 0);
        break;
    case meterPeakHoldTag:
        if (card != nullptr) {
            card->setKeepInput(v);
            card->setKeepOutput(v);
        }
        break;
    case meterModeTag:
        for (int id = 0; id < channelObjectIds; ++id) {
            if (DS2416BaseChannel* channel = getChannelById(id)) channel->sendToCard(meterModeTag, v);
        }
        break;
    case effectsButtonTag:
        if (v != 0) DS2416ConsolePanels::openEffectsEditor(this);
        effectsButton->setValue(0);
        break;
    default: PDevice::update(sender, message); break;
    }
    deviceUpdateRunning = false;
}

int DS2416Device::handleMessage(FMessage* message) {
    if (message == nullptr) return 0;
    if (message->isId(idleMessage)) {
        idleTick();
        return 0;
    }
    if (message->isId(GAction::submitMessage)) return handleAction(message) ? 1 : 0;
    return PDevice::handleMessage(message);
}

void DS2416Device::idleTick() {
    if (card == nullptr || boardCount == 0) return;
    const std::uint8_t code = card->getFscode(0);
    if (code != fsCode) fsCode = code;
}

bool DS2416Device::handleAction(FMessage* message) {
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (action == nullptr || !(action->getCategory() == "Edit")) return false;
    if (action->getName() == "Copy") {
        copySelectedChannel();
        return true;
    }
    if (action->getName() == "Paste") {
        pasteToSelectedChannel();
        return true;
    }
    return false;
}

void DS2416Device::copySelectedChannel() {
    DS2416BaseChannel* selected = getSelectedChannel();
    if (selected == nullptr) return;
    DS2416BaseChannel* partner = selected->isLinked() ? getStereoPartner(selected) : nullptr;
    if (!clipboard) clipboard.reset(new FMemoryStream);
    clipboard->rewind();
    clipboard->writeInt32(partner != nullptr ? 2 : 1);
    {
        FStreamArchive archive(clipboard.get(), true);
        if (partner == nullptr) {
            selected->writeTo(&archive);
        } else {
            const bool selectedFirst = selected->getChannelId() < partner->getChannelId();
            (selectedFirst ? selected : partner)->writeTo(&archive);
            (selectedFirst ? partner : selected)->writeTo(&archive);
        }
    }
    clipboard->truncateAtPosition();
}

void DS2416Device::pasteToSelectedChannel() {
    DS2416BaseChannel* selected = getSelectedChannel();
    if (selected == nullptr || !clipboard) return;
    DS2416BaseChannel* partner = selected->isLinked() ? getStereoPartner(selected) : nullptr;
    clipboard->rewind();
    std::int32_t count = 0;
    if (!clipboard->readInt32(count)) return;
    FStreamArchive archive(clipboard.get(), false);
    if (count == 1 && partner == nullptr) {
        selected->readFrom(&archive);
    } else if (count == 2 && partner != nullptr) {
        const bool selectedFirst = selected->getChannelId() < partner->getChannelId();
        (selectedFirst ? selected : partner)->readFrom(&archive);
        (selectedFirst ? partner : selected)->readFrom(&archive);
    }
}
