#include "automation/MAutomationTrack.h"

#include "automation/MAutomationPlayer.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "devices/PChannel.h"
#include "devices/PController.h"
#include "devices/PDevice.h"
#include "gui/values/UValue.h"

#include <cstdio>
#include <vector>

TARVEX_DEFINE_CLASS(MAutomationTrack, MTrack, MAutomationTrack::storedVersion)

namespace {

constexpr std::int64_t entryBytes(int version) {
    return version >= 1 ? 10 : 8;
}
constexpr std::int64_t switchBytes { 4 };

}  // namespace

MAutomationTrack::MAutomationTrack(PDevice* device) {
    MTrack::setDevice(device);
}

MAutomationTrack::~MAutomationTrack() {
    setWriting(false);
    unbindController(false);
    clearQueue();
}

PController* MAutomationTrack::getController() const {
    if (PChannel* channel = getChannel()) return channel;
    return getDevice();
}

bool MAutomationTrack::setChannel(PChannel* channel) {
    if (isActive()) unbindController(false);
    assignOutput(channel, channel ? channel->getDevice() : nullptr);
    if (isActive()) bindController();
    return true;
}

bool MAutomationTrack::setDevice(PDevice* device) {
    if (isActive()) unbindController(false);
    assignOutput(nullptr, device);
    if (isActive()) bindController();
    return true;
}

bool MAutomationTrack::clearChannel() {
    setWriting(false);
    unbindController(true);
    assignOutput(nullptr, nullptr);
    return true;
}

// An active track is a source of the automation player, which then follows the transport.
bool MAutomationTrack::activate() {
    if (!MTrack::activate()) return false;
    bindController();
    if (MAutomationPlayer* player = MAutomationPlayer::get()) player->addSource(this);
    return true;
}

bool MAutomationTrack::deactivate() {
    if (!isActive()) return false;
    if (MAutomationPlayer* player = MAutomationPlayer::get()) player->removeSource(this);
    setWriting(false);
    unbindController(true);
    return MTrack::deactivate();
}

bool MAutomationTrack::applySwitches() {
    PController* controller = getController();
    if (!controller) {
        automation.setRead(false);
        automation.setWrite(false);
        return true;
    }
    controller->setRead(automation.getRead());
    controller->setWrite(automation.getWrite());
    return true;
}

void MAutomationTrack::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == bound) changed(message);
}

// Binding again to the same controller changes nothing.
void MAutomationTrack::bindController() {
    PController* controller = getController();
    if (controller == bound) return;
    unbindController(false);
    if (!controller) return;
    bound = controller;
    automation.setController(controller);
    controller->setAutomation(&automation);
    controller->addDependent(this);
}

// The controller lets go of the automation before its switches go off, so
// that turning them off is not mirrored back into the stored values.
void MAutomationTrack::unbindController(bool switchesOff) {
    automation.setController(nullptr);
    PController* controller = bound;
    bound = nullptr;
    if (!controller) return;
    if (controller->getAutomation() == &automation) controller->setAutomation(nullptr);
    controller->removeDependent(this);
    if (!switchesOff) return;
    controller->setRead(false);
    controller->setWrite(false);
}

bool MAutomationTrack::addParameter(std::int32_t tag, float value) {
    if (parameters.find(tag) >= 0) return true;
    MAutoParamEntry entry;
    entry.tag = tag;
    entry.value = value;
    entry.flags = MAutoParamEntry::noData;
    if (const UValue* parameter = getController() != nullptr ? getController()->getParameter(tag) : nullptr) {
        if (parameter->getKind() == UValue::kindBoolean) entry.setFlag(MAutoParamEntry::switchKind, true);
        if (parameter->getKind() == UValue::kindReversed) entry.setFlag(MAutoParamEntry::kind4, true);
    }
    parameters.insert(entry);
    return true;
}

bool MAutomationTrack::getParameterTag(int index, std::int32_t& tag) const {
    if (index < 0 || index >= parameters.getCount()) return false;
    tag = parameters.at(index).tag;
    return true;
}

