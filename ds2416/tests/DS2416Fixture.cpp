#include "ds2416/tests/DS2416Fixture.h"

#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "gui/values/UValue.h"

namespace ds2416test {

void DS2416Test::SetUp() {
    WindowTest::SetUp();
    studio = std::make_unique<PStudio>();
    studio->activateDevices();
}

void DS2416Test::TearDown() {
    studio.reset();
    DS2416Device::unloadCardLibrary();
    flush();
    WindowTest::TearDown();
}

DS2416Device* DS2416Test::start(int boards) {
    defaults->setInt(DS2416Device::defaultsSection, DS2416Device::simulatedBoardsKey, boards);
    DS2416Device::startUp();
    device = dynamic_cast<DS2416Device*>(studio->findDeviceByName(DS2416Device::deviceName));
    if (device != nullptr && device->getNumChannels() == 0) device->activate();
    flush();
    return device;
}

void DS2416Test::flush() {
    FDependencies::getGlobal()->flushDeferred(nullptr);
}

void DS2416Test::tick() {
    FMessage idle(DS2416Device::idleMessage);
    device->handleMessage(&idle);
    for (int i = 0; i < device->getNumChannels(); ++i) device->getChannel(i)->handleMessage(&idle);
    flush();
}

void DS2416Test::edit(int id, std::int32_t tag, int code, int modifiers) {
    controller->setModifierFlag(modifiers, true);
    value(id, tag)->userSetValue(code);
    controller->setModifierFlag(modifiers, false);
}

}  // namespace ds2416test
