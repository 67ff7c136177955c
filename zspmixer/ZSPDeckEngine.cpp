#include "zspmixer/ZSPDeckEngine.h"

#include "zspdll/VE.h"
#include "zspmixer/ZSPDeckSettings.h"
#include "zspmixer/ZSPHostLink.h"

#include <cstdio>

ZSPDeckEngine::~ZSPDeckEngine() {
    close();
}

bool ZSPDeckEngine::open(const ZSPDeckSettings& settings, int portPairs, std::intptr_t window) {
    if (opened) return true;
    alertText.clear();
    if (!choice.empty()) VE_setQORNDriver(choice.c_str(), window);
    const VE_OpenBlock block = settings.openBlock(portPairs, window);
    if (VE_open(&block) == 0) {
        alertText = notStartedText;
        return false;
    }
    opened = true;
    if (!runsChoice()) noteDriverFailure();
    driverReady();
    return true;
}

void ZSPDeckEngine::close() {
    if (!opened) return;
    driverGone();
    VE_close();
    opened = false;
}

bool ZSPDeckEngine::switchDriver(const std::string& name, std::intptr_t window) {
    alertText.clear();
    driverGone();
    const bool accepted = name.empty() ? VE_resetQORNDriver() != 0 : VE_setQORNDriver(name.c_str(), window) != 0;
    if (!name.empty()) choice = name;
    const bool running = accepted && runsChoice();
    if (!running) noteDriverFailure();
    driverReady();
    return running;
}

std::string ZSPDeckEngine::currentDriverName() const {
    char name[driverNameSize] {};
    VE_getCurrentQORNDriverName(name);
    return name;
}

bool ZSPDeckEngine::runsChoice() {
    return choice.empty() || currentDriverName() == choice;
}

// The engine's own reason when it has one, else the driver named in the standard text.
void ZSPDeckEngine::noteDriverFailure() {
    const char* reason = VE_getQORNError();
    if (reason != nullptr && reason[0] != '\0') {
        alertText = reason;
        return;
    }
    char text[160] {};
    std::snprintf(text, sizeof text, driverFailedText, choice.c_str());
    alertText = text;
}

void ZSPDeckEngine::driverReady() {
    std::int32_t input = 0;
    std::int32_t output = 0;
    VE_getLatencies(&input, &output);
    inputLatency = input;
    outputLatency = output;
    ZSPHostLink::current().engineOpened();
}

void ZSPDeckEngine::driverGone() {
    ZSPHostLink::current().engineClosing();
}
