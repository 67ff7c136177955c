#include "remote/PUniRemoteBank.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "devices/PChannel.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"
#include "remote/PUniCmArray.h"
#include "remote/PUniRemoteBankCommandEntry.h"
#include "remote/PUniRemoteBankValueEntry.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"

#include <string>

TARVEX_DEFINE_CLASS(PUniRemoteBank, FShared, 0)

UTranslationRecord PUniRemoteBank::deviceText { "Device" };
UTranslationRecord PUniRemoteBank::selectedText { "Selected" };
UTranslationRecord PUniRemoteBank::channelText { "Channel" };
UTranslationRecord PUniRemoteBank::missingText { "(missing)" };

namespace {

constexpr FChangeMessage changedMessage { 1 };
constexpr FChangeMessage destroyedMessage { 2 };
// Kinds, counts and names above these are not a bank's.
constexpr std::uint32_t storedNameLimit { 65536 };

PUniDescription* makeEntry(std::int32_t kind) {
    switch (kind) {
    case PUniDescription::kindEmpty: return new PUniDescription;
    case PUniDescription::kindValue: return new PUniRemoteBankValueEntry;
    case PUniDescription::kindCommand: return new PUniRemoteBankCommandEntry;
    default: return nullptr;
    }
}

bool readNames(FArchive* archive, std::vector<CmText>& names) {
    std::uint32_t count = 0;
    if (!archive->getStream()->readUInt32(count) || count > storedNameLimit) return false;
    names.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        CmText text;
        if (!archive->readText(text)) return false;
        if (!text.isEmpty()) names.push_back(text);
    }
    return true;
}

bool writeNames(FArchive* archive, const std::vector<CmText>& names) {
    if (!archive->getStream()->writeUInt32(static_cast<std::uint32_t>(names.size()))) return false;
    for (const CmText& text : names)
        if (!archive->writeText(text)) return false;
    return true;
}

}  // namespace

PUniRemoteBank::PUniRemoteBank(PUniRemoteControlMap* map, const char* name)
    : controlMap(map), name(name ? name : getTranslatedString(&PUniRemoteControlMap::untitledText)) {
    if (!controlMap) return;
    controlMap->addDependent(this);
    slots.resize(static_cast<std::size_t>(controlMap->entryCount()));
    watchControls(0);
}

PUniRemoteBank::~PUniRemoteBank() {
    changed(destroyedMessage);
    removeDependent(nullptr);
    if (FDependencies* table = FDependencies::getGlobal()) table->removeDependent(nullptr, this);
}

void PUniRemoteBank::watchControls(int from) {
    for (int i = from; i < controlMap->entryCount(); ++i) controlMap->entryAt(i)->addDependent(this);
}

void PUniRemoteBank::update(CmObject* sender, FChangeMessage message) {
    if (!controlMap || !sender) return;
    if (sender == controlMap) {
        if (message == changedMessage) growToMap();
        if (message == destroyedMessage) controlMap = nullptr;
        return;
    }
    if (message != destroyedMessage || !sender->isKindOf("PUniRemoteControlEntry")) return;
    const int index = controlMap->indexOfEntry(static_cast<PUniRemoteControlEntry*>(sender));
    sender->removeDependent(this);
    if (index >= 0) removeSlot(index);
}

void PUniRemoteBank::growToMap() {
    const int before = entryCount();
    if (controlMap->entryCount() <= before) return;
    for (int i = before; i < controlMap->entryCount(); ++i) addEntry(i, new PUniDescription);
    watchControls(before);
    changed(changedMessage);
}

void PUniRemoteBank::removeSlot(int control) {
    if (control >= entryCount()) return;
    slots.erase(slots.begin() + control);
    changed(changedMessage);
}

void PUniRemoteBank::setName(const char* text) {
    name.assign(text);
    changed(changedMessage);
}

void PUniRemoteBank::addDevice(const char* deviceName) {
    devices.emplace_back(deviceName);
}

int PUniRemoteBank::findDevice(const char* deviceName) const {
    for (int i = 0; i < deviceCount(); ++i)
        if (devices[i] == deviceName) return i;
    return -1;
}

const char* PUniRemoteBank::deviceName(int index) const {
    return index >= 0 && index < deviceCount() ? devices[index].getChars() : nullptr;
}

bool PUniRemoteBank::addLayer(const char* layerName) {
    if (!layerName || !*layerName) return false;
    if (findLayer(layerName) < 0) layers.emplace_back(layerName);
    return true;
}

int PUniRemoteBank::findLayer(const char* layerName) const {
    for (int i = 0; i < layerCount(); ++i)
        if (layers[i] == layerName) return i;
    return -1;
}

const char* PUniRemoteBank::layerName(int index) const {
    return index >= 0 && index < layerCount() ? layers[index].getChars() : nullptr;
}

bool PUniRemoteBank::addEntry(int control, PUniDescription* entry) {
    if (control < 0 || !entry) {
        delete entry;
        return false;
    }
    if (control >= entryCount()) slots.resize(static_cast<std::size_t>(control) + 1);
    if (!slots[control]) slots[control] = std::make_unique<PUniCmArray>();
    slots[control]->append(entry);
    return true;
}

