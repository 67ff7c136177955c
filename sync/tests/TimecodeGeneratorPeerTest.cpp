// The timecode generator on a running transport (fake clock), sending to the
// loopback interface: the full frame of a locate, the quarter frames as mido
// reads them put together into labels, the drop-frame minutes, and ten
// minutes of 29.97 drop-frame labels against libltc's frame count.

#include "collect/FMessage.h"
#include "sync/SyncSendPorts.h"
#include "sync/TMTCGenerator.h"
#include "sync/tests/GeneratorFixture.h"
#include "transport/TTime.h"

#include <gtest/gtest.h>
#include <ltc.h>

#include <cstdio>
#include <sstream>

namespace {

using generatortest::Sent;

// Labels from mido's quarter frames, each from a run of pieces 0 to 7.
std::vector<std::string> labelsFromQuarterFrames(const std::vector<Sent>& messages) {
    std::vector<std::string> labels;
    int pieces[8] {};
    int expected = 0;
    for (const std::string& line : generatortest::decodedByMido(messages)) {
        int type = -1;
        int value = -1;
        if (std::sscanf(line.c_str(), "quarter_frame frame_type=%d frame_value=%d", &type, &value) != 2) continue;
        if (type != expected) {
            expected = 0;
            if (type != 0) continue;
        }
        pieces[type] = value;
        expected = type + 1;
        if (type != 7) continue;
        expected = 0;
        char label[16];
        std::snprintf(label, sizeof label, "%02d:%02d:%02d:%02d", pieces[6] | (pieces[7] & 1) << 4,
                      pieces[4] | pieces[5] << 4, pieces[2] | pieces[3] << 4, pieces[0] | pieces[1] << 4);
        labels.push_back(label);
    }
    return labels;
}

class TimecodeGeneratorTest : public generatortest::GeneratorTest {
protected:
    void SetUp() override {
        GeneratorTest::SetUp();
        storeSendPort(TMTCGenerator::sendPortsKey);
        generator = new TMTCGenerator();
        studio->addDevice(generator, 0);
        generator->release();
        FMessage activate(TMTCGenerator::activateMessage);
        ASSERT_EQ(generator->handleMessage(&activate), 1);
        ASSERT_TRUE(generator->isSending());
    }
    void TearDown() override {
        generator->deactivate();
        syncsendports::storePairs(TMTCGenerator::sendPortsKey, nullptr, 0);
        GeneratorTest::TearDown();
    }
    // The song seconds of a label in the transport's timecode kind.
    double secondsOfLabel(int hours, int minutes, int seconds, int frames) const {
        const TTimeDomain domain(transport->getTimecodeKind(), 1.0);
        const TTime time(domain, 0.0);
        const TTime label(domain, time.joinComponents({ hours, minutes, seconds, frames, 0 }));
        return label.getValueIn(TTimeDomain::secondsDomain);
    }

    TMTCGenerator* generator { nullptr };
};

TEST_F(TimecodeGeneratorTest, OneHourAt25FramesSendsTheFullFrameMidoReads) {
    transport->setTimecodeKind(TTimeDomain::frames25);
    transport->setDisplayOffset(TTime(TTimeDomain::secondsDomain, 3600.0));
    locateTo(0.0);
    const std::vector<Sent> messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].bytes,
              (std::vector<std::uint8_t> { 0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x21, 0x00, 0x00, 0x00, 0xF7 }));
    EXPECT_EQ(generatortest::decodedByMido(messages).at(0), "sysex data=[127, 127, 1, 1, 33, 0, 0, 0]");
}

TEST_F(TimecodeGeneratorTest, ThirtyDropFrameSkipsTwoFramesAtEachMinuteButTheTenth) {
    struct Case {
        int minutes;
        const char* before;
        const char* after;
    };
    const Case cases[] {
        { 0, "00:00:59:28", "00:01:00:02" },
        { 9, "00:09:59:28", "00:10:00:00" },
    };
    transport->setTimecodeKind(TTimeDomain::dropFrames30);
    for (const Case& c : cases) {
        locateTo(secondsOfLabel(0, c.minutes, 59, 28));
        const std::vector<Sent> located = sent();
        ASSERT_EQ(located.size(), 1u);
        EXPECT_EQ(located[0].bytes[5], 0x40) << "drop-frame rate bits, hour 0";
        EXPECT_EQ(located[0].bytes[8], 28);
        startRunning();
        run(0.5);
        const std::vector<std::string> labels = labelsFromQuarterFrames(sent());
        ASSERT_GE(labels.size(), 2u);
        EXPECT_EQ(labels[0], c.before);
        EXPECT_EQ(labels[1], c.after);
        transport->stop();
        run(0.04);
        sent();
    }
}

TEST_F(TimecodeGeneratorTest, QuarterFramesComeAQuarterFrameApartAndAtMostThreeTenthsAhead) {
    transport->setTimecodeKind(TTimeDomain::frames25);
    locateTo(2.0);
    sent();
    startRunning();
    std::vector<Sent> all;
    for (int step = 0; step < 50; ++step) {
        run(0.02);
        const double now = transport->getClockNow();
        for (const Sent& message : sent()) {
            EXPECT_LE(message.due, now + TMTCGenerator::lookAhead + 1e-9);
            all.push_back(message);
        }
    }
    ASSERT_GT(all.size(), 90u);
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_NEAR(all[i].due - all[i - 1].due, 0.01, 1e-9);
    EXPECT_NEAR(transport->toTransportTime(all[0].due), 2.0, 1e-9);
}

class TimecodeGeneratorPeerTest : public TimecodeGeneratorTest { };

TEST_F(TimecodeGeneratorPeerTest, TenMinutesOf2997DropFrameLabelsAreThoseOfLibltc) {
    transport->setTimecodeKind(TTimeDomain::dropFrames2997);
    locateTo(0.0);
    sent();
    startRunning();
    run(600.0);
    const std::vector<std::string> labels = labelsFromQuarterFrames(sent());
    // Two frames per label: ten minutes are 17982 frames.
    ASSERT_GE(labels.size(), 8990u);
    LTCFrame frame;
    ltc_frame_reset(&frame);
    frame.dfbit = 1;
    int wrong = 0;
    for (std::size_t n = 0; n < labels.size(); ++n) {
        SMPTETimecode expected;
        ltc_frame_to_time(&expected, &frame, 0);
        char label[16];
        std::snprintf(label, sizeof label, "%02d:%02d:%02d:%02d", int { expected.hours }, int { expected.mins },
                      int { expected.secs }, int { expected.frame });
        if (labels[n] != label && wrong++ == 0)
            ADD_FAILURE() << "label " << n << " is " << labels[n] << ", libltc says " << label;
        ltc_frame_increment(&frame, 30, LTC_TV_525_60, 0);
        ltc_frame_increment(&frame, 30, LTC_TV_525_60, 0);
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
