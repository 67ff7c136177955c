// The ALSA sequencer driver: port names lose their client:port numbers, and on
// a machine without a sequencer device nothing opens and nothing hangs.

#include "platform/midi/AlsaMidiInput.h"
#include "platform/midi/AlsaMidiOutput.h"
#include "platform/midi/AlsaMidiSystem.h"

#include <gtest/gtest.h>

namespace {

struct Ignoring : MidiInputReceiver {
    void receiveBytes(double, const std::uint8_t*, int) override { ++count; }
    int count { 0 };
};

}  // namespace

TEST(AlsaMidiSystem, StableNamesLoseTheClientAndPortNumbers) {
    struct Case {
        const char* given;
        const char* stable;
    };
    const Case cases[] {
        { "Midi Through:Midi Through Port-0 14:0", "Midi Through:Midi Through Port-0" },
        { "USB Keys:USB Keys MIDI 1 24:0", "USB Keys:USB Keys MIDI 1" },
        { "Synth:Out 128:12", "Synth:Out" },
        { "Synth:Out", "Synth:Out" },
        { "Synth:Out 1:", "Synth:Out 1:" },
        { "Synth:Out a:0", "Synth:Out a:0" },
        { "Synth:Out 12", "Synth:Out 12" },
    };
    for (const Case& test : cases) EXPECT_EQ(AlsaMidiSystem::stableName(test.given), test.stable) << test.given;
}

TEST(AlsaMidiSystem, WithoutASequencerDeviceNothingOpens) {
    if (AlsaMidiSystem::sequencerPresent()) GTEST_SKIP() << "this machine has an ALSA sequencer";
    std::vector<std::string> outputs { "left over" };
    std::vector<std::string> inputs { "left over" };
    EXPECT_FALSE(AlsaMidiSystem::listPorts(outputs, inputs));
    EXPECT_TRUE(outputs.empty());
    EXPECT_TRUE(inputs.empty());

    AlsaMidiOutput output("Midi Through:Midi Through Port-0");
    EXPECT_FALSE(output.open());
    EXPECT_FALSE(output.isOpen());
    const std::uint8_t note[] { 0x90, 60, 100 };
    output.send(note, 3, -1.0);
    output.close();

    AlsaMidiInput input("Midi Through:Midi Through Port-0");
    Ignoring receiver;
    EXPECT_FALSE(input.open(&receiver));
    EXPECT_FALSE(input.isOpen());
    input.close();
    EXPECT_EQ(receiver.count, 0);
}
