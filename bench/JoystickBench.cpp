// The joystick's 5 ms poll, which runs on the transport's timer thread and must
// stay far below a millisecond so that it never delays the transport's tick:
// one read of an SDL virtual stick through the program's reader, unchanged and
// moving, and the idle tick's apply of a moved state to two bound values.

#include "gui/values/UIntValue.h"
#include "platform/win/SdlJoysticks.h"
#include "platform/win/VirtualJoystick.h"
#include "remote/joystick/PSdlJoystick.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct StickBench {
    StickBench() : scripted("Bench Stick"), sticks(win::SdlJoysticks::create()) {
        if (sticks && scripted.isAttached()) stick = std::make_unique<PSdlJoystick>(sticks->open(scripted.getIndex()));
    }
    win::VirtualJoystick scripted;
    std::unique_ptr<win::SdlJoysticks> sticks;
    std::unique_ptr<PSdlJoystick> stick;
};

void BM_JoystickPollUnchanged(benchmark::State& state) {
    StickBench bench;
    if (!bench.stick) return state.SkipWithError("no SDL virtual stick");
    for (auto _ : state) bench.stick->poll();
}
BENCHMARK(BM_JoystickPollUnchanged);

void BM_JoystickPollMovingAndApplied(benchmark::State& state) {
    StickBench bench;
    if (!bench.stick) return state.SkipWithError("no SDL virtual stick");
    UIntValue x(0, 32767);
    UIntValue y(0, 32767);
    bench.stick->bindAxes(&x, &y);
    bench.scripted.setButton(true);
    std::int16_t position = 0;
    for (auto _ : state) {
        bench.scripted.setAxes(position, static_cast<std::int16_t>(-position));
        position = static_cast<std::int16_t>(position + 97);
        bench.stick->poll();
        bench.stick->applyPolled();
    }
    bench.stick->bindAxes(nullptr, nullptr);
}
BENCHMARK(BM_JoystickPollMovingAndApplied);

}  // namespace

BENCHMARK_MAIN();
