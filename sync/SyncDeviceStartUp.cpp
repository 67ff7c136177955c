#include "sync/SyncDeviceStartUp.h"

#include "devices/PDevice.h"
#include "devices/PStudio.h"

namespace syncdevices {

bool addToStudio(const char* kindName, Factory factory, std::uint32_t flags) {
    if (kindName) PStudio::registerDeviceKind(kindName, 1, factory);
    PStudio* studio = PStudio::get();
    if (!studio) return true;
    CmObject* made = factory(studio);
    if (auto* device = dynamic_cast<PDevice*>(made)) {
        studio->addDevice(device, flags);
    }
    if (made) made->release();
    return true;
}

}  // namespace syncdevices
