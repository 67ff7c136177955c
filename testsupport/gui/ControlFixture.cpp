#include "testsupport/gui/ControlFixture.h"

std::vector<int> RecordingClient::changes() const {
    std::vector<int> out;
    for (int value : values) {
        if (out.empty() || out.back() != value) out.push_back(value);
    }
    return out;
}

UPoint PressTest::onScreen(const UView* view, const UPoint& point) {
    UPoint screen = point;
    view->localToScreen(screen);
    return screen;
}

void PressTest::pressAndHold(const UView* view, const UPoint& point, std::int64_t holdMs) {
    const UPoint screen = onScreen(view, point);
    backend->moveMouse({ screen.x, screen.y });
    backend->pressButton(win::MouseButton::left);
    backend->releaseButton(win::MouseButton::left, holdMs * ms);
    pump();
    pump();
}

void PressTest::holdKey(int virtualKey, bool down) {
    if (down) {
        backend->pressKey(virtualKey);
    } else {
        backend->releaseKey(virtualKey);
    }
    pump();
}
