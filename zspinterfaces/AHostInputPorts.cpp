#include "zspinterfaces/AHostInputPorts.h"

#include "zspinterfaces/AEngineLayout.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspmixer/ZSPMonitorState.h"
#include "zspmixer/ZSPRecordState.h"

namespace {

AHostInputPorts programPorts;

}  // namespace

int AHostInputPorts::inputOf(int channel) const {
    if (AHostBusses::global() == nullptr || channel < 0 || channel >= AEngineLayout::audioChannels) return -1;
    const int input = AHostBusses::global()->getChannelInput(channel);
    return input >= 0 && input < AHostBusses::global()->countActiveInputs() ? input : -1;
}

int AHostInputPorts::portOfInput(int input) const {
    if (AHostBusses::global() == nullptr || input < 0) return -1;
    int place = 0;
    for (int port = 0; port < AHostBusses::global()->getInputPortCount(); ++port) {
        if (!AHostBusses::global()->isInputActive(port)) continue;
        if (place++ == input) return port;
    }
    return -1;
}

bool AHostInputPorts::isPortActive(int port) const {
    return AHostBusses::global() != nullptr && AHostBusses::global()->isInputActive(port);
}

int AHostInputPorts::activeInputCount() const {
    return AHostBusses::global() != nullptr ? AHostBusses::global()->countActiveInputs() : 0;
}

bool AHostInputPorts::setInput(int channel, int input) {
    return AHostBusses::global() != nullptr && AHostBusses::global()->setChannelInput(channel, input);
}

void AHostInputPorts::install() {
    ZSPRecordState::instance().setPorts(&programPorts);
    ZSPMonitorState::instance().setPorts(&programPorts);
}

void AHostInputPorts::uninstall() {
    if (ZSPRecordState::instance().getPorts() == &programPorts) ZSPRecordState::instance().setPorts(nullptr);
    if (ZSPMonitorState::instance().getPorts() == &programPorts) ZSPMonitorState::instance().setPorts(nullptr);
}
