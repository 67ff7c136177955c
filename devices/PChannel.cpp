#include "devices/PChannel.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(PChannel, PController, 0)

PChannel::PChannel(const char* name, PDevice* device, int index) : PController(name), device(device), index(index) {
}

PChannel::~PChannel() {
    announceGoingAway();
}
