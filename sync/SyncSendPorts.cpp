#include "sync/SyncSendPorts.h"

#include "collect/CmArray.h"
#include "collect/CmContainer.h"
#include "collect/CmString.h"
#include "devices/PDevice.h"
#include "devices/PPort.h"
#include "devices/PStudio.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

namespace syncsendports {

namespace {

const char* nameAt(const CmContainer& pairs, int index) {
    const auto* name = dynamic_cast<const CmString*>(pairs.at(index));
    return name && name->getChars()[0] ? name->getChars() : nullptr;
}

}  // namespace

const CmContainer* readPairs(const char* key) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return nullptr;
    const auto* pairs = dynamic_cast<const CmContainer*>(defaults->getObject(defaultsSection, key, nullptr));
    return pairs && pairs->getCount() > 0 ? pairs : nullptr;
}

void storePairs(const char* key, const char* const* names, int count) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return;
    auto* pairs = new CmArray();
    pairs->setOwnership(CmContainer::Ownership::owns);
    for (int index = 0; index < count; ++index) pairs->add(new CmString(names[index]));
    defaults->setObject(defaultsSection, key, pairs);
}

int connectOutput(PDevice* device, const CmContainer& pairs) {
    PPort* output = device ? device->getOutput(0) : nullptr;
    const PStudio* studio = PStudio::get();
    if (!output || !studio) return 0;
    int connected = 0;
    for (int index = 0; index + 1 < pairs.getCount(); index += 2) {
        const char* deviceName = nameAt(pairs, index);
        const char* inputName = nameAt(pairs, index + 1);
        if (!deviceName || !inputName) continue;
        PDevice* target = studio->findDeviceByName(deviceName);
        PPort* input = target ? target->findInput(inputName) : nullptr;
        if (input && output->connect(input)) ++connected;
    }
    return connected;
}

}  // namespace syncsendports
