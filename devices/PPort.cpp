#include "devices/PPort.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FIDSet.h"
#include "collect/FStream.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(PPort, GModel, 0)

namespace {

// Port ids, program-wide, from 0 in creation order.
FIDSet& portIds() {
    static FIDSet ids(0);
    return ids;
}

// Each stored connection is two texts of at least their length word.
constexpr std::int64_t minStoredConnectionSize { 8 };

}  // namespace

PPort::PPort(PDevice* device, const char* name)
    : GModel(name ? name : ""), device(device), portId(portIds().nextId()), displayName(name ? name : "") {
}

void PPort::setName(const char* newName) {
    GModel::setName(newName);
    displayName.assign(newName);
}

void PPort::setDisplayName(const char* text) {
    displayName.assign(text);
    changed(1);
}

bool PPort::connect(PPort*) {
    connectionsChanged();
    return true;
}

bool PPort::disconnect(PPort*) {
    connectionsChanged();
    return true;
}

bool PPort::disconnectAll() {
    connectionsChanged();
    return true;
}

bool PPort::attach(PPort*) {
    connectionsChanged();
    return true;
}

bool PPort::detach(PPort*) {
    connectionsChanged();
    return true;
}

bool PPort::isConnectedTo(const PPort* other) const {
    for (int i = 0; i < getConnectionCount(); ++i) {
        if (getConnection(i) == other) return true;
    }
    return false;
}

bool PPort::writeTo(FArchive* archive) const {
    if (!GModel::writeTo(archive)) return false;
    FStream* stream = archive->getStream();
    const int count = getConnectionCount();
    if (!stream->writeUInt16(flags) || !stream->writeInt32(count)) return false;
    for (int i = 0; i < count; ++i) {
        const PPort* other = getConnection(i);
        const PDevice* owner = other ? other->getDevice() : nullptr;
        if (!archive->writeText(other ? other->getNameText() : CmText()) ||
            !archive->writeText(owner ? owner->getNameText() : CmText()))
            return false;
    }
    return archive->getError() == 0;
}

bool PPort::readFrom(FArchive* archive) {
    if (!GModel::readFrom(archive)) return false;
    FStream* stream = archive->getStream();
    std::int32_t count = 0;
    if (!stream->readUInt16(flags) || !stream->readInt32(count)) return false;
    if (count < 0 || count > stream->remaining() / minStoredConnectionSize) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!readConnection(archive)) return false;
    }
    return archive->getError() == 0;
}

// An input connects to an output of the named device, an output to an input.
bool PPort::readConnection(FArchive* archive) {
    CmText portName;
    CmText deviceName;
    if (!archive->readText(portName) || !archive->readText(deviceName)) return false;
    PStudio* studio = PStudio::get();
    PDevice* owner = studio ? studio->findDeviceByName(deviceName.getChars()) : nullptr;
    if (!owner) return true;
    PPort* other = isInput() ? owner->findOutput(portName.getChars()) : owner->findInput(portName.getChars());
    if (other) connect(other);
    return true;
}
