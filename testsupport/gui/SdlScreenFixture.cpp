#include "testsupport/gui/SdlScreenFixture.h"

#include "collect/FInitializer.h"
#include "gui/application/UController.h"
#include "gui/drawing/UScheme.h"
#include "gui/windows/UDesktop.h"
#include "platform/win/SdlBackend.h"
#include "platform/win/WindowClass.h"
#include "platform/win/WindowSystem.h"
#include "testsupport/RunCommand.h"
#include "testsupport/XvfbServer.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>

testsupport::XvfbServer* SdlScreenFixture::server { nullptr };
std::string SdlScreenFixture::serverError;

void SdlScreenFixture::startServer(int width, int height) {
    server = new testsupport::XvfbServer();
    if (!server->start(width, height, serverError)) stopServer();
}

void SdlScreenFixture::stopServer() {
    delete server;
    server = nullptr;
}

void SdlScreenFixture::SetUp() {
    ASSERT_NE(server, nullptr) << serverError;
    std::string error;
    std::unique_ptr<win::SdlBackend> sdl = win::SdlBackend::create(error);
    ASSERT_NE(sdl, nullptr) << error;
    system = std::make_unique<win::WindowSystem>(std::move(sdl));
    win::WindowClass windowClass;
    windowClass.name = TestWindow::nativeClass;
    windowClass.procedure = &UWindow::commonWindowProc;
    system->registerClass(windowClass);
    scheme = new UScheme;
    scheme->loadSystemColors();
    UScheme::setCurrent(scheme);
    FInitializer::runInitializers();
    controller = new UController(1, "Tarvex");
    application = new TestApplication(nullptr);
    controller->setApplication(application);
}

void SdlScreenFixture::TearDown() {
    if (!controller) return;
    UDesktop::get()->closeAllWindows();
    controller->processPendingMessages();
    delete controller;
    controller = nullptr;
    application->release();
    UScheme::setCurrent(nullptr);
    scheme->release();
    system.reset();
}

bool SdlScreenFixture::pumpUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        controller->processPendingMessages();
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        system->waitForInput(20);
    }
}

void SdlScreenFixture::pumpFor(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    pumpUntil([end] { return std::chrono::steady_clock::now() > end; });
}

namespace {

// A field of xdotool's or xwininfo's answer: the number after the name; -1 when absent.
int fieldOf(const std::string& answer, const std::string& name) {
    const std::size_t at = answer.find(name);
    return at == std::string::npos ? -1 : std::atoi(answer.c_str() + at + name.size());
}

}  // namespace

bool SdlScreenFixture::shownOnScreen(const UWindow& window) {
    return pumpUntil([&] {
        if (!window.isVisible()) return false;
        const URect& frame = window.getFrame();
        const std::string centre =
            std::to_string((frame.left + frame.right) / 2) + " " + std::to_string((frame.top + frame.bottom) / 2);
        std::string top;
        std::future<void> asked = std::async(std::launch::async, [&] {
            top = testsupport::runCommand("xdotool mousemove --sync " + centre + " getmouselocation --shell");
        });
        while (asked.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) system->waitForInput(10);
        const int id = fieldOf(top, "WINDOW=");
        if (id <= 0) return false;
        const std::string geometry = testsupport::runCommand("xwininfo -id " + std::to_string(id));
        return fieldOf(geometry, "Absolute upper-left X:") == frame.left &&
               fieldOf(geometry, "Absolute upper-left Y:") == frame.top &&
               fieldOf(geometry, "Width:") == frame.getWidth() && fieldOf(geometry, "Height:") == frame.getHeight() &&
               geometry.find("Map State: IsViewable") != std::string::npos;
    });
}

bool SdlScreenFixture::runBeside(const std::string& command) {
    std::future<std::string> done =
        std::async(std::launch::async, [command] { return testsupport::runCommand(command); });
    return pumpUntil([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
}