bool PUniRemoteBank::addEntryByName(const char* controlName, PUniDescription* entry) {
    const int control = controlMap ? controlMap->findEntryIndex(controlName) : -1;
    if (control < 0) {
        delete entry;
        return false;
    }
    return addEntry(control, entry);
}

bool PUniRemoteBank::addLayerEntry(const char* layer, const char* controlName, PUniDescription* entry) {
    const int layerIndex = findLayer(layer);
    if (layerIndex < 0 || !controlMap || controlMap->findEntryIndex(controlName) < 0) {
        delete entry;
        return false;
    }
    entry->setLayer(layerIndex);
    return addEntryByName(controlName, entry);
}

bool PUniRemoteBank::addCommandEntry(const char* controlName, const char* category, const char* action,
                                     std::uint32_t flags, const char* layer) {
    auto* entry = new PUniRemoteBankCommandEntry(category, action, flags, PUniDescription::anyLayer);
    if (layer) return addLayerEntry(layer, controlName, entry);
    return addEntryByName(controlName, entry);
}

PUniDescription* PUniRemoteBank::findEntry(int control, std::int32_t layer) const {
    PUniCmArray* entries = entriesAt(control);
    return entries ? entries->find(layer) : nullptr;
}

void PUniRemoteBank::replaceEntry(int control, PUniDescription* entry) {
    if (control < 0 || !entry) {
        delete entry;
        return;
    }
    if (control >= entryCount()) slots.resize(static_cast<std::size_t>(control) + 1);
    if (!slots[control]) slots[control] = std::make_unique<PUniCmArray>();
    slots[control]->replace(entry);
}

PUniCmArray* PUniRemoteBank::entriesAt(int control) const {
    return control >= 0 && control < entryCount() ? slots[control].get() : nullptr;
}

void PUniRemoteBank::getControlName(int control, CmText& out) const {
    const PUniRemoteControlEntry* entry = controlMap ? controlMap->entryAt(control) : nullptr;
    out.assign(entry ? entry->getName().getChars() : noControlText);
}

void PUniRemoteBank::getDeviceText(int device, CmText& out) const {
    const char* text = deviceName(device);
    out.assign(text ? text : std::to_string(device).c_str());
}

void PUniRemoteBank::getChannelText(int device, std::int32_t chan, CmText& out) const {
    if (chan == PUniRemoteBankValueEntry::deviceChannel) {
        out.assign(getTranslatedString(&deviceText));
        return;
    }
    if (chan == PUniRemoteBankValueEntry::selectedChannel) {
        out.assign(getTranslatedString(&selectedText));
        return;
    }
    const PStudio* studio = PStudio::get();
    const PDevice* found = studio && deviceName(device) ? studio->findDeviceByName(deviceName(device)) : nullptr;
    const PChannel* channel = found ? found->findChannelById(chan) : nullptr;
    if (channel && !channel->getNameText().isEmpty()) {
        out.assign(channel->getNameText().getChars());
        return;
    }
    if (channel) {
        out.assign(std::to_string(chan).c_str());
        return;
    }
    // A bank made for a larger device names a channel this one lacks: the text says so, with
    // the channel counted from 1 as the user counts them, rather than showing an index.
    const std::string text = std::string(getTranslatedString(&channelText)) + " " + std::to_string(chan + 1) + " " +
                             getTranslatedString(&missingText);
    out.assign(text.c_str());
}

bool PUniRemoteBank::readFrom(FArchive* archive) {
    if (!archive->readText(name) || !readNames(archive, devices) || !readNames(archive, layers)) return false;
    FStream* stream = archive->getStream();
    std::uint32_t controls = 0;
    if (!stream->readUInt32(controls) || controls > storedNameLimit) return false;
    slots.clear();
    slots.resize(controls);
    for (std::uint32_t control = 0; control < controls; ++control) {
        std::uint32_t count = 0;
        if (!stream->readUInt32(count) || count > storedNameLimit) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::int32_t kind = 0;
            if (!stream->readInt32(kind)) return false;
            std::unique_ptr<PUniDescription> entry(makeEntry(kind));
            if (!entry || !entry->readFrom(archive)) return false;
            addEntry(static_cast<int>(control), entry.release());
        }
    }
    return true;
}

bool PUniRemoteBank::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (!archive->writeText(name) || !writeNames(archive, devices) || !writeNames(archive, layers) ||
        !stream->writeUInt32(static_cast<std::uint32_t>(slots.size())))
        return false;
    for (const auto& slot : slots) {
        const int count = slot ? slot->count() : 0;
        if (!stream->writeUInt32(static_cast<std::uint32_t>(count))) return false;
        for (int i = 0; i < count; ++i) {
            const PUniDescription* entry = slot->at(i);
            if (!stream->writeInt32(entry->getKind()) || !entry->writeTo(archive)) return false;
        }
    }
    return true;
}
