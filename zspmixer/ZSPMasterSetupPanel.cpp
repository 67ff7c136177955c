#include "zspmixer/ZSPMasterSetupPanel.h"

#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMultiChannelSetup.h"

namespace {

const FInitializer startUpHook(&ZSPMasterSetupPanel::startUp, ZSPMasterSetupPanel::startUpHookName);

ZSPMasterSetupPanel::PanelAdder panelAdder { nullptr };

}  // namespace

void ZSPMasterSetupPanel::setPanelAdder(PanelAdder adder) {
    panelAdder = adder;
}

// A start-up without a studio to register with is no failure of the program's start.
bool ZSPMasterSetupPanel::startUp() {
    if (panelAdder) panelAdder(panelName, nullptr, &create);
    return true;
}

CmObject* ZSPMasterSetupPanel::create(void* userData) {
    auto* mixer = userData ? static_cast<ZSPMixerDevice*>(userData) : ZSPMixerDevice::global();
    FSharedHolder<ZSPMultiChannelSetup> dialog(new ZSPMultiChannelSetup(mixer));
    dialog->run();
    return nullptr;
}
