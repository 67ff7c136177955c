#pragma once

// The joysticks through SDL's joystick subsystem, which also holds the virtual
// sticks scripts attach (VirtualJoystick). Sticks are read in the background,
// whichever window has the focus, and SDL's joystick events are switched off:
// the program polls. The subsystem stays up while the list or an opened stick
// lives.

#include "platform/win/Joysticks.h"

#include <memory>

namespace win {

class SdlJoysticks : public Joysticks {
public:
    // Null when SDL's joystick subsystem does not start.
    static std::unique_ptr<SdlJoysticks> create();

    int getCount() override;
    std::unique_ptr<Joystick> open(int index) override;

    // Keeps SDL's joystick subsystem running while held.
    class Subsystem;
    // The running subsystem, started when none runs; null when SDL refuses.
    static std::shared_ptr<Subsystem> holdSubsystem();

private:
    explicit SdlJoysticks(std::shared_ptr<Subsystem> subsystem) : subsystem(std::move(subsystem)) { }

    std::shared_ptr<Subsystem> subsystem;
};

}  // namespace win