bool MAutomationTrack::getParameterName(int index, CmText& name) const {
    std::int32_t tag = 0;
    if (!getParameterTag(index, tag)) return false;
    if (PController* controller = getController()) return controller->getParameterName(tag, name);
    char text[16];
    std::snprintf(text, sizeof text, "%d", tag);
    name = CmText(text);
    return true;
}

float MAutomationTrack::getParameterValue(std::int32_t tag) const {
    const MAutoParamEntry* entry = parameters.entryOf(tag);
    return entry != nullptr ? entry->value : -1.0f;
}

void MAutomationTrack::setParameterValue(std::int32_t tag, float value) {
    if (MAutoParamEntry* entry = parameters.entryOf(tag)) entry->value = value;
}

bool MAutomationTrack::hasParameterData(std::int32_t tag) const {
    const MAutoParamEntry* entry = parameters.entryOf(tag);
    return entry != nullptr && !entry->has(MAutoParamEntry::noData);
}

void MAutomationTrack::setParameterHasData(std::int32_t tag, bool hasData) {
    setFlagOf(tag, MAutoParamEntry::noData, !hasData);
}

int MAutomationTrack::getReductionMode(std::int32_t tag) const {
    const MAutoParamEntry* entry = parameters.entryOf(tag);
    if (entry == nullptr) return reduceLine;
    if (entry->has(MAutoParamEntry::switchKind)) return reduceSteps;
    return entry->has(MAutoParamEntry::kind4) ? reduceKind4 : reduceLine;
}

bool MAutomationTrack::flagOf(std::int32_t tag, std::uint16_t flag) const {
    const MAutoParamEntry* entry = parameters.entryOf(tag);
    return entry != nullptr && entry->has(flag);
}

void MAutomationTrack::setFlagOf(std::int32_t tag, std::uint16_t flag, bool on) {
    if (MAutoParamEntry* entry = parameters.entryOf(tag)) entry->setFlag(flag, on);
}

bool MAutomationTrack::writeTo(FArchive* archive) const {
    return writeTable(archive->getStream()) && MTrack::writeTo(archive);
}

bool MAutomationTrack::readFrom(FArchive* archive) {
    return readTable(archive->getStream(), archive->getVersion()) && MTrack::readFrom(archive);
}

bool MAutomationTrack::writeTable(FStream* stream) const {
    bool ok = stream->writeInt32(parameters.getCount());
    for (int i = 0; ok && i < parameters.getCount(); ++i) {
        const MAutoParamEntry& entry = parameters.at(i);
        ok = stream->writeInt32(entry.tag) && stream->writeFloat(entry.value) &&
             stream->writeInt16(static_cast<std::int16_t>(entry.flags & MAutoParamEntry::storedFlags));
    }
    const bool withController = getController() != nullptr;
    return ok && stream->writeInt16(withController && automation.getRead() ? 1 : 0) &&
           stream->writeInt16(withController && automation.getWrite() ? 1 : 0);
}

// A loaded parameter is never muted. Nothing changes unless the whole record reads.
bool MAutomationTrack::readTable(FStream* stream, int version) {
    std::int32_t count = 0;
    if (!stream->readInt32(count) || count < 0) return false;
    const std::int64_t left = stream->remaining();
    if (left < 0 || static_cast<std::int64_t>(count) * entryBytes(version) + switchBytes > left) return false;
    std::vector<MAutoParamEntry> read(static_cast<std::size_t>(count));
    for (MAutoParamEntry& entry : read) {
        std::int16_t flags = 0;
        if (!stream->readInt32(entry.tag) || !stream->readFloat(entry.value)) return false;
        if (version >= 1 && !stream->readInt16(flags)) return false;
        entry.flags = static_cast<std::uint16_t>(flags) & MAutoParamEntry::storedFlags & ~MAutoParamEntry::muted;
    }
    std::int16_t readSwitch = 0;
    std::int16_t writeSwitch = 0;
    if (!stream->readInt16(readSwitch) || !stream->readInt16(writeSwitch)) return false;
    for (const MAutoParamEntry& entry : read) parameters.insert(entry);
    automation.setRead(readSwitch != 0);
    automation.setWrite(writeSwitch != 0);
    return true;
}
