#include "platform/win/SdlJoysticks.h"

#include <SDL.h>

namespace win {

class SdlJoysticks::Subsystem {
public:
    static std::shared_ptr<Subsystem> start();
    ~Subsystem();
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;

private:
    Subsystem() = default;
};

namespace {

// Reads the stick under SDL's joystick lock: the timer thread polls while the GUI
// thread may open or close sticks.
class SdlJoystick : public Joystick {
public:
    SdlJoystick(std::shared_ptr<SdlJoysticks::Subsystem> subsystem, SDL_Joystick* handle)
        : subsystem(std::move(subsystem)), handle(handle) {
        const char* found = SDL_JoystickName(handle);
        name = found ? found : "";
    }
    ~SdlJoystick() override {
        SDL_LockJoysticks();
        SDL_JoystickClose(handle);
        SDL_UnlockJoysticks();
    }
    SdlJoystick(const SdlJoystick&) = delete;
    SdlJoystick& operator=(const SdlJoystick&) = delete;

    std::string getName() const override { return name; }
    bool read(JoystickState& state) override {
        SDL_LockJoysticks();
        SDL_JoystickUpdate();
        const bool attached = SDL_JoystickGetAttached(handle) == SDL_TRUE;
        if (attached) {
            state.x = SDL_JoystickGetAxis(handle, 0);
            state.y = SDL_JoystickGetAxis(handle, 1);
            state.button = SDL_JoystickGetButton(handle, 0) != 0;
        }
        SDL_UnlockJoysticks();
        return attached;
    }

private:
    std::shared_ptr<SdlJoysticks::Subsystem> subsystem;
    SDL_Joystick* handle { nullptr };
    std::string name;
};

std::weak_ptr<SdlJoysticks::Subsystem> running;

}  // namespace

// One subsystem for every holder: SDL counts its initialisations, but a second
// start would also reset the hints and event state set here.
std::shared_ptr<SdlJoysticks::Subsystem> SdlJoysticks::Subsystem::start() {
    if (std::shared_ptr<Subsystem> held = running.lock()) return held;
    // The background access of a studio program: the stick works whichever window is in front.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
    SDL_JoystickEventState(SDL_IGNORE);
    std::shared_ptr<Subsystem> made(new Subsystem);
    running = made;
    return made;
}

SdlJoysticks::Subsystem::~Subsystem() {
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

std::shared_ptr<SdlJoysticks::Subsystem> SdlJoysticks::holdSubsystem() {
    return Subsystem::start();
}

std::unique_ptr<SdlJoysticks> SdlJoysticks::create() {
    std::shared_ptr<Subsystem> subsystem = Subsystem::start();
    if (!subsystem) return nullptr;
    return std::unique_ptr<SdlJoysticks>(new SdlJoysticks(std::move(subsystem)));
}

int SdlJoysticks::getCount() {
    SDL_LockJoysticks();
    SDL_JoystickUpdate();
    const int count = SDL_NumJoysticks();
    SDL_UnlockJoysticks();
    return count < 0 ? 0 : count;
}

std::unique_ptr<Joystick> SdlJoysticks::open(int index) {
    SDL_LockJoysticks();
    SDL_Joystick* handle = SDL_JoystickOpen(index);
    SDL_UnlockJoysticks();
    if (!handle) return nullptr;
    return std::make_unique<SdlJoystick>(subsystem, handle);
}

}  // namespace win
