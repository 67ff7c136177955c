// The project root becoming and stopping being the project the program works
// on, and the studio's device setup it keeps meanwhile.

#include "collect/FDependencies.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "devices/PStudio.h"
#include "engine/MDataNode.h"
#include "engine/MRoot.h"
#include "engine/MRootUpdater.h"
#include "engine/MTrack.h"
#include "gui/application/UController.h"
#include "transport/TGTransport.h"
#include "transport/TMarkerTarget.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

bool MRoot::activate() {
    // The tree may have been built while changes went unnoted: measure it again.
    noteContentChange();
    if (PStudio* studio = PStudio::get()) {
        if (deviceSetup) {
            FStreamArchive archive(deviceSetup.get(), false);
            studio->readProjectDevices(&archive);
            deviceSetup->rewind();
        } else {
            studio->refreshProjectDevices();
        }
    }
    if (TGTransport* transport = TGTransport::get()) {
        transport->setTempoTrack(tempoTrack);
        transport->setSignatureTrack(signatureTrack);
    }
    if (TransportDevice* device = TransportDevice::get()) {
        // A root made outside a project document has no length yet: the end stays.
        if (getLength() > 0.0) device->setEndTime(TTime(TTimeDomain::secondsDomain, getLength()));
        device->setMarkerDevice(dynamic_cast<TMarkerTarget*>(markerDevice));
    }
    MGroupEvent::activate();
    // A track may leave the list while it refreshes.
    const std::vector<MTrack*> tracks = activeTracks;
    for (MTrack* track : tracks) track->refresh();
    runActivationHooks();
    if (hasFlag(lockedForOthersFlag)) {
        if (MDataNode* node = getNode(); node && node->getUseCount() == 0) addUse(nullptr);
        if (FDependencies* table = FDependencies::getGlobal()) table->flushDeferred(nullptr);
        setFlag(lockedForOthersFlag, false);
    }
    if (TGTransport* transport = TGTransport::get()) transport->locate(transport->getPosition());
    if (TransportDevice* device = TransportDevice::get()) device->setPosition(device->getPosition());
    if (UController* controller = UController::get()) controller->addIdleTask(this);
    return true;
}

bool MRoot::deactivate() {
    runActivationHooks();
    storeDeviceSetup();
    if (TransportDevice* device = TransportDevice::get();
        device && device->getMarkerTarget() && device->getMarkerTarget() == dynamic_cast<TMarkerTarget*>(markerDevice))
        device->setMarkerDevice(nullptr);
    if (TGTransport* transport = TGTransport::get()) {
        transport->setTempoTrack(nullptr);
        transport->setSignatureTrack(nullptr);
    }
    MGroupEvent::deactivate();
    if (UController* controller = UController::get()) controller->removeIdleTask(this);
    if (PStudio* studio = PStudio::get()) studio->refreshProjectDevices();
    return true;
}

void MRoot::setDeviceSetupStream(std::unique_ptr<FMemoryStream> stream) {
    deviceSetup = std::move(stream);
    if (!deviceSetup) return;
    deviceSetup->swap = 1;
    deviceSetup->rewind();
}

FMemoryStream* MRoot::storeDeviceSetup() {
    PStudio* studio = PStudio::get();
    if (!isActiveRoot() || !studio) return deviceSetup.get();
    if (!deviceSetup) {
        deviceSetup = std::make_unique<FMemoryStream>();
        deviceSetup->swap = 1;
    }
    deviceSetup->rewind();
    {
        FStreamArchive archive(deviceSetup.get(), true);
        studio->writeProjectDevices(&archive);
    }
    deviceSetup->truncateAtPosition();
    deviceSetup->rewind();
    return deviceSetup.get();
}
