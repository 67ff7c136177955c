// The studio's stored state: device settings in the defaults store, the
// device list the next start recreates, and the project's device block.

#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "collect/UTranslationRecord.h"
#include "devices/PDevice.h"
#include "devices/PDeviceDescription.h"
#include "devices/PStudio.h"
#include "devices/PStudioSetup.h"
#include "gui/application/UController.h"
#include "gui/windows/UAlert.h"
#include "storage/FDefaultPool.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace {

// A device entry of the project block is at least its name's and its block's length words.
constexpr std::int64_t minProjectEntrySize { 8 };

// Whether count items of at least unit bytes each can still be in the stream.
bool fitsInStream(FStream* stream, std::int64_t count, std::int64_t unit) {
    const std::int64_t available = stream->remaining();
    return count >= 0 && available >= 0 && count <= available / unit;
}

PStudio::Report installedDeviceReport { nullptr };

// An alert over the program's windows; without them, standard error.
void standardDeviceReport(const char* text) {
    if (UController::get()) {
        UAlert::show(text);
    } else {
        std::fprintf(stderr, "%s\n", text);
    }
}

}  // namespace

PStudio::Report PStudio::setReport(Report report) {
    return std::exchange(installedDeviceReport, report);
}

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

// A fixed device no kind makes again is made by its own layer at every start that finds it
// (a ReWire application running then): listed, a start without it would report it as unknown.
void PStudio::storeDeviceList() {
    auto* setup = new PStudioSetup;
    for (const auto& entry : devices) {
        const CmText typeName = entry->getDevice()->getDisplayName();
        if (entry->hasFlag(PDeviceDescription::hiddenFlag)) continue;
        if (entry->hasFlag(PDeviceDescription::fixedFlag) && !isKnownKind(typeName.getChars())) continue;
        setup->addTypeName(typeName.getChars());
    }
    for (const std::string& typeName : unavailable) setup->addTypeName(typeName.c_str());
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

// Fixed devices stay where they are, and so does every device the list names that the
// program made again at start (the transport, the engine deck): making them a second time
// would leave two of a kind the program keeps one of. The missing ones follow in list order.
void PStudio::applySetup(const PStudioSetup* setup) {
    const bool wasActivated = activated;
    deactivateDevices();
    std::vector<std::string> missing;
    const std::vector<bool> keep = matchListedDevices(setup, missing);
    for (int i = getDeviceCount() - 1; i >= 0; --i) {
        if (!keep[i] && !devices[i]->hasFlag(PDeviceDescription::fixedFlag)) removeDevice(getDevice(i));
    }
    unavailable.clear();
    std::vector<std::string> unknown;
    for (const std::string& typeName : missing) {
        if (PDevice* device = createDeviceByName(typeName.c_str())) {
            // A kind that puts its device in the studio itself gives it the flags it keeps.
            if (findEntry(device) == devices.end()) addDevice(device, 0);
            device->release();
            continue;
        }
        unavailable.push_back(typeName);
        if (!isKnownKind(typeName.c_str())) unknown.push_back(typeName);
    }
    reportUnknownDevices(unknown);
    if (wasActivated) activateDevices();
}

std::vector<bool> PStudio::matchListedDevices(const PStudioSetup* setup, std::vector<std::string>& missing) const {
    std::vector<bool> keep(devices.size(), false);
    for (int i = 0; setup && i < setup->getCount(); ++i) {
        const char* typeName = setup->getTypeName(i);
        if (!typeName) continue;
        bool present = false;
        for (std::size_t d = 0; d < devices.size() && !present; ++d) {
            if (keep[d] || devices[d]->getDevice()->getDisplayName() != typeName) continue;
            keep[d] = true;
            present = true;
        }
        if (!present) missing.emplace_back(typeName);
    }
    return keep;
}

// The settings keep the names told of, as long as they stay unknown: a start that
// finds one again says nothing, and one that vanishes again after a start that made it
// is told of once more.
void PStudio::reportUnknownDevices(const std::vector<std::string>& names) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    CmObject* stored = defaults ? defaults->getObject(setupSection, reportedDevicesKey, "PStudioSetup") : nullptr;
    const auto* told = static_cast<const PStudioSetup*>(stored);
    const auto toldBefore = [&](const std::string& name) {
        for (int i = 0; told && i < told->getCount(); ++i) {
            const char* typeName = told->getTypeName(i);
            if (typeName && name == typeName) return true;
        }
        return reportedUnknown.contains(name);
    };
    std::string text;
    const char* format = getTranslatedString(&unavailableDeviceText);
    for (const std::string& name : names) {
        if (toldBefore(name)) continue;
        std::string line(std::snprintf(nullptr, 0, format, name.c_str()) + 1, '\0');
        std::snprintf(line.data(), line.size(), format, name.c_str());
        line.pop_back();
        text += (text.empty() ? "" : "\n") + line;
    }
    reportedUnknown.insert(names.begin(), names.end());
    if (defaults && (told || !names.empty())) {
        auto* remembered = new PStudioSetup;
        for (const std::string& name : names) remembered->addTypeName(name.c_str());
        if (!writeObjectSetting(setupSection, reportedDevicesKey, remembered)) remembered->release();
    }
    if (!text.empty()) report(text.c_str());
}

void PStudio::report(const char* text) {
    (installedDeviceReport ? installedDeviceReport : &standardDeviceReport)(text);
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
