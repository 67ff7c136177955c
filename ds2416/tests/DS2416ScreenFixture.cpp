#include "ds2416/tests/DS2416ScreenFixture.h"

#include "collect/FDependencies.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "storage/FDefaultPool.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

extern const UResModule tarvexProgramResourcesForDS2416;

void DS2416ScreenFixture::openCard(int boards) {
    savedModule = UResLoader::getDefault()->getModule();
    UResLoader::getDefault()->setModule(&tarvexProgramResourcesForDS2416);
    FDefaultPool::getGlobal()->setInt(DS2416Device::defaultsSection, DS2416Device::simulatedBoardsKey, boards);
    studio = std::make_unique<PStudio>();
    studio->activateDevices();
    DS2416Device::startUp();
    device = dynamic_cast<DS2416Device*>(studio->findDeviceByName(DS2416Device::deviceName));
    ASSERT_NE(device, nullptr);
    if (device->getNumChannels() == 0) device->activate();
    FDependencies::getGlobal()->flushDeferred(nullptr);
}

void DS2416ScreenFixture::closeCard() {
    if (device) device->deactivate();
    SdlScreenFixture::TearDown();
    studio.reset();
    device = nullptr;
    DS2416Device::unloadCardLibrary();
    FDependencies::getGlobal()->flushDeferred(nullptr);
    FDefaultPool::getGlobal()->clear();
    UResLoader::getDefault()->setModule(savedModule);
}

bool DS2416ScreenFixture::waitForWindow(const std::string& title) {
    return pumpUntil([&] {
        return !testsupport::runCommand("xdotool search --onlyvisible --name '" + title + "' 2>/dev/null").empty();
    });
}

std::string DS2416ScreenFixture::measure(const std::string& title, const std::string& file) {
    pumpFor(300);
    const std::string id =
        testsupport::runCommand("xdotool search --onlyvisible --name '" + title + "' 2>/dev/null | head -1");
    testsupport::runCommand("import -window " + id.substr(0, id.find('\n')) + " " + file + " 2>&1");
    return testsupport::runCommand("identify -format '%wx%h' " + file + " 2>/dev/null");
}

SimulatedDs2416Card& DS2416ScreenFixture::sim() const {
    return *static_cast<SimulatedDs2416Card*>(DS2416Device::getCard());
}
