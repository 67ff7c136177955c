#include "automation/MAutomationTrack.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "devices/PController.h"
#include "gui/values/UValue.h"

#include <cstdio>
#include <vector>

TARVEX_DEFINE_CLASS(MAutomationTrack, CmObject, MAutomationTrack::storedVersion)

namespace {

constexpr std::int64_t entryBytes(int version) {
    return version >= 1 ? 10 : 8;
}
constexpr std::int64_t switchBytes { 4 };

}  // namespace

MAutomationTrack::MAutomationTrack(PController* controller) : controller(controller) {
    automation.setController(controller);
}

bool MAutomationTrack::addParameter(std::int32_t tag, float value) {
    if (parameters.find(tag) >= 0) return true;
    MAutoParamEntry entry;
    entry.tag = tag;
    entry.value = value;
    entry.flags = MAutoParamEntry::noData;
    if (const UValue* parameter = controller != nullptr ? controller->getParameter(tag) : nullptr) {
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
    if (controller != nullptr) return controller->getParameterName(tag, name);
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
    return writeTable(archive->getStream());
}

bool MAutomationTrack::readFrom(FArchive* archive) {
    return readTable(archive->getStream(), archive->getVersion()) && archive->getError() == 0;
}

bool MAutomationTrack::writeTable(FStream* stream) const {
    bool ok = stream->writeInt32(parameters.getCount());
    for (int i = 0; ok && i < parameters.getCount(); ++i) {
        const MAutoParamEntry& entry = parameters.at(i);
        ok = stream->writeInt32(entry.tag) && stream->writeFloat(entry.value) &&
             stream->writeInt16(static_cast<std::int16_t>(entry.flags & MAutoParamEntry::storedFlags));
    }
    const bool bound = controller != nullptr;
    return ok && stream->writeInt16(bound && automation.getRead() ? 1 : 0) &&
           stream->writeInt16(bound && automation.getWrite() ? 1 : 0);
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
