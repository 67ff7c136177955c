// A plug-in's process call that faults in the plug-in's own code ends that call and not the
// program, when the fault handler asks the guard first: the engine then silences the block,
// empties the slot, never runs the effect again and reports it once. A fault in the
// program's own code is never taken back. The faulting calls live in a library built without
// sanitizers, as a plug-in from outside is.

#include "zspdll/PluginCallGuard.h"
#include "testsupport/engine/EngineSession.h"
#include "testsupport/engine/GuardedFaults.h"
#include "zspdll/VE.h"
#include "zspdll/ZspEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <vector>

using testsupport::EngineSession;
using testsupport::GuardedFaults;

namespace zsp::test {

namespace {

// The fixture library's process calls.
class FaultingLibrary {
public:
    FaultingLibrary() : handle(dlopen(ZSPDLL_FAULTING_FIXTURE, RTLD_NOW | RTLD_LOCAL)) { }
    ~FaultingLibrary() {
        if (handle != nullptr) dlclose(handle);
    }
    FaultingLibrary(const FaultingLibrary&) = delete;
    FaultingLibrary& operator=(const FaultingLibrary&) = delete;

    PluginCallGuard::Process process(const char* name) const {
        return handle != nullptr ? reinterpret_cast<PluginCallGuard::Process>(dlsym(handle, name)) : nullptr;
    }

private:
    void* handle { nullptr };
};

ZspEffect stereoEffect(PluginCallGuard::Process process) {
    ZspEffect effect {};
    effect.magic = ZspEffectMagic;
    effect.numInputs = 2;
    effect.numOutputs = 2;
    effect.flags = ZspFlagReplacing;
    effect.processReplacing = process;
    return effect;
}

struct Buffers {
    static constexpr int frames = 64;
    std::vector<float> in[2] { std::vector<float>(frames, 0.5f), std::vector<float>(frames, -0.5f) };
    std::vector<float> out[2] { std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f) };
    float* inputs[2] { in[0].data(), in[1].data() };
    float* outputs[2] { out[0].data(), out[1].data() };

    bool run(ZspEffect& effect) {
        return PluginCallGuard::run(&effect, effect.processReplacing, inputs, outputs, frames);
    }
};

// Stack the landing left behind is used again at once: the address sanitizer would report a
// stale mark on it as an overflow.
__attribute__((noinline)) int touchStack() {
    volatile char frame[8192];
    for (std::size_t i = 0; i < sizeof frame; i += 64) frame[i] = static_cast<char>(i);
    return frame[64];
}

volatile std::uintptr_t nullAddress = 0;

// Our own code that faults: never taken back.
__attribute__((noinline, no_sanitize("address", "undefined"))) void ownFaultingProcess(ZspEffect*, float**, float**,
                                                                                       std::int32_t) {
    *reinterpret_cast<volatile float*>(nullAddress) = 1.0f;
}

// With the address sanitizer, its own report of the fault still comes.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* ownFaultReport = "AddressSanitizer: SEGV";
#else
constexpr const char* ownFaultReport = "";
#endif

const ZspEffect* seenRunning { nullptr };

void noteRunning() {
    seenRunning = PluginCallGuard::running();
}

}  // namespace

TEST(PluginCallGuard, EachFaultInAPluginsCodeEndsOnlyItsCallAndAgainAfterwards) {
    const FaultingLibrary library;
    ASSERT_NE(library.process("passesThrough"), nullptr) << ZSPDLL_FAULTING_FIXTURE;
    const GuardedFaults faults;
    for (const char* name : { "writesThroughNull", "dividesByZero" }) {
        ZspEffect effect = stereoEffect(library.process(name));
        // A fault leaves its signal blocked until the guard unblocks it: the second and
        // third would otherwise end the process.
        for (int time = 0; time < 3; ++time) {
            Buffers buffers;
            EXPECT_FALSE(buffers.run(effect)) << name << ", time " << time;
            EXPECT_EQ(touchStack(), 64);
            EXPECT_EQ(PluginCallGuard::running(), nullptr) << name;
        }
    }
    ZspEffect clean = stereoEffect(library.process("passesThrough"));
    Buffers buffers;
    EXPECT_TRUE(buffers.run(clean));
    EXPECT_EQ(buffers.out[0], buffers.in[0]);
    EXPECT_EQ(buffers.out[1], buffers.in[1]);
}

