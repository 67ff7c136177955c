#include "zspinterfaces/AHostInputPorts.h"

#include "zspinterfaces/AEngineLayout.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspmixer/ZSPMonitorState.h"
#include "zspmixer/ZSPRecordState.h"

namespace {

AHostInputPorts programPorts;

AHostBusses* busses() {
    return AHostBusses::global();
}

}  // namespace

int AHostInputPorts::inputOf(int channel) const {
    if (busses() == nullptr || channel < 0 || channel >= AEngineLayout::audioChannels) return -1;
    const int input = busses()->getChannelInput(channel);
    return input >= 0 && input < busses()->countActiveInputs() ? input : -1;
}

int AHostInputPorts::portOfInput(int input) const {
    if (busses() == nullptr || input < 0) return -1;
    int place = 0;
    for (int port = 0; port < busses()->getInputPortCount(); ++port) {
        if (!busses()->isInputActive(port)) continue;
        if (place++ == input) return port;
    }
    return -1;
}

bool AHostInputPorts::isPortActive(int port) const {
    return busses() != nullptr && busses()->isInputActive(port);
}

int AHostInputPorts::activeInputCount() const {
    return busses() != nullptr ? busses()->countActiveInputs() : 0;
}

bool AHostInputPorts::setInput(int channel, int input) {
    return busses() != nullptr && busses()->setChannelInput(channel, input);
}

void AHostInputPorts::install() {
    ZSPRecordState::instance().setPorts(&programPorts);
    ZSPMonitorState::instance().setPorts(&programPorts);
}

void AHostInputPorts::uninstall() {
    if (ZSPRecordState::instance().getPorts() == &programPorts) ZSPRecordState::instance().setPorts(nullptr);
    if (ZSPMonitorState::instance().getPorts() == &programPorts) ZSPMonitorState::instance().setPorts(nullptr);
}
