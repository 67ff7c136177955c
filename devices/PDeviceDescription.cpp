#include "devices/PDeviceDescription.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PDeviceDescription, CmObject, 0)

PDeviceDescription::PDeviceDescription(PDevice* device, std::uint32_t flags) : flags(flags) {
    if (device) device->retain();
    this->device.reset(device);
}
