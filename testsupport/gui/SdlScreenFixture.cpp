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
#include <future>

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

bool SdlScreenFixture::runBeside(const std::string& command) {
    std::future<std::string> done =
        std::async(std::launch::async, [command] { return testsupport::runCommand(command); });
    return pumpUntil([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
}
