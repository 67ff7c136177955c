#include "testsupport/remote/SurfaceDriverFixture.h"

#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutput.h"
#include "midi/PSysexEvent.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace remotetest {

namespace {

// The Debian python3 that python3-mido installs into.
constexpr const char* surfaceDriverPython { "/usr/bin/python3" };

constexpr const char* surfaceDriverDecoder { R"(import sys, mido
for line in open(sys.argv[1]):
    data = [int(byte) for byte in line.split()]
    try:
        print(mido.Message.from_bytes(data))
    except Exception as error:
        print('REFUSED', line.strip(), error)
)" };

}  // namespace

std::vector<std::uint8_t> hexBytes(const char* text) {
    std::vector<std::uint8_t> bytes;
    std::istringstream in(text);
    for (std::string pair; in >> pair;)
        bytes.push_back(static_cast<std::uint8_t>(std::strtol(pair.c_str(), nullptr, 16)));
    return bytes;
}

void SurfaceDriverTest::attach(PMidiRemote* made) {
    driver = made;
    studio->addDevice(driver, 0);
    driver->release();
    driverSurface = std::make_unique<PMidiInput>(nullptr, "Driver Surface", &driverWire);
    driver->getMidiOutput()->connect(driverSurface.get());
    driver->activate();
    flush();
}

void SurfaceDriverTest::TearDown() {
    if (driver) {
        driver->deactivate();
        driver->getMidiOutput()->disconnectAll();
    }
    RemoteTest::TearDown();
}

void SurfaceDriverTest::feedDriver(const Bytes& messages) {
    for (const auto& bytes : messages) {
        FSharedHolder<PMidiEvent> event;
        if (!bytes.empty() && bytes[0] == 0xF0)
            event.reset(new PSysexEvent(bytes.data(), static_cast<int>(bytes.size())));
        else
            event.reset(new PMidiEvent(bytes[0], bytes.size() > 1 ? bytes[1] : 0, bytes.size() > 2 ? bytes[2] : 0));
        driver->getMidiInput()->pushData(event.get());
    }
}

void SurfaceDriverTest::tickDriver() {
    FMessage idle(UController::idleTickMessage);
    driver->handleMessage(&idle);
    flush();
}

void SurfaceDriverTest::playDriver(const Bytes& messages) {
    feedDriver(messages);
    tickDriver();
}

Bytes SurfaceDriverTest::driverSent() {
    Bytes taken = driverWire.take();
    everythingSent.insert(everythingSent.end(), taken.begin(), taken.end());
    return taken;
}

std::vector<std::string> SurfaceDriverTest::midoReading() {
    driverSent();
    testsupport::TemporaryFolder folder;
    std::ostringstream lines;
    for (const auto& message : everythingSent) {
        for (std::uint8_t byte : message) lines << int(byte) << ' ';
        lines << '\n';
    }
    testsupport::writeFile(folder.file("wire.txt"), lines.str());
    testsupport::writeFile(folder.file("decode.py"), surfaceDriverDecoder);
    std::istringstream output(testsupport::runCommand(std::string(surfaceDriverPython) + " " +
                                                      folder.file("decode.py") + " " + folder.file("wire.txt")));
    std::vector<std::string> decoded;
    for (std::string line; std::getline(output, line);) {
        EXPECT_EQ(line.rfind("REFUSED", 0), std::string::npos) << line;
        decoded.push_back(line);
    }
    EXPECT_EQ(decoded.size(), everythingSent.size());
    return decoded;
}

}  // namespace remotetest
