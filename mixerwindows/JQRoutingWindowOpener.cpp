#include "mixerwindows/JQRoutingWindowOpener.h"

#include "aoperator/AOperatorContainer.h"
#include "aoperator/views/AOperatorWindow.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "zspmixer/ZSPMixerDevice.h"

namespace {

const FInitializer routingOpenerStartUp(&JQRoutingWindowOpener::startUp, JQRoutingWindowOpener::hookName);
const FTerminator routingOpenerShutDown(&JQRoutingWindowOpener::shutDown, JQRoutingWindowOpener::hookName);

}  // namespace

CmObject* JQRoutingWindowOpener::open(ZSPMixerDevice*) {
    AOperatorContainer* graph = AOperatorContainer::instance();
    return graph ? AOperatorWindow::openOperatorWindow(graph) : nullptr;
}

bool JQRoutingWindowOpener::startUp() {
    ZSPMixerDevice::setRoutingWindowMaker(&JQRoutingWindowOpener::open);
    return true;
}

bool JQRoutingWindowOpener::shutDown() {
    ZSPMixerDevice::setRoutingWindowMaker(nullptr);
    return true;
}
