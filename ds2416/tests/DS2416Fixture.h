#pragma once

// What the DS2416 tests share: a studio on the headless window system, the simulated
// card the defaults ask for, and the device that start-up adds for it, activated.

#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/DS2416Device.h"
#include "platform/dspcard/SimulatedDs2416Card.h"
#include "testsupport/gui/WindowFixture.h"

#include <memory>

class PStudio;

namespace ds2416test {

class DS2416Test : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Start-up with this many simulated boards; the device, activated, or null.
    DS2416Device* start(int boards);
    // The idle tick of the device and every channel, then deferred notifications.
    void tick();
    static void flush();
    SimulatedDs2416Card& sim() const { return *static_cast<SimulatedDs2416Card*>(DS2416Device::getCard()); }
    DS2416BaseChannel* channel(int id) const { return device->getChannelById(id); }
    UValue* value(int id, std::int32_t tag) const { return channel(id)->getParameter(tag); }
    // A user's edit of a channel value, with the modifiers held meanwhile.
    void edit(int id, std::int32_t tag, int code, int modifiers = 0);

    std::unique_ptr<PStudio> studio;
    DS2416Device* device { nullptr };
};

}  // namespace ds2416test
