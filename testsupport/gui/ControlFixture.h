#pragma once

// Helpers of the tests of controls that follow the mouse: a client that
// records what it is told and when, and scripted presses on a view.

#include "testsupport/gui/WindowFixture.h"

#include "gui/values/UValue.h"

#include <cstdint>
#include <vector>

// What a value's client heard: the value, whether its user-edit lock was on
// and the virtual time in milliseconds.
class RecordingClient : public CmObject {
public:
    explicit RecordingClient(win::HeadlessBackend* backend) : backend(backend) { }
    void update(CmObject* sender, FChangeMessage) override {
        const auto* value = static_cast<const UValue*>(sender);
        values.push_back(value->getValue());
        locked.push_back(value->isUserEditLocked());
        times.push_back(backend->now() / win::HeadlessBackend::millisecond);
    }
    // The distinct values in order, repeats of the last left out.
    std::vector<int> changes() const;
    void setBackend(win::HeadlessBackend* clock) { backend = clock; }
    void clear() {
        values.clear();
        locked.clear();
        times.clear();
    }

    std::vector<int> values;
    std::vector<bool> locked;
    std::vector<std::int64_t> times;

private:
    win::HeadlessBackend* backend { nullptr };
};

class PressTest : public WindowTest {
protected:
    // The view's client point on the screen.
    static UPoint onScreen(const UView* view, const UPoint& point);
    // Presses the left button at the view's client point, releases it after
    // holdMs and lets the loop run through the release.
    void pressAndHold(const UView* view, const UPoint& point, std::int64_t holdMs);
    // Holds a modifier key (a virtual key) down, or lets it go.
    void holdKey(int virtualKey, bool down);
};
