#include "platform/midi/MidiLoopbackInput.h"
#include "platform/midi/MidiLoopbackOutput.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct LoopbackInputRecorder : MidiInputReceiver {
    void receiveBytes(double time, const std::uint8_t* bytes, int count) override {
        times.push_back(time);
        received.insert(received.end(), bytes, bytes + count);
    }
    std::vector<double> times;
    std::vector<std::uint8_t> received;
};

}  // namespace

TEST(MidiLoopbackOutput, RecordsOnlyWhileOpenAndKeepsBothTimes) {
    MidiLoopbackOutput output("Out A");
    const std::uint8_t note[] { 0x90, 60, 100 };
    output.send(note, 3, 1.0);
    EXPECT_TRUE(output.takeSent().empty());

    ASSERT_TRUE(output.open());
    output.send(note, 3, 2.5);
    output.send(note, 0, 3.0);
    output.close();
    output.send(note, 3, 4.0);

    const auto sent = output.takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, (std::vector<std::uint8_t> { 0x90, 60, 100 }));
    EXPECT_EQ(sent[0].dueTime, 2.5);
    EXPECT_GT(sent[0].sentTime, 0.0);
    EXPECT_TRUE(output.takeSent().empty());
}

TEST(MidiLoopbackOutput, ARefusedOpenLeavesThePortClosed) {
    MidiLoopbackOutput output("Out A");
    output.refuseOpen(true);
    EXPECT_FALSE(output.open());
    EXPECT_FALSE(output.isOpen());
    output.refuseOpen(false);
    EXPECT_TRUE(output.open());
    EXPECT_EQ(output.getOpenCount(), 1);
}

TEST(MidiLoopbackInput, DeliversFedBytesOnlyWhileOpen) {
    MidiLoopbackInput input("In A");
    LoopbackInputRecorder recorder;
    const std::uint8_t bytes[] { 0xF0, 0x43 };
    EXPECT_FALSE(input.feed(1.0, bytes, 2));
    ASSERT_TRUE(input.open(&recorder));
    EXPECT_TRUE(input.feed(2.0, bytes, 2));
    input.close();
    EXPECT_FALSE(input.feed(3.0, bytes, 2));
    EXPECT_EQ(recorder.times, std::vector<double> { 2.0 });
    EXPECT_EQ(recorder.received, (std::vector<std::uint8_t> { 0xF0, 0x43 }));
}