TEST(PluginCallGuard, AFaultInTheProgramsOwnCodeIsNotTakenBack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_FALSE(PluginCallGuard::isOwnCode(0));
    EXPECT_TRUE(PluginCallGuard::isOwnCode(reinterpret_cast<std::uintptr_t>(&ownFaultingProcess)));
    EXPECT_DEATH(
        {
            const GuardedFaults faults;
            ZspEffect effect = stereoEffect(ownFaultingProcess);
            Buffers buffers;
            buffers.run(effect);
        },
        ownFaultReport);
}

// Closed after it was listed, an own library's addresses could be given to a plug-in's
// library loaded later, and the plug-in's faults would end the program. Run apart, as the
// fixture library becomes own code for the rest of the process.
TEST(PluginCallGuard, ALibraryCountedAsOwnCodeStaysLoadedWhenItsOwnerClosesIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::uintptr_t inside = 0;
            {
                const FaultingLibrary library;
                inside = reinterpret_cast<std::uintptr_t>(library.process("passesThrough"));
                if (inside == 0) std::_Exit(2);
                PluginCallGuard::addOwnLibrary(reinterpret_cast<const void*>(inside));
            }
            const bool loaded = dlopen(ZSPDLL_FAULTING_FIXTURE, RTLD_NOW | RTLD_NOLOAD) != nullptr;
            std::_Exit(loaded && PluginCallGuard::isOwnCode(inside) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PluginCallGuard, ThePluginRunningIsKnownOnlyInsideItsCall) {
    const FaultingLibrary library;
    ZspEffect effect = stereoEffect(library.process("callsBack"));
    ASSERT_NE(effect.processReplacing, nullptr);
    effect.user = reinterpret_cast<void*>(&noteRunning);
    EXPECT_EQ(PluginCallGuard::running(), nullptr);
    Buffers buffers;
    EXPECT_TRUE(buffers.run(effect));
    EXPECT_EQ(seenRunning, &effect);
    EXPECT_EQ(PluginCallGuard::running(), nullptr);
}

// The block the insert faulted in is silence, later blocks carry the channel without it,
// and a slot given it again stays empty; the program hears of it once.
TEST(PluginCallGuard, AnInsertThatFaultsIsSilencedStoppedAndToldOnce) {
    const FaultingLibrary library;
    static ZspEffect effect = stereoEffect(library.process("faultsOnSound"));
    ASSERT_NE(effect.processReplacing, nullptr);
    const GuardedFaults faults;
    EngineSession::Options options;
    options.input = [](int port, std::int64_t) { return port == 0 ? 1.0f : 0.0f; };
    EngineSession session(options);
    ASSERT_EQ(VE_monitor(1, 0), 1);
    ASSERT_EQ(VE_setInsert(0, 0, &effect), 1);
    const std::vector<float> faulted = session.render(1);
    ASSERT_FALSE(faulted.empty());
    EXPECT_TRUE(std::all_of(faulted.begin(), faulted.end(), [](float s) { return s == 0.0f; }))
        << "what the plug-in wrote before it faulted is not heard";
    EXPECT_EQ(VE_takeFaultedEffect(), &effect);
    EXPECT_EQ(VE_takeFaultedEffect(), nullptr) << "told once";
    EXPECT_FLOAT_EQ(session.render(1).back(), 1.0f) << "the channel plays on without it";
    ASSERT_EQ(VE_setInsert(0, 0, &effect), 1);
    EXPECT_FLOAT_EQ(session.render(2).back(), 1.0f) << "given again, the slot stays empty";
    EXPECT_EQ(VE_takeFaultedEffect(), nullptr);
}

}  // namespace zsp::test
