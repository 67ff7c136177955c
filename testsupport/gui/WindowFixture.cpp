#include "testsupport/gui/WindowFixture.h"

#include "platform/win/DrawTarget.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/drawing/UScheme.h"
#include "gui/windows/UWindowPlane.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowClass.h"
#include "testsupport/RuntimeFolder.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(TestWindow, UWindow, 0)
TARVEX_DEFINE_CLASS_NO_FACTORY(OtherTestWindow, TestWindow, 0)

namespace {

UScheme* testScheme { nullptr };

// Each test program has a runtime folder of its own for the controller's
// single-instance socket.
const testsupport::RuntimeFolder singleInstanceRuntimeFolder;

}  // namespace

// ---- RecordingView ---------------------------------------------------------------------

void RecordingView::note(const char* event) {
    if (journal) journal->push_back(std::string(getTitle().getChars()) + ":" + event);
}

bool RecordingView::invalidateRect(const URect& rect) {
    invalidated.push_back(rect);
    return UView::invalidateRect(rect);
}

bool RecordingView::mouseDown(const UPoint& point) {
    note("down");
    lastPoint = point;
    return answerDown || UView::mouseDown(point);
}

bool RecordingView::mouseUp(const UPoint& point) {
    note("up");
    lastPoint = point;
    return UView::mouseUp(point);
}

bool RecordingView::mouseDownInBorder(const UPoint& point) {
    note("border");
    lastPoint = point;
    return answerBorder;
}

bool RecordingView::mouseEntered(const UPoint& point) {
    note("entered");
    lastPoint = point;
    return answerEntered;
}

bool RecordingView::mouseExited(const UPoint& point) {
    note("exited");
    return UView::mouseExited(point);
}

bool RecordingView::keyDown(const UKeyCode& key) {
    note("key");
    lastKey = key;
    return answerKeys || UView::keyDown(key);
}

bool RecordingView::didAppear(UView* superview) {
    note("appear");
    return UView::didAppear(superview);
}

bool RecordingView::didDisappear(UView* superview) {
    note("disappear");
    return UView::didDisappear(superview);
}

void RecordingView::focusGained() {
    note("focus");
}

void RecordingView::drawFocusMark(bool on) {
    note(on ? "mark" : "unmark");
}

void RecordingView::focusLost() {
    note("unfocus");
}

bool RecordingView::layoutSubviews(const URect& oldClientRect) {
    ++layouts;
    return UView::layoutSubviews(oldClientRect);
}

bool RecordingView::tick() {
    ++ticks;
    return true;
}

bool RecordingView::drawSubviews(const URect& updateRect) {
    drawn.push_back(updateRect);
    return UView::drawSubviews(updateRect);
}

int RecordingView::handleMessage(FMessage* message) {
    if (!message->isNamed("Wheel")) return UView::handleMessage(message);
    note("wheel");
    wheelDistance = message->getIntAttribute("Distance");
    return answerWheel ? 1 : 0;
}

void RecordingView::setBorder(int width) {
    border = width;
    updateClientRect();
}

void RecordingView::updateClientRect() {
    URect client(getFrame().getWidth(), getFrame().getHeight());
    client.inset(border);
    setClientRectField(client);
}

// ---- TestWindow ------------------------------------------------------------------------

TestWindow::TestWindow(const URect& frame, std::uint32_t style, const char* title, Journal* journal)
    : UWindow(frame, style, title), journal(journal) {
    willCreate();
    win::WindowSystem* system = win::WindowSystem::get();
    const win::WindowHandle handle =
        system->createWindow(0, nativeClass, title, win::WS_OVERLAPPED | win::WS_CAPTION | win::WS_THICKFRAME,
                             frame.left, frame.top, frame.getWidth(), frame.getHeight(), {});
    attachNativeWindow(handle);
    UController::get()->addDocumentWindow(this);
}

void TestWindow::activate() {
    UDesktop* desktop = UDesktop::get();
    if (desktop->getFrontDocumentWindow() != this) desktop->getDocumentPlane()->orderSubviewFirst(this);
    UWindow::activate();
}

