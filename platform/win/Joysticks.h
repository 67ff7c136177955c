#pragma once

// The joysticks attached to the computer, as the program reads them: a list to
// open sticks from, and an opened stick that a poll reads. Reading takes the
// stick's first two axes and its first button; the rest of a stick is unused.

#include <cstdint>
#include <memory>
#include <string>

namespace win {

// What one read gives of a stick: axes in -32768..32767, the first button.
struct JoystickState {
    std::int16_t x { 0 };
    std::int16_t y { 0 };
    bool button { false };

    bool operator==(const JoystickState&) const = default;
};

// An opened stick. read() may be called from any thread.
class Joystick {
public:
    virtual ~Joystick() = default;
    virtual std::string getName() const = 0;
    // False when the stick is gone or cannot be read; the state is left alone then.
    virtual bool read(JoystickState& state) = 0;
};

class Joysticks {
public:
    virtual ~Joysticks() = default;
    // The sticks attached now; indices run from 0.
    virtual int getCount() = 0;
    // Null when the stick cannot be opened.
    virtual std::unique_ptr<Joystick> open(int index) = 0;
};

}  // namespace win
