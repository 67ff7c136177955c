#include "aoperator/views/AOpSurroundFactory.h"

#include "aoperator/AOpXYZ.h"
#include "aoperator/AOperator.h"
#include "aoperator/views/AOpSurroundDisplay.h"
#include "aoperator/views/AOpSurroundView.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "devices/PChannel.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"
#include "gui/windows/UWindow.h"

#include <cstring>

TARVEX_DEFINE_CLASS(AOpSurroundFactory, UWindowFactory, 0)

namespace {

const FInitializer surroundFactoryStartUp(&AOpSurroundFactory::startUp, AOpSurroundFactory::startUpHookName);

// The first stored number carries nothing yet.
constexpr std::int32_t surroundStateMark { 0 };

}  // namespace

// Kept for the rest of the run: the window manager holds it.
bool AOpSurroundFactory::startUp() {
    static AOpSurroundFactory* made = nullptr;
    if (made == nullptr) made = new AOpSurroundFactory;
    return true;
}

PChannel* AOpSurroundFactory::channelOfWindow(UWindow* window) {
    if (window == nullptr) return nullptr;
    if (auto* display = dynamic_cast<AOpSurroundDisplay*>(window)) return display->getChannel();
    return AOpXYZ::instance().channelOfEditorWindow(window);
}

bool AOpSurroundFactory::describeWindow(UWindow* window, CmText& key) {
    if (!handlesWindow(window)) return false;
    key.assign(windowName);
    return true;
}

bool AOpSurroundFactory::matchesName(const char* key) {
    return key != nullptr && std::strcmp(key, windowName) == 0;
}

bool AOpSurroundFactory::handlesWindow(UWindow* window) {
    return window != nullptr &&
           (dynamic_cast<AOpSurroundDisplay*>(window) != nullptr || channelOfWindow(window) != nullptr);
}

bool AOpSurroundFactory::isInScope(UWindow*, CmObject*) {
    return true;
}

bool AOpSurroundFactory::saveWindow(UWindow* window, FStream* state, CmObject*) {
    const PChannel* channel = channelOfWindow(window);
    const std::int32_t index = channel != nullptr ? channel->getIndex() : 0;
    return state->writeInt32(surroundStateMark) && state->writeInt32(index) && window->storeGeometry(state);
}

UWindow* AOpSurroundFactory::restoreWindow(FStream* state, CmObject*) {
    std::int32_t mark = 0;
    std::int32_t index = 0;
    if (!state->readInt32(mark) || !state->readInt32(index)) return nullptr;
    if (index < 0) index = 0;
    PStudio* studio = PStudio::get();
    PDevice* mixer = studio != nullptr ? studio->findDeviceByClass(mixerDeviceClass) : nullptr;
    PChannel* channel = mixer != nullptr && index < mixer->getNumChannels() ? mixer->getChannel(index) : nullptr;
    if (channel == nullptr || AOpSurroundView::pannerOf(channel) == nullptr) return nullptr;
    UWindow* window = AOpSurroundView::openPannerWindow(channel, channel->getParameter(panLeftRightId),
                                                        channel->getParameter(panFrontRearId));
    if (window == nullptr) return nullptr;
    window->restoreGeometry(state);
    window->setShownOnce();
    window->show();
    return window;
}
