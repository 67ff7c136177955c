#include "zspmixer/ZSPMasterSetupPanel.h"

#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "devices/PStudio.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMultiChannelSetup.h"

namespace {

const FInitializer startUpHook(&ZSPMasterSetupPanel::startUp, ZSPMasterSetupPanel::startUpHookName,
                               ZSPMasterSetupPanel::startUpPredecessor);

}  // namespace

// A start-up without a studio is no failure of the program's start.
bool ZSPMasterSetupPanel::startUp() {
    if (PStudio* studio = PStudio::get()) studio->addPanelMaker(panelName, nullptr, &create);
    return true;
}

CmObject* ZSPMasterSetupPanel::create(void* userData) {
    auto* mixer = userData ? static_cast<ZSPMixerDevice*>(userData) : ZSPMixerDevice::global();
    FSharedHolder<ZSPMultiChannelSetup> dialog(new ZSPMultiChannelSetup(mixer));
    dialog->run();
    return nullptr;
}