bool TestWindow::keyDown(const UKeyCode& key) {
    if (journal) journal->push_back(std::string(getTitle().getChars()) + ":key");
    return answerKeys || UWindow::keyDown(key);
}

bool TestWindow::keyUp(const UKeyCode& key) {
    if (journal) journal->push_back(std::string(getTitle().getChars()) + ":keyup");
    return answerKeys || UWindow::keyUp(key);
}

int TestWindow::handleMessage(FMessage* message) {
    if (message->isNamed(UDesktop::modelCompareMessage) &&
        message->getObjectAttribute(UDesktop::modelAttribute) == model) {
        return modelAnswer;
    }
    return UWindow::handleMessage(message);
}

// ---- TestApplication --------------------------------------------------------------------

bool TestApplication::keyDown(const UKeyCode&) {
    if (journal) journal->push_back("application:key");
    return answerKeys;
}

bool TestApplication::quit() {
    UController::get()->quit();
    return true;
}

// ---- WindowTest ------------------------------------------------------------------------

ModalScript::ModalScript(UController* controller, std::function<void(UWindow*)> action)
    : controller(controller), action(std::move(action)) {
    timer = controller->createTimer(this, 0, 10);
}

ModalScript::~ModalScript() {
    controller->destroyTimer(timer);
}

int ModalScript::handleMessage(FMessage*) {
    UWindow* front = UDesktop::get()->getModalPlane()->getFrontWindow();
    if (done || !front) return 1;
    done = true;
    action(front);
    front->close();
    return 1;
}

void WindowTest::SetUp() {
    // The frame placement and remembered windows go to a registry of the test's own.
    savedRegistry = RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
    auto headless = std::make_unique<win::HeadlessBackend>();
    backend = headless.get();
    system = std::make_unique<win::WindowSystem>(std::move(headless));
    win::WindowClass windowClass;
    windowClass.name = TestWindow::nativeClass;
    windowClass.procedure = &UWindow::commonWindowProc;
    system->registerClass(windowClass);
    if (!testScheme) {
        testScheme = new UScheme;
        testScheme->loadSystemColors();
    }
    UScheme::setCurrent(testScheme);
    defaults = FDefaultPool::getGlobal();
    defaults->clear();
    controller = new UController(noMdi, "Tarvex");
    desktop = UDesktop::get();
    application = new TestApplication(&journal);
    controller->setApplication(application);
}

void WindowTest::TearDown() {
    desktop->closeAllWindows();
    pump();
    delete controller;
    application->release();
    defaults->clear();
    system.reset();
    if (savedRegistry) RegistryStore::install(std::move(savedRegistry));
}

void WindowTest::pump() {
    controller->processPendingMessages();
}

void WindowTest::runFor(std::int64_t nanoseconds) {
    const std::int64_t end = backend->now() + nanoseconds;
    while (backend->now() < end) controller->processNextMessage();
    pump();
}

TestWindow* WindowTest::openWindow(const URect& frame, std::uint32_t style, const char* title) {
    auto* window = new TestWindow(frame, style, title, &journal);
    window->show();
    pump();
    return window;
}

void WindowTest::clickAt(const UPoint& screenPoint) {
    backend->click({ screenPoint.x, screenPoint.y });
    pump();
}

win::SurfaceBuffer WindowTest::pixelsOf(const UWindow* window) const {
    return backend->getSurfaceBuffer(system->getWindowSurface(window->getHandle()));
}

std::uint32_t WindowTest::clientPixelAt(const UWindow* window, int x, int y) const {
    win::DrawTarget target;
    if (!system->getDrawTarget(window->getHandle(), target)) return 0;
    return target.surface.pixelAt(target.origin.x + x, target.origin.y + y);
}

std::vector<std::uint32_t> WindowTest::allPixelsOf(const UWindow* window) const {
    const win::SurfaceBuffer buffer = pixelsOf(window);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < buffer.height; ++y) pixels.insert(pixels.end(), buffer.row(y), buffer.row(y) + buffer.width);
    return pixels;
}
