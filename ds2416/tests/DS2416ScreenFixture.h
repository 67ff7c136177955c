#pragma once

// What the DS2416 screen tests share: a studio with the simulated card of a given number of
// boards, its device active, on the SDL backend of an Xvfb server of the suite's own, and the
// ways the tests find, grab and measure a window with xdotool and ImageMagick.

#include "devices/PStudio.h"
#include "ds2416/DS2416Device.h"
#include "platform/dspcard/SimulatedDs2416Card.h"
#include "testsupport/gui/SdlScreenFixture.h"

#include <memory>
#include <string>

class UResModule;

class DS2416ScreenFixture : public SdlScreenFixture {
protected:
    // After SdlScreenFixture::SetUp: the program's resources, the card and the active device.
    void openCard(int boards);
    // In place of SdlScreenFixture::TearDown: the device's windows closed, then the screen,
    // the studio, the card and the defaults gone, the resources as they were.
    void closeCard();

    // A visible window whose name matches the pattern, waited for while the loop runs.
    bool waitForWindow(const std::string& title);
    // The window's own pixels as import grabs them, its size as identify measures it.
    std::string measure(const std::string& title, const std::string& file);
    SimulatedDs2416Card& sim() const;

    std::unique_ptr<PStudio> studio;
    DS2416Device* device { nullptr };

private:
    const UResModule* savedModule { nullptr };
};
