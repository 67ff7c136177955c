#include "remote/sac2k/PSAC2kTransportBank.h"

#include "collect/FClass.h"
#include "remote/PUniRemote.h"
#include "remote/PUniRemoteBankCommandEntry.h"
#include "remote/PUniRemoteBankValueEntry.h"

#include <cstdio>

TARVEX_DEFINE_CLASS_NO_FACTORY(PSAC2kTransportBank, PUniRemoteBank, 0)

namespace {

using SacValue = PUniRemoteBankValueEntry;

constexpr std::int32_t sacStartTag { 4017 };
constexpr std::int32_t sacStopTag { 4018 };
constexpr std::int32_t sacForwardTag { 4019 };
constexpr std::int32_t sacRewindTag { 4020 };
constexpr std::int32_t sacRecordTag { 4021 };
constexpr std::int32_t sacTimeTag { 4026 };

}  // namespace

std::string PSAC2kTransportBank::numbered(const char* pattern, int number) {
    char text[64] {};
    std::snprintf(text, sizeof text, pattern, number);
    return text;
}

std::string PSAC2kTransportBank::named(const char* pattern, const std::string& part) {
    char text[64] {};
    std::snprintf(text, sizeof text, pattern, part.c_str());
    return text;
}

void PSAC2kTransportBank::addCommand(const std::string& control, const char* category, const std::string& action,
                                     const char* layer) {
    addCommandEntry(control.c_str(), category, action.c_str(), PUniRemoteBankCommandEntry::pushButtonFlag, layer);
}

void PSAC2kTransportBank::addValue(const std::string& control, std::int32_t tag, std::int32_t chan, std::int32_t device,
                                   std::uint32_t flags, const char* layer) {
    auto* entry = new SacValue(tag, chan, device, flags, PUniDescription::anyLayer);
    if (layer) {
        addLayerEntry(layer, control.c_str(), entry);
    } else {
        addEntryByName(control.c_str(), entry);
    }
}

PSAC2kTransportBank::PSAC2kTransportBank(PUniRemoteControlMap* map, const char* name) : PUniRemoteBank(map, name) {
    addDevice(transportName);
    addDevice(mixerName);
    addDevice(remoteName);
    constexpr std::uint32_t push { SacValue::pushButtonFlag };
    constexpr std::uint32_t toggle { SacValue::toggleFlag };
    constexpr std::uint32_t notAutomated { SacValue::notAutomatedFlag };
    constexpr std::int32_t device { SacValue::deviceChannel };
    addValue("Rewind", sacRewindTag, device, transportDevice, notAutomated, nullptr);
    addValue("Forward", sacForwardTag, device, transportDevice, notAutomated, nullptr);
    addValue("Play", sacStartTag, device, transportDevice, push | notAutomated, nullptr);
    addValue("Stop", sacStopTag, device, transportDevice, push | notAutomated, nullptr);
    addValue("Record", sacRecordTag, device, transportDevice, push | toggle | notAutomated, nullptr);
    addValue("Shuttle", sacTimeTag, device, transportDevice, notAutomated, nullptr);
    addCommand("Audio", ownCategory, "ZSP", nullptr);
    addCommand("Instr", ownCategory, "ZSP Instr", nullptr);
    addCommand("Group", ownCategory, "ZSP Group", nullptr);
    addCommand("Bank 1-8", ownCategory, PUniRemote::shiftLeftCommand, nullptr);
    addCommand("Bank 9-16", ownCategory, PUniRemote::shiftRightCommand, nullptr);
    addCommand("Bank 17-24", ownCategory, PUniRemote::shiftEightLeftCommand, nullptr);
    addCommand("Bank 25-32", ownCategory, PUniRemote::shiftEightRightCommand, nullptr);

    constexpr const char* recall { "Recall" };
    constexpr const char* store { "Store" };
    addLayer(recall);
    addLayer(store);
    addCommand("Store", ownCategory, store, recall);
    addCommand("Store", ownCategory, recall, store);
    addCommand("To", transportCategory, "To Right Locator", recall);
    addCommand("To", transportCategory, "Set Right Locator", store);
    addCommand("From", transportCategory, "To Left Locator", recall);
    addCommand("From", transportCategory, "Set Left Locator", store);
    addCommand("Key #2", transportCategory, "To Right Locator", recall);
    addCommand("Key #2", transportCategory, "Set Right Locator", store);
    addCommand("Key #1", transportCategory, "To Left Locator", recall);
    addCommand("Key #1", transportCategory, "Set Left Locator", store);
    for (int key = 3; key <= 9; ++key) {
        addCommand(numbered("Key #%d", key), transportCategory, numbered("To Marker %d", key), recall);
        addCommand(numbered("Key #%d", key), transportCategory, numbered("Set Marker %d", key), store);
    }
}
