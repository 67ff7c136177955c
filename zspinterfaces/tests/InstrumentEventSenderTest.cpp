#include "PluginTestSupport.h"

#include "testsupport/engine/EngineSession.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/InstrumentEventSender.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

// The "Instrument" fixture in instrument slot 0, switched on, its log emptied.
class InstrumentInput {
public:
    InstrumentInput() {
        folder.add({ "Instrument" });
        manager = std::make_unique<ManagerSession>();
        if ((*manager)->setInstrumentEffect(0, manager->index("Instrument")) != 1) return;
        instrument = (*manager)->getInstrumentEffect(0);
        instrument->setActive(true);
        sender.setEffect(instrument);
        folder.clearCalls();
    }

    // What the plug-in was handed: one "25 0 0" per packet, then its events.
    std::vector<std::string> handed() const {
        std::vector<std::string> lines;
        for (const std::string& line : folder.calls())
            if (line.rfind("25 ", 0) == 0 || line.rfind("event ", 0) == 0) lines.push_back(line);
        folder.clearCalls();
        return lines;
    }

    EngineSession session;
    PluginFolder folder;
    std::unique_ptr<ManagerSession> manager;
    ANEffect* instrument { nullptr };
    InstrumentEventSender sender;
};

std::vector<std::string> allNotesOffLines() {
    std::vector<std::string> lines;
    static const char* const channels = "0123456789ABCDEF";
    for (int channel = 0; channel < 16; ++channel)
        lines.push_back(std::string("event 0 B") + channels[channel] + " 7B 00 00");
    return lines;
}

}  // namespace

TEST(InstrumentEventSender, HandsEachBlockItsEventsAsOnePacket) {
    struct Case {
        const char* what;
        std::uint32_t message;
        std::int32_t time;
        std::vector<std::string> firstBlock;
        std::vector<std::string> secondBlock;
    };
    // Blocks of 256 frames from 1000.
    const std::vector<Case> cases {
        { "a note on", 0x00643C90, 1010, { "25 0 0", "event 10 90 3C 64 00" }, {} },
        { "the block's last frame", 0x00643C90, 1255, { "25 0 0", "event 255 90 3C 64 00" }, {} },
        { "the next block's first frame", 0x00643C90, 1256, {}, { "25 0 0", "event 0 90 3C 64 00" } },
        { "late events at the block's start", 0x00643C90, 900, { "25 0 0", "event 0 90 3C 64 00" }, {} },
        { "a program change repeats its one data byte", 0x000010C5, 1000, { "25 0 0", "event 0 C5 10 10 00" }, {} },
        { "only the fourth byte's low bits", 0xAB00407B, 1000, { "25 0 0", "event 0 7B 40 00 0B" }, {} },
    };
    for (const Case& c : cases) {
        InstrumentInput input;
        ASSERT_NE(input.instrument, nullptr);
        ASSERT_TRUE(input.sender.insert(c.message, c.time, 1));
        input.sender.sendBlock(1000, 256, false);
        EXPECT_EQ(input.handed(), c.firstBlock) << c.what;
        input.sender.sendBlock(1256, 256, false);
        EXPECT_EQ(input.handed(), c.secondBlock) << c.what;
    }
}

TEST(InstrumentEventSender, SendsOtherKeysOnlyWhenAllAreAsked) {
    InstrumentInput input;
    ASSERT_NE(input.instrument, nullptr);
    input.sender.insert(0x00643C90, 0, 0);
    input.sender.insert(0x00643E90, 1, 1);
    input.sender.sendBlock(0, 256, false);
    EXPECT_EQ(input.handed(), (std::vector<std::string> { "25 0 0", "event 1 90 3E 64 00" }));
    input.sender.sendBlock(256, 256, true);
    EXPECT_EQ(input.handed(), (std::vector<std::string> { "25 0 0", "event 0 90 3C 64 00" }));
}

TEST(InstrumentEventSender, SendsNothingToAPluginThatIsOff) {
    InstrumentInput input;
    ASSERT_NE(input.instrument, nullptr);
    input.instrument->setActive(false);
    input.folder.clearCalls();
    input.sender.insert(0x00643C90, 0, 1);
    EXPECT_FALSE(input.sender.flush());
    input.sender.sendBlock(0, 256, true);
    EXPECT_TRUE(input.handed().empty());
    input.instrument->setActive(true);
    input.sender.sendBlock(0, 256, true);
    EXPECT_EQ(input.handed(), (std::vector<std::string> { "25 0 0", "event 0 90 3C 64 00" }));
}

TEST(InstrumentEventSender, AFlushAskedTwiceSendsItsNoteOffsOnce) {
    InstrumentInput input;
    ASSERT_NE(input.instrument, nullptr);
    // Waiting when playback stops: a note on, a note off and a note on of velocity 0.
    input.sender.insert(0x00643C91, 5000, 1);
    input.sender.insert(0x00403C81, 6000, 1);
    input.sender.insert(0x00004093, 7000, 1);
    EXPECT_TRUE(input.sender.flush());
    EXPECT_TRUE(input.sender.flush());
    input.sender.sendBlock(0, 256, true);
    std::vector<std::string> expected { "25 0 0", "event 0 91 3C 00 00", "event 0 93 40 00 00" };
    for (const std::string& line : allNotesOffLines()) expected.push_back(line);
    EXPECT_EQ(input.handed(), expected);
    input.sender.sendBlock(256, 256, true);
    EXPECT_TRUE(input.handed().empty()) << "a second flush before the block adds nothing";
    EXPECT_EQ(input.sender.waitingCount(), 0) << "the notes still to come went with the flush";
    EXPECT_TRUE(input.sender.flush());
    input.sender.sendBlock(512, 256, true);
    std::vector<std::string> again { "25 0 0" };
    for (const std::string& line : allNotesOffLines()) again.push_back(line);
    EXPECT_EQ(input.handed(), again) << "a flush after the block is carried out again";
}

TEST(InstrumentEventSender, KeepsTheNameOfItsPlugin) {
    InstrumentInput input;
    ASSERT_NE(input.instrument, nullptr);
    EXPECT_EQ(input.sender.getEffectName(), "Instrument");
    InstrumentEventSender empty;
    EXPECT_FALSE(empty.flush());
}

}  // namespace zsp::test
