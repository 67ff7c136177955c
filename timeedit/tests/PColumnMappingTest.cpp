// A repaint's mapping of seconds to columns answers, to the column, what its view answers, on
// scales in seconds and in ticks, with the range started away from 0, and the seconds at its columns.
#include "timeedit/PColumnMapping.h"
#include "collect/FSharedHolder.h"
#include "timeedit/tests/TestTimes.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

TEST(PColumnMapping, AnswersTheColumnsItsViewAnswers) {
    TGTransport transport;
    FSharedHolder<TTempoTrack> tempo(new TTempoTrack(120.0f));
    ASSERT_TRUE(tempo->insertStepTempo(90.0f, 4.0 * TTimeDomain::ticksPerQuarter));
    FSharedHolder<TSignatureTrack> signatures(new TSignatureTrack(4, 4));
    const struct {
        bool musical;
        double zoom;
        double rangeStart;
    } scales[] {
        { false, 0.1, 0.0 }, { false, 0.37, 10.0 }, { false, 0.0045, -2.5 }, { true, 7.5, 0.0 }, { true, 0.3, 3.25 }
    };
    // Steps of a twentieth of a second fall on the halves between columns at 0.1 s a column,
    // where the rounding tells a quotient from a product with the reciprocal.
    std::vector<double> times;
    for (int step = -40; step <= 400; ++step) times.push_back(step * 0.05);
    for (const double t : { 1.9999, 2.005, 17.77, 1e12, -1e12, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() })
        times.push_back(t);
    for (const auto& s : scales) {
        FSharedHolder<PTimeScale> scale(new PTimeScale);
        if (s.musical) scale->setBarsBeatsLinear(tempo.get(), signatures.get());
        scale->setZoom(s.zoom);
        scale->setRangeStart(seconds(s.rangeStart));
        FSharedHolder<PTimeView> view(new PTimeView(URect(0, 0, 200, 100), nullptr));
        view->setTimeScale(scale.get());
        const PColumnMapping columns(view.get());
        for (const double t : times)
            EXPECT_EQ(columns.columnOfSeconds(t), view->columnOfSeconds(t))
                << (s.musical ? "ticks" : "seconds") << " at " << s.zoom << " from " << s.rangeStart << ": " << t;
        for (const std::int32_t column : { -300, -1, 0, 1, 7, 199, 200, 123457 })
            EXPECT_EQ(columns.secondsAtColumn(column), view->secondsAtColumn(column))
                << (s.musical ? "ticks" : "seconds") << " at " << s.zoom << " from " << s.rangeStart << ": column "
                << column;
    }
    EXPECT_EQ(PColumnMapping(nullptr).columnOfSeconds(3.0), 0) << "without a view";
    EXPECT_EQ(PColumnMapping(nullptr).secondsAtColumn(3), 0.0) << "without a view";
}
