// Drop-frame timecode labels against libltc, which counts frames the way
// timecode generators and readers do.

#include "transport/TTime.h"

#include <gtest/gtest.h>

#include <ltc.h>

namespace {

TEST(DropFrameTimecodePeer, EveryFrameOf24HoursHasTheLabelLibltcGivesIt) {
    constexpr int framesPer24Hours = 24 * 107892;
    LTCFrame frame;
    ltc_frame_reset(&frame);
    frame.dfbit = 1;
    int wrongLabels = 0;
    int wrongFrames = 0;
    for (int n = 0; n < framesPer24Hours; ++n) {
        SMPTETimecode label;
        ltc_frame_to_time(&label, &frame, 0);
        const TTimeComponents expected { label.hours, label.mins, label.secs, label.frame, 0 };
        const TTime time(TTimeDomain::dropFrames2997, 0.0, n);
        TTimeComponents split;
        time.splitComponents(split);
        if (split != expected && wrongLabels++ == 0)
            ADD_FAILURE() << "frame " << n << " is " << split[0] << ":" << split[1] << ":" << split[2] << ";"
                          << split[3] << ", libltc says " << int { label.hours } << ":" << int { label.mins } << ":"
                          << int { label.secs } << ";" << int { label.frame };
        if (time.joinComponents(expected) != n && wrongFrames++ == 0)
            ADD_FAILURE() << "label of frame " << n << " joins to " << time.joinComponents(expected);
        ltc_frame_increment(&frame, 30, LTC_TV_525_60, 0);
    }
    EXPECT_EQ(wrongLabels, 0);
    EXPECT_EQ(wrongFrames, 0);

    // Both wrap to 00:00:00;00 after 24 hours.
    SMPTETimecode wrapped;
    ltc_frame_to_time(&wrapped, &frame, 0);
    TTimeComponents split;
    TTime(TTimeDomain::dropFrames2997, 0.0, framesPer24Hours).splitComponents(split);
    EXPECT_EQ(split, (TTimeComponents { wrapped.hours, wrapped.mins, wrapped.secs, wrapped.frame, 0 }));
}

}  // namespace
