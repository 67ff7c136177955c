#include "ds2416/windows/DS2416ConsolePanels.h"

#include "devices/PStudio.h"
#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/DS2416BusAuxSetup.h"
#include "ds2416/DS2416ChannelWindowSetup.h"
#include "ds2416/DS2416Device.h"
#include "ds2416/DS2416FX.h"
#include "ds2416/DS2416MixerSetup.h"
#include "ds2416/DS2416SettingsFile.h"
#include "ds2416/windows/DS2416BusAuxWindow.h"
#include "ds2416/windows/DS2416FXWindow.h"
#include "ds2416/windows/DS2416MixerChannelWindow.h"
#include "ds2416/windows/DS2416MixerWindow.h"
#include "ds2416/windows/DS2416RoutingWindow.h"
#include "gui/windows/UDesktop.h"

#include <vector>

namespace {

constexpr int ds2416ConsoleLastChannelId { 49 };

std::vector<DS2416BaseChannel*> ds2416ConsoleChannels(DS2416Device* device, int first, int last) {
    std::vector<DS2416BaseChannel*> found;
    for (int i = 0; i < device->getNumChannels(); ++i) {
        auto* channel = dynamic_cast<DS2416BaseChannel*>(device->getChannel(i));
        if (channel && channel->getChannelId() >= first && channel->getChannelId() <= last) found.push_back(channel);
    }
    return found;
}

CmObject* ds2416OpenChannelMixerPanel(void* device) {
    return DS2416ConsolePanels::openChannelMixer(static_cast<DS2416Device*>(device), nullptr);
}

CmObject* ds2416OpenInputMixerPanel(void* device) {
    return DS2416ConsolePanels::openInputMixer(static_cast<DS2416Device*>(device), nullptr);
}

CmObject* ds2416OpenBusAuxMixerPanel(void* device) {
    return DS2416ConsolePanels::openBusAuxMixer(static_cast<DS2416Device*>(device), nullptr);
}

CmObject* ds2416OpenEffectsPanel(void* device) {
    return DS2416ConsolePanels::openEffectsEditor(static_cast<DS2416Device*>(device));
}

CmObject* ds2416OpenRoutingPanel(void* device) {
    return DS2416RoutingWindow::open(static_cast<DS2416Device*>(device));
}

}  // namespace

void DS2416ConsolePanels::addTo(PStudio* studio, DS2416Device* device) {
    studio->addPanelMaker(channelMixerName, device, &ds2416OpenChannelMixerPanel);
    studio->addPanelMaker(inputMixerName, device, &ds2416OpenInputMixerPanel);
    studio->addPanelMaker(busAuxMixerName, device, &ds2416OpenBusAuxMixerPanel);
    studio->addPanelMaker(effectsName, device, &ds2416OpenEffectsPanel);
    studio->addPanelMaker(routingName, device, &ds2416OpenRoutingPanel);
}

void DS2416ConsolePanels::closeAll() {
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return;
    for (const char* name : { "DS2416MixerWindow", "DS2416MixerChannelWindow", "DS2416BusAuxWindow", "DS2416FXWindow",
                              "DS2416RoutingWindow" })
        desktop->destroyWindowsOfClass(name);
}

DS2416MixerWindow* DS2416ConsolePanels::openInputMixer(DS2416Device* device, const DS2416MixerSetup* setup) {
    UDesktop* desktop = UDesktop::get();
    UWindow* found = desktop ? desktop->findWindow("DS2416MixerWindow", nullptr) : nullptr;
    if (auto* open = dynamic_cast<DS2416MixerWindow*>(found)) {
        open->select();
        return open;
    }
    if (setup) device->getMixerSetup()->copyFrom(*setup);
    return new DS2416MixerWindow(device->getMixerSetup(), device,
                                 ds2416ConsoleChannels(device, 0, ds2416ConsoleLastChannelId));
}

DS2416MixerChannelWindow* DS2416ConsolePanels::openChannelMixer(DS2416Device* device,
                                                                const DS2416ChannelWindowSetup* setup) {
    if (setup) device->getChannelWindowSetup()->copyFrom(*setup);
    return new DS2416MixerChannelWindow(device->getChannelWindowSetup(), device,
                                        ds2416ConsoleChannels(device, 0, ds2416ConsoleLastChannelId));
}

DS2416MixerChannelWindow* DS2416ConsolePanels::showChannelWindow(DS2416Device* device, bool recreate) {
    DS2416MixerChannelWindow* open = DS2416MixerChannelWindow::getOpen();
    if (open && !recreate) {
        open->select();
        return open;
    }
    return openChannelMixer(device, nullptr);
}

DS2416BusAuxWindow* DS2416ConsolePanels::openBusAuxMixer(DS2416Device* device, const DS2416BusAuxSetup* setup) {
    if (setup) device->getBusAuxSetup()->copyFrom(*setup);
    return new DS2416BusAuxWindow(device->getBusAuxSetup(), device,
                                  ds2416ConsoleChannels(device, firstBusAuxId, lastBusAuxId));
}

DS2416FXWindow* DS2416ConsolePanels::openEffectsEditor(DS2416Device* device) {
    if (DS2416FXWindow* open = DS2416FXWindow::getOpen()) {
        open->select();
        return open;
    }
    std::vector<DS2416FX*> units;
    for (int id = DS2416FX::firstId; id <= DS2416FX::lastId; ++id) {
        if (auto* unit = dynamic_cast<DS2416FX*>(device->getChannelById(id))) units.push_back(unit);
    }
    const UPoint& at = device->getEffectsWindowLocation();
    const std::vector<int> commands { DS2416SettingsFile::saveEffect, DS2416SettingsFile::loadEffect };
    const std::vector<const char*> texts { DS2416SettingsFile::menuTextOf(commands[0]),
                                           DS2416SettingsFile::menuTextOf(commands[1]) };
    return new DS2416FXWindow(URect(at.x, at.y, at.x + 10, at.y + 10), device, units, texts, commands);
}
