// The studio's stored state: device settings in the defaults store, the
// device list the next start recreates, and the project's device block.

#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "devices/PDevice.h"
#include "devices/PDeviceDescription.h"
#include "devices/PStudio.h"
#include "devices/PStudioSetup.h"
#include "gui/application/UController.h"
#include "storage/FDefaultPool.h"

#include <cstring>
#include <memory>

namespace {

// A device entry of the project block is at least its name's and its block's length words.
constexpr std::int64_t minProjectEntrySize { 8 };

// Whether count items of at least unit bytes each can still be in the stream.
bool fitsInStream(FStream* stream, std::int64_t count, std::int64_t unit) {
    const std::int64_t available = stream->remaining();
    return count >= 0 && available >= 0 && count <= available / unit;
}

}  // namespace

bool PStudio::writeObjectSetting(const char* deviceName, const char* key, CmObject* object) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    return defaults && defaults->setObject(deviceName, key, object);
}

bool PStudio::writeIntSetting(const char* deviceName, const char* key, std::int32_t value) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    return defaults && defaults->setInt(deviceName, key, value);
}

CmObject* PStudio::readObjectSetting(const char* deviceName, const char* key) const {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    return defaults ? defaults->getObject(deviceName, key, "CmObject") : nullptr;
}

bool PStudio::readIntSetting(const char* deviceName, const char* key, std::int32_t& value) const {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    return defaults && defaults->readInt(deviceName, key, value);
}

void PStudio::storeDeviceList() {
    auto* setup = new PStudioSetup;
    for (const auto& entry : devices) {
        if (!entry->hasFlag(PDeviceDescription::fixedFlag))
            setup->addTypeName(entry->getDevice()->getDisplayName().getChars());
    }
    if (!writeObjectSetting(setupSection, deviceListKey, setup)) setup->release();
}

// Shift alone held at start leaves the stored list out: the program starts with its own devices only.
void PStudio::applyStoredSetup() {
    UController* controller = UController::get();
    if (controller && controller->pollModifiers() == UController::shiftBit) return;
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    CmObject* stored = defaults ? defaults->getObject(setupSection, deviceListKey, "PStudioSetup") : nullptr;
    if (stored) applySetup(static_cast<PStudioSetup*>(stored));
}

// Fixed devices stay where they are; the stored ones follow them in the stored order.
// A listed device that nothing can make again (the program's own, such as the transport,
// made once at start) is kept where it is rather than removed for good.
void PStudio::applySetup(const PStudioSetup* setup) {
    const bool wasActivated = activated;
    deactivateDevices();
    const auto listed = [setup](const char* name) {
        for (int i = 0; setup && i < setup->getCount(); ++i) {
            const char* typeName = setup->getTypeName(i);
            if (typeName && std::strcmp(typeName, name) == 0) return true;
        }
        return false;
    };
    for (int i = getDeviceCount() - 1; i >= 0; --i) {
        if (devices[i]->hasFlag(PDeviceDescription::fixedFlag)) continue;
        const CmText name = getDevice(i)->getDisplayName();
        if (listed(name.getChars()) && !canCreateDevice(name.getChars())) continue;
        removeDevice(getDevice(i));
    }
    for (int i = 0; setup && i < setup->getCount(); ++i) {
        const char* typeName = setup->getTypeName(i);
        PDevice* device = typeName && canCreateDevice(typeName) ? createDeviceByName(typeName) : nullptr;
        if (!device) continue;
        addDevice(device, 0);
        device->release();
    }
    if (wasActivated) activateDevices();
}

bool PStudio::writeProjectDevices(FArchive* archive) const {
    FStream* stream = archive->getStream();
    std::int32_t count = 0;
    for (const auto& entry : devices) count += entry->hasFlag(PDeviceDescription::projectFlag) ? 1 : 0;
    if (!stream->writeInt32(count)) return false;
    for (const auto& entry : devices) {
        if (!entry->hasFlag(PDeviceDescription::projectFlag)) continue;
        PDevice* device = entry->getDevice();
        FSharedHolder<FMemoryStream> block(new FMemoryStream);
        {
            FStreamArchive blockArchive(block.get(), true);
            device->writeTo(&blockArchive);
        }
        if (!device->getNameText().writeToArchive(archive) || !block->writeTo(archive)) return false;
    }
    return archive->getError() == 0;
}

// The count and every block length are checked against the bytes that remain
// before anything is read into memory.
bool PStudio::readProjectDevices(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t count = 0;
    if (!stream->readInt32(count) || !fitsInStream(stream, count, minProjectEntrySize)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!readProjectDevice(archive)) return false;
    }
    return true;
}

bool PStudio::readProjectDevice(FArchive* archive) {
    FStream* stream = archive->getStream();
    CmText name;
    std::int32_t length = 0;
    if (!name.readFromArchive(archive) || !stream->readInt32(length) || !fitsInStream(stream, length, 1)) return false;
    PDevice* device = findDeviceByName(name.getChars());
    if (length == 0 || !device) return stream->seek(length, FStream::fromCurrent) >= 0;
    FSharedHolder<FMemoryStream> block(new FMemoryStream);
    if (!block->reserve(length) || !stream->copyTo(block.get(), length)) return false;
    block->rewind();
    FStreamArchive blockArchive(block.get(), false);
    return device->readFrom(&blockArchive);
}

void PStudio::refreshProjectDevices() {
    for (const auto& entry : devices) {
        if (entry->hasFlag(PDeviceDescription::projectFlag)) entry->getDevice()->refreshParameters();
    }
}

bool PStudio::isModified() const {
    for (const auto& entry : devices) {
        if (entry->hasFlag(PDeviceDescription::projectFlag) && entry->getDevice()->isModified()) return true;
    }
    return false;
}

void PStudio::clearModified() {
    for (const auto& entry : devices) {
        if (entry->hasFlag(PDeviceDescription::projectFlag)) entry->getDevice()->clearModified();
    }
}
