#include "ds2416/DS2416BaseChannel.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FStream.h"
#include "ds2416/DS2416ChannelAutomation.h"
#include "ds2416/DS2416Device.h"
#include "ds2416/DS2416ViewConfigValue.h"
#include "ds2416/strips/DS2416StripFactory.h"
#include "gui/application/UController.h"
#include "gui/values/UStringValue.h"
#include "gui/views/UView.h"

TARVEX_DEFINE_CLASS(DS2416BaseChannel, PChannel, 0)

namespace {

// One edit at a time: what a channel writes to its partner or the device does not
// come back through here.
int baseChannelEditDepth { 0 };

constexpr std::int64_t baseChannelPairSize { 8 };

}  // namespace

DS2416BaseChannel::DS2416BaseChannel() : PChannel("", nullptr, 0), nameValue(new UStringValue("")) {
    nameValue->setClient(this, nameTag);
}

DS2416BaseChannel::DS2416BaseChannel(const char* name, DS2416Device* device, int channelId)
    : PChannel(name, device, channelId),
      ds2416(device),
      channelId(channelId),
      nameValue(new UStringValue("")),
      channelAutomation(new DS2416ChannelAutomation) {
    channelAutomation->setController(this);
    setAutomation(channelAutomation.get());
    if (device != nullptr) {
        card = DS2416Device::getCard();
        int mappedBoard = 0;
        int mappedChannel = 0;
        device->mapChannel(channelId, mappedBoard, mappedChannel);
        board = mappedBoard;
        cardChannel = mappedChannel;
    }
    nameValue->setClient(this, nameTag);
    nameValue->setText(getNameText().getChars());
}

DS2416BaseChannel::~DS2416BaseChannel() {
    if (idleTask) {
        if (UController* controller = UController::get()) controller->removeIdleTask(this);
    }
    announceGoingAway();
    for (FSharedHolder<UValue>& value : values) {
        if (value && value->getClient() == this) value->setClient(nullptr, value->getTag());
    }
    nameValue->setClient(nullptr, nameTag);
    if (channelAutomation) {
        setAutomation(nullptr);
        channelAutomation->setController(nullptr);
    }
}

void DS2416BaseChannel::startIdleTask() {
    if (UController* controller = UController::get()) {
        controller->addIdleTask(this);
        idleTask = true;
    }
}

void DS2416BaseChannel::adoptValue(UValue* value, std::int32_t id, bool client) {
    if (client) {
        value->setClient(this, id);
    } else {
        value->setTag(id);
    }
    if (id >= 0 && id < parameterSlots) {
        values[id].reset(value);
    } else {
        value->release();
    }
}

UValue* DS2416BaseChannel::slot(std::int32_t id) const {
    return id >= 0 && id < parameterSlots ? values[id].get() : nullptr;
}

UValue* DS2416BaseChannel::getParameter(std::int32_t id) const {
    return id == nameTag ? nameValue.get() : nullptr;
}

void DS2416BaseChannel::setChannelName(const char* name) {
    setName(name);
    nameValue->setText(name);
}

DS2416BaseChannel* DS2416BaseChannel::getPartner() const {
    return ds2416 != nullptr ? ds2416->getStereoPartner(this) : nullptr;
}

DS2416ViewConfigValue* DS2416BaseChannel::createViewConfigValue(int) const {
    return new DS2416ViewConfigValue;
}

const char* DS2416BaseChannel::nameOfTag(std::int32_t) const {
    return "";
}

const char* DS2416BaseChannel::shortNameOfTag(std::int32_t) const {
    return nullptr;
}

void DS2416BaseChannel::getTagRange(int& first, int& last) const {
    first = 0;
    last = -1;
}

int DS2416BaseChannel::sendToCard(std::int32_t, int) {
    return 0;
}

bool DS2416BaseChannel::getParameterName(std::int32_t id, CmText& name) const {
    name.assign(nameOfTag(id));
    return !name.isEmpty();
}

bool DS2416BaseChannel::getParameterText(std::int32_t id, CmText& text, std::int32_t maxLength) const {
    if (maxLength == -1 || maxLength > shortNameLength) return getParameterName(id, text);
    const char* shortName = shortNameOfTag(id);
    text.assign(shortName != nullptr ? shortName : "");
    return shortName != nullptr;
}

int DS2416BaseChannel::handleMessage(FMessage* message) {
    if (message != nullptr && message->isId(idleMessage) && !isShell()) readCard();
    return 0;
}

void DS2416BaseChannel::update(CmObject* sender, FChangeMessage message) {
    PChannel::update(sender, message);
    if (sender == nullptr || !sender->isKindOf("UValue") || baseChannelEditDepth > 0) return;
    ++baseChannelEditDepth;
    auto* value = static_cast<UValue*>(sender);
    const std::int32_t id = value->getTag();
    const int code = value->getValue();
    const bool touching = value->isUserEditLocked();
    const UController* controller = UController::get();
    const bool alt = controller != nullptr && (controller->getModifiers() & UController::altBit) != 0;
    const int recordable = sendToCard(id, code);
    if (recordable != 0 && getAutomation() != nullptr) getAutomation()->recordValue(-1.0, id, float(code), touching);
    DS2416BaseChannel* partner = isLinkable(id) ? getPartner() : nullptr;
    if (partner != nullptr && linked != alt) {
        if (UValue* mirrored = partner->getParameter(id)) mirrored->setValue(code);
        if (partner->sendToCard(id, code) == 1 && partner->getAutomation() != nullptr) {
            partner->getAutomation()->recordValue(-1.0, id, float(code), touching);
        }
    }
    setModified();
    --baseChannelEditDepth;
}

bool DS2416BaseChannel::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    int first = 0;
    int last = -1;
    getTagRange(first, last);
    const std::uint32_t count = last >= first ? static_cast<std::uint32_t>(last - first + 1) : 0;
    if (!stream->writeUInt32(count)) return false;
    for (int id = first; id <= last; ++id) {
        const UValue* value = getParameter(id);
        if (!stream->writeInt32(id) || !stream->writeInt32(value != nullptr ? value->getValue() : 0)) return false;
    }
    return true;
}

bool DS2416BaseChannel::skipRecordPairs(FStream* stream, std::uint32_t count) {
    if (static_cast<std::int64_t>(count) * baseChannelPairSize > stream->remaining()) return false;
    return stream->seek(stream->tell() + static_cast<std::int64_t>(count) * baseChannelPairSize, FStream::fromStart) >=
           0;
}

bool DS2416BaseChannel::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::uint32_t count = 0;
    if (!stream->readUInt32(count)) return false;
    if (count > static_cast<std::uint32_t>(parameterSlots)) return false;
    if (static_cast<std::int64_t>(count) * baseChannelPairSize > stream->remaining()) return false;
    if (isShell()) return skipRecordPairs(stream, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        std::int32_t code = 0;
        if (!stream->readInt32(id) || !stream->readInt32(code)) return false;
        UValue* value = getParameter(id);
        if (value == nullptr || id == nameTag) continue;
        value->setValue(code);
        sendToCard(id, value->getValue());
    }
    return true;
}

CmObject* DS2416BaseChannel::openWindow(int kind) {
    return DS2416StripFactory::openStrip(this, kind);
}
