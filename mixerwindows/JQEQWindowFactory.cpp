#include "mixerwindows/JQEQWindowFactory.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "devices/PStudio.h"
#include "mixerwindows/JQEQWindow.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <cstring>

TARVEX_DEFINE_CLASS(JQEQWindowFactory, UWindowFactory, 0)

namespace {

const FInitializer eqWindowFactoryStartUp(&JQEQWindowFactory::startUp, JQEQWindowFactory::startUpHookName);

}  // namespace

// Kept for the rest of the run: the window manager holds it.
bool JQEQWindowFactory::startUp() {
    static JQEQWindowFactory* made = nullptr;
    if (made == nullptr) made = new JQEQWindowFactory;
    return true;
}

bool JQEQWindowFactory::describeWindow(UWindow* window, CmText& key) {
    if (!handlesWindow(window)) return false;
    key.assign(windowKey);
    return true;
}

bool JQEQWindowFactory::matchesName(const char* key) {
    return key != nullptr && std::strcmp(key, windowKey) == 0;
}

bool JQEQWindowFactory::handlesWindow(UWindow* window) {
    return dynamic_cast<JQEQWindow*>(window) != nullptr;
}

bool JQEQWindowFactory::isInScope(UWindow* window, CmObject*) {
    return handlesWindow(window);
}

UWindow* JQEQWindowFactory::createWindow(CmObject*) {
    PStudio* studio = PStudio::get();
    auto* mixer =
        studio != nullptr ? dynamic_cast<ZSPMixerDevice*>(studio->findDeviceByClass(mixerDeviceClass)) : nullptr;
    if (mixer == nullptr || mixer->getNumChannels() == 0) return nullptr;
    ZSPChannel* channel = mixer->getSelectedChannel(0);
    if (channel == nullptr) channel = mixer->channelAt(0);
    return dynamic_cast<UWindow*>(channel->openWindow(ZSPChannel::settingsKind));
}
