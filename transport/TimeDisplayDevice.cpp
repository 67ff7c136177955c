#include "transport/TimeDisplayDevice.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "devices/PStudio.h"
#include "gui/drawing/UColor.h"
#include "gui/geometry/UPoint.h"
#include "storage/FDefaultPool.h"
#include "transport/TGTransport.h"
#include "transport/TTimeDomain.h"
#include "transport/TimeDisplaySetupView.h"
#include "transport/TimeDisplayWindow.h"

#include <algorithm>
#include <cstdio>
#include <string>

TARVEX_DEFINE_CLASS(TimeDisplayDevice, PDevice, 0)

namespace {

const FInitializer timeDisplayHook(&TimeDisplayDevice::startUp, TimeDisplayDevice::startUpHookName);

bool isPanelNameTaken(const PStudio* studio, const std::string& name) {
    for (int index = 0; studio && index < studio->getPanelMakerCount(); ++index) {
        CmText taken;
        if (studio->getPanelMakerName(index, taken) && name == taken.getChars()) return true;
    }
    return studio && studio->findDeviceByName(name.c_str()) != nullptr;
}

std::string firstFreeDisplayName() {
    const PStudio* studio = PStudio::get();
    std::string name(TimeDisplayDevice::baseName);
    for (int number = 2; isPanelNameTaken(studio, name); ++number) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, " %d", number);
        name = std::string(TimeDisplayDevice::baseName) + suffix;
    }
    return name;
}

}  // namespace

TimeDisplayDevice::TimeDisplayDevice() : PDevice(baseName) {
    const std::string name = firstFreeDisplayName();
    setName(name.c_str());
    if (PStudio* studio = PStudio::get()) studio->addPanelMaker(name.c_str(), this, &openPanel);
}

TimeDisplayDevice::~TimeDisplayDevice() {
    if (PStudio* studio = PStudio::get()) studio->removePanelMaker(getNameText().getChars(), this);
    announceGoingAway();
}

bool TimeDisplayDevice::startUp() {
    PStudio::registerDeviceKind(baseName, unlimitedInstances, &createForStudio);
    // The displays' windows keep their place in the defaults; a first run puts them here.
    if (FDefaultPool* defaults = FDefaultPool::getGlobal();
        defaults && !defaults->getObject(TimeDisplayWindow::defaultsSection, TimeDisplayWindow::locationKey, "UPoint"))
        defaults->setObject(TimeDisplayWindow::defaultsSection, TimeDisplayWindow::locationKey,
                            new UPoint(TimeDisplayWindow::firstLocation, TimeDisplayWindow::firstLocation));
    return true;
}

CmObject* TimeDisplayDevice::createForStudio(CmObject*) {
    return new TimeDisplayDevice();
}

CmObject* TimeDisplayDevice::openPanel(void* device) {
    return static_cast<TimeDisplayDevice*>(device)->openWindow(windowKind);
}

CmObject* TimeDisplayDevice::openWindow(int kind) {
    if (kind == windowKind) return new TimeDisplayWindow(this);
    if (kind == setupViewKind) return new TimeDisplaySetupView(this);
    return nullptr;
}

// A stored index outside its range is taken as the nearest one.
std::int32_t TimeDisplayDevice::readSetting(const char* key, std::int32_t fallback, std::int32_t last) const {
    std::int32_t value = fallback;
    if (const PStudio* studio = PStudio::get()) studio->readIntSetting(getNameText().getChars(), key, value);
    return std::clamp<std::int32_t>(value, 0, last);
}

std::int32_t TimeDisplayDevice::getTextColor() const {
    return readSetting(textColorKey, defaultTextColor, UColor::namedColorCount - 1);
}

std::int32_t TimeDisplayDevice::getBackColor() const {
    return readSetting(backColorKey, defaultBackColor, UColor::namedColorCount - 1);
}

std::int32_t TimeDisplayDevice::getTimeFormat() const {
    const TGTransport* transport = TGTransport::get();
    const std::int32_t shown = transport ? transport->getDisplayDomain().getKind() : TTimeDomain::seconds;
    return readSetting(timeFormatKey, shown, TTimeDomain::kindCount - 1);
}

void TimeDisplayDevice::setTimeFormat(std::int32_t kind) {
    if (PStudio* studio = PStudio::get())
        studio->writeIntSetting(getNameText().getChars(), timeFormatKey,
                                std::clamp<std::int32_t>(kind, 0, TTimeDomain::kindCount - 1));
}
