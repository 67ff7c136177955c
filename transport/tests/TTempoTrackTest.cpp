#include "transport/TTempoTrack.h"
#include "collect/FDependencies.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "collect/tests/ArchiveBytes.h"
#include "transport/TTempoTrackAccessor.h"
#include "transport/TTime.h"
#include "transport/tests/ChangeCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using transport::test::ChangeCounter;

using Entry = std::tuple<float, double, double, int>;

// Every entry: tempo, time, position and kind.
std::vector<Entry> entriesOf(const TTempoTrack& track) {
    std::vector<Entry> entries;
    for (TTempoEntryCursor cursor = track.createCursor(); const TTempoEntry* entry = cursor.next();)
        entries.emplace_back(entry->tempo, entry->time, entry->ppq, entry->interp);
    return entries;
}

FSharedHolder<TTempoTrack> tempoTrackWith(std::initializer_list<std::tuple<float, double, int>> entries) {
    FSharedHolder<TTempoTrack> track(new TTempoTrack(std::get<0>(*entries.begin())));
    for (const auto& [bpm, ticks, kind] : entries) EXPECT_TRUE(track->insertTempo(bpm, ticks, kind));
    track->changeDone();
    return track;
}

constexpr int step = TTempoEntry::kStep;
constexpr int linear = TTempoEntry::kLinear;

// Seconds from tick 0 to the position, integrated numerically over the tempo
// the map answers (8 ticks per second per beat per minute): three-point
// Gauss-Legendre on short pieces between the entries, which never evaluates
// the tempo on an entry, where a step changes it.
double integratedSeconds(const TTempoTrack& track, double ticks) {
    std::vector<double> bounds { 0.0 };
    for (const Entry& entry : entriesOf(track))
        if (std::get<2>(entry) > 0.0 && std::get<2>(entry) < ticks) bounds.push_back(std::get<2>(entry));
    bounds.push_back(ticks);
    const double nodes[] = { -std::sqrt(0.6), 0.0, std::sqrt(0.6) };
    const double weights[] = { 5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0 };
    constexpr int pieces = 64;
    double seconds = 0.0;
    for (std::size_t b = 1; b < bounds.size(); ++b) {
        const double width = (bounds[b] - bounds[b - 1]) / pieces;
        for (int piece = 0; piece < pieces; ++piece) {
            const double middle = bounds[b - 1] + (piece + 0.5) * width;
            for (int n = 0; n < 3; ++n)
                seconds += weights[n] * width / 2.0 / (8.0 * track.getTempoAt(middle + nodes[n] * width / 2.0));
        }
    }
    return seconds;
}

TEST(TTempoTrack, ANewTrackAt120Bpm) {
    TTempoTrack track;
    EXPECT_EQ(track.secondsToTicks(1.0), 960.0);
    EXPECT_EQ(track.ticksToSeconds(480.0), 0.5);
    EXPECT_EQ(track.getTempoAt(12345.0), 120.0);
    EXPECT_EQ(track.getEntryCount(), 1);
    EXPECT_FALSE(track.hasChanges());
    EXPECT_EQ(entriesOf(track), (std::vector<Entry> { { 0.5f, 0.0, 0.0, step } }));
}

TEST(TTempoTrack, FixedModeIgnoresTheEntries) {
    auto track = tempoTrackWith({ { 120.0f, 0.0, step }, { 90.0f, 960.0, step }, { 200.0f, 1920.0, linear } });
    EXPECT_TRUE(track->setFixedTempo(60.0f));
    track->setFixedMode(true);
    EXPECT_EQ(track->secondsToTicks(1.0), 480.0);
    EXPECT_EQ(track->ticksToSeconds(1920.0), 4.0);
    EXPECT_EQ(track->getTempoAt(1500.0), 60.0);
    EXPECT_EQ(track->getTempoAtTime(TTime(TTimeDomain::seconds, 0.0, 1.0)), 60.0);
    track->setFixedMode(false);
    // 1 s is tick 960 at 120 BPM, where the ramp to 200 BPM starts at 90.
    EXPECT_NEAR(track->getTempoAtTime(TTime(TTimeDomain::seconds, 0.0, 1.0)), 90.0, 1e-4);
}

TEST(TTempoTrack, StepsHoldThePreviousTempoAndExtrapolateAtTheEnds) {
    auto track = tempoTrackWith({ { 120.0f, 0.0, step }, { 60.0f, 960.0, step } });
    struct Case {
        double ticks;
        double seconds;
    };
    const Case cases[] = {
        { -480.0, -0.5 },  // before tick 0: the tempo of the entry at tick 0
        { 480.0, 0.5 },   { 960.0, 1.0 },
        { 1440.0, 2.0 },  { 96000.0, 1.0 + 95040.0 / 480.0 },  // after the last entry its tempo holds
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(track->ticksToSeconds(c.ticks), c.seconds) << c.ticks;
        EXPECT_DOUBLE_EQ(track->secondsToTicks(c.seconds), c.ticks) << c.seconds;
    }
    EXPECT_EQ(track->getTempoAt(-100.0), 120.0);
    EXPECT_EQ(track->getTempoAt(959.0), 120.0);
    EXPECT_EQ(track->getTempoAt(960.0), 60.0);
}

TEST(TTempoTrack, ALinearRampMatchesItsIntegralAndRoundTrips) {
    auto track = tempoTrackWith({ { 60.0f, 0.0, step }, { 120.0f, 1920.0, linear }, { 90.0f, 3840.0, linear } });
    // 60 to 120 BPM over four quarter notes: 4 ln 2 seconds.
    EXPECT_NEAR(track->ticksToSeconds(1920.0), 4.0 * std::log(2.0), 1e-12);
    EXPECT_EQ(std::get<1>(entriesOf(*track)[1]), track->ticksToSeconds(1920.0));
    for (double ticks : { 1.0, 333.3, 960.0, 1919.0, 1920.0, 2500.0, 3840.0, 5000.0 }) {
        EXPECT_NEAR(track->ticksToSeconds(ticks), integratedSeconds(*track, ticks), 1e-9) << ticks;
        EXPECT_NEAR(track->secondsToTicks(track->ticksToSeconds(ticks)), ticks, 1e-9) << ticks;
    }
    EXPECT_DOUBLE_EQ(track->getTempoAt(960.0), 90.0);
    EXPECT_NEAR(track->getTempoAt(2880.0), 105.0, 1e-5);
}

TEST(TTempoTrack, ARampBetweenEqualTempiIsConstant) {
    auto ramp = tempoTrackWith({ { 100.0f, 0.0, step }, { 100.0f, 960.0, linear } });
    auto steps = tempoTrackWith({ { 100.0f, 0.0, step } });
    for (double ticks : { 300.0, 960.0, 1500.0 }) {
        EXPECT_DOUBLE_EQ(ramp->ticksToSeconds(ticks), steps->ticksToSeconds(ticks));
        EXPECT_DOUBLE_EQ(ramp->secondsToTicks(steps->ticksToSeconds(ticks)), ticks);
    }
}

TEST(TTempoTrack, InsertingAtAnOccupiedPositionReplacesAndLaterTimesFollow) {
    auto track = tempoTrackWith({ { 120.0f, 0.0, step }, { 60.0f, 960.0, step }, { 90.0f, 1920.0, step } });
    EXPECT_DOUBLE_EQ(std::get<1>(entriesOf(*track)[2]), 3.0);
    EXPECT_TRUE(track->insertTempo(30.0f, 960.0, step));
    const auto entries = entriesOf(*track);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(std::get<0>(entries[1]), 2.0f);
    EXPECT_DOUBLE_EQ(std::get<1>(entries[2]), 1.0 + 2 * 2.0);
    EXPECT_NEAR(track->ticksToSeconds(2400.0), 5.0 + 60.0 / 90.0, 1e-7);
    EXPECT_EQ(track->getChangeFlags(), TTempoTrack::entriesChanged);
}

TEST(TTempoTrack, EditsKeepEveryCachedTime) {
    auto track = tempoTrackWith({ { 120.0f, 0.0, step },
                                  { 60.0f, 960.0, step },
                                  { 90.0f, 1920.0, linear },
                                  { 150.0f, 2880.0, step },
                                  { 70.0f, 3840.0, linear } });
    const std::vector<std::function<bool(TTempoTrack&)>> edits {
        [](TTempoTrack& t) { return t.setTempoAt(1000.0, 45.0f); },
        [](TTempoTrack& t) { return t.setKindAt(2880.0, linear); },
        [](TTempoTrack& t) { return t.moveEvent(1920.0, 2000.0); },
        [](TTempoTrack& t) { return t.removeAt(960.0); },
        [](TTempoTrack& t) { return t.insertTempo(200.0f, 100.0, linear); },
        [](TTempoTrack& t) { return t.moveEvent(3840.0, 5000.0); },
    };
    for (const auto& edit : edits) {
        ASSERT_TRUE(edit(*track));
        // Each cached time is the map's own duration from tick 0.
        for (const Entry& entry : entriesOf(*track))
            EXPECT_NEAR(std::get<1>(entry), integratedSeconds(*track, std::get<2>(entry)), 1e-9) << std::get<2>(entry);
    }
}

TEST(TTempoTrack, RefusedEditsLeaveTheTrackUnchanged) {
    auto track = tempoTrackWith({ { 120.0f, 0.0, step }, { 60.0f, 960.0, step }, { 90.0f, 1920.0, linear } });
    const auto before = entriesOf(*track);
    TTempoEntryCursor outside = track->createCursor();
    outside.setIndex(3);
    const double decreasing[] = { 960.0, 1920.0 };
    const double earlier[] = { 2.0, 1.0 };
    const struct {
        const char* what;
        std::function<bool()> edit;
    } refusals[] = {
        { "remove at tick 0", [&] { return track->removeAt(0.0); } },
        { "remove where none stands", [&] { return track->removeAt(961.0); } },
        { "kind at tick 0", [&] { return track->setKindAt(0.0, linear); } },
        { "kind of the entry in force at 100", [&] { return track->setKindAt(100.0, linear); } },
        { "unknown kind", [&] { return track->setKindAt(960.0, 5); } },
        { "move onto the next", [&] { return track->moveEvent(960.0, 1920.0); } },
        { "move past the next", [&] { return track->moveEvent(960.0, 2500.0); } },
        { "move onto the previous", [&] { return track->moveEvent(960.0, 0.0); } },
        { "move the first", [&] { return track->moveEvent(0.0, 10.0); } },
        { "move at a cursor outside", [&] { return track->moveEventAtCursor(3000.0, outside); } },
        { "tempo at a cursor outside", [&] { return track->setTempoAtCursor(100.0f, outside); } },
        { "tempo 0", [&] { return track->insertTempo(0.0f, 480.0, step); } },
        { "negative tempo", [&] { return track->setTempoAt(960.0, -60.0f); } },
        { "tempo not a number", [&] { return track->insertTempo(NAN, 480.0, step); } },
        { "negative position", [&] { return track->insertTempo(100.0f, -1.0, step); } },
        { "unknown insert kind", [&] { return track->insertTempo(100.0f, 480.0, 2); } },
        { "shift onto an unmoved entry", [&] { return track->shiftFrom(960.0, -960.0, false); } },
        { "shift with nothing after", [&] { return track->shiftFrom(5000.0, 10.0, false); } },
        { "fit to no positions", [&] { return track->fitToTimes(decreasing, earlier, 0); } },
        { "fit to falling targets", [&] { return track->fitToTimes(decreasing, earlier, 2); } },
        { "fixed tempo 0", [&] { return track->setFixedTempo(0.0f); } },
        { "ramp to tempo 0", [&] { return track->fillCurveRamp(4, 1, false, 1.0, 0.0, 60.0f, 480.0, 0.0f, step); } },
    };
    for (const auto& refusal : refusals) {
        EXPECT_FALSE(refusal.edit()) << refusal.what;
        EXPECT_EQ(entriesOf(*track), before) << refusal.what;
        EXPECT_FALSE(track->hasChanges()) << refusal.what;
    }
}

TEST(TTempoTrack, RangeOperations) {
    auto track = tempoTrackWith({ { 120.0f, 0.0, step }, { 60.0f, 960.0, step }, { 90.0f, 1920.0, step } });
    EXPECT_TRUE(track->shiftFrom(960.0, 480.0, false));
    EXPECT_EQ(std::get<2>(entriesOf(*track)[1]), 960.0);
    EXPECT_EQ(std::get<2>(entriesOf(*track)[2]), 2400.0);
    EXPECT_DOUBLE_EQ(std::get<1>(entriesOf(*track)[2]), 1.0 + 1440.0 / 480.0);
    EXPECT_TRUE(track->shiftFrom(960.0, 480.0, true));
    EXPECT_EQ(std::get<2>(entriesOf(*track)[1]), 1440.0);
    // The entry at tick 0 never moves.
    EXPECT_TRUE(track->shiftFrom(0.0, 100.0, true));
    EXPECT_EQ(std::get<2>(entriesOf(*track)[0]), 0.0);
    EXPECT_EQ(std::get<2>(entriesOf(*track)[1]), 1540.0);

    EXPECT_FALSE(track->removeRange(100.0, 200.0));
    EXPECT_TRUE(track->removeRange(3000.0, 1000.0));
    EXPECT_EQ(track->getEntryCount(), 1);
    EXPECT_TRUE(track->insertStepTempo(60.0f, 960.0));
    EXPECT_TRUE(track->removeRange(960.0, 960.0));
    EXPECT_TRUE(track->insertStepTempo(60.0f, 960.0));
    EXPECT_TRUE(track->removeRange(0.0, 1e9));
    EXPECT_EQ(entriesOf(*track), (std::vector<Entry> { { 0.5f, 0.0, 0.0, step } }));

    track->insertStepTempo(60.0f, 0.0);
    track->insertStepTempo(90.0f, 960.0);
    track->reset();
    EXPECT_EQ(entriesOf(*track), (std::vector<Entry> { { 0.5f, 0.0, 0.0, step } }));
}

TEST(TTempoTrack, FitToTimesLandsEachPositionOnItsTarget) {
    auto track = tempoTrackWith({ { 120.0f, 0.0, step }, { 60.0f, 1920.0, linear }, { 100.0f, 5760.0, step } });
    const double ticks[] = { 960.0, 1920.0, 3840.0, 7000.0 };
    const double seconds[] = { 1.0, 2.0, 3.5, 6.0 };
    EXPECT_TRUE(track->fitToTimes(ticks, seconds, 4));
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(track->ticksToSeconds(ticks[k]), seconds[k], 1e-6) << ticks[k];
    // Inside each fitted span the tempo keeps its shape: the ramp stays a
    // straight line over the tick position.
    const double a = track->getTempoAt(100.0), b = track->getTempoAt(500.0), c = track->getTempoAt(900.0);
    EXPECT_NEAR(b - a, c - b, 1e-6);
    EXPECT_GT(a, c);
}

TEST(TTempoTrack, RampFills) {
    TTempoTrack rising;
    EXPECT_TRUE(rising.fillFibonacciRamp(8, 2, true, 0.0, 60.0f, 1920.0, 120.0f, step));
    auto entries = entriesOf(rising);
    ASSERT_EQ(entries.size(), 5u);
    const double positions[] = { 0.0, 480.0, 960.0, 1440.0, 1920.0 };
    // Fibonacci 1, 2, 3, 5, 8, 13, 21, 34, 55 normalised to 0..1.
    const double risingBpm[] = { 60.0, 60.0 + 60.0 * 2 / 54, 60.0 + 60.0 * 7 / 54, 60.0 + 60.0 * 20 / 54, 120.0 };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(std::get<2>(entries[i]), positions[i]);
        EXPECT_NEAR(TTempoEntry::bpmOfTempo(std::get<0>(entries[i])), risingBpm[i], 1e-4) << i;
    }
    TTempoTrack falling;
    EXPECT_TRUE(falling.fillFibonacciRamp(8, 2, false, 0.0, 60.0f, 1920.0, 120.0f, step));
    EXPECT_NEAR(TTempoEntry::bpmOfTempo(std::get<0>(entriesOf(falling)[1])), 120.0 - 60.0 * 20 / 54, 1e-4);

    const double e = std::exp(1.0);
    const struct {
        bool logarithmic;
        double curvature;
        double middle;  // the curve's value halfway
    } curves[] = {
        { false, 1.0, 1.0 / (1.0 + e) },
        { true, 1.0, 0.5 + 0.5 * std::log(std::cosh(1.0)) },
        { false, 0.0, 0.5 },
        { true, 0.0, 0.5 },
    };
    for (const auto& curve : curves) {
        TTempoTrack track;
        EXPECT_TRUE(track.fillCurveRamp(4, 1, curve.logarithmic, curve.curvature, 0.0, 60.0f, 1920.0, 120.0f, linear));
        EXPECT_EQ(track.getEntryCount(), 5);
        EXPECT_NEAR(track.getTempoAt(960.0), 60.0 + 60.0 * curve.middle, 1e-4);
        EXPECT_NEAR(track.getTempoAt(1920.0), 120.0, 1e-4);
    }
}

TEST(TTempoTrackAccessor, CursorWalksAndEditsThroughTheAccessor) {
    auto track = tempoTrackWith({ { 120.0f, 0.0, step }, { 60.0f, 960.0, step }, { 90.0f, 1920.0, step } });
    {
        TTempoTrackAccessor reader(track.get(), TTempoTrackAccessor::readMode);
        std::vector<double> positions;
        while (const TTempoEntry* entry = reader.next()) positions.push_back(entry->ppq);
        EXPECT_EQ(positions, (std::vector<double> { 0.0, 960.0, 1920.0 }));
        EXPECT_TRUE(reader.isDone());
        reader.last();
        EXPECT_EQ(reader.previous()->ppq, 1920.0);
        EXPECT_EQ(reader.current()->ppq, 960.0);
        EXPECT_EQ(reader.findAt(1500.0)->ppq, 960.0);
        EXPECT_EQ(reader.findAt(-5.0)->ppq, 0.0);
    }
    TTempoTrackAccessor writer(track.get(), TTempoTrackAccessor::writeMode);
    writer.first();
    writer.next();
    EXPECT_TRUE(track->setTempoAtCursor(30.0f, writer.getCursor()));
    EXPECT_TRUE(track->moveEventAtCursor(1000.0, writer.getCursor()));
    EXPECT_EQ(writer.current()->tempo, 2.0f);
    EXPECT_EQ(writer.current()->ppq, 1000.0);
    EXPECT_TRUE(writer.insert(480.0, 240.0f, linear));
    EXPECT_TRUE(writer.setKind(1920.0, linear));
    EXPECT_TRUE(writer.setTempo(1920.0, 45.0f));
    EXPECT_TRUE(writer.move(1920.0, 2000.0));
    EXPECT_TRUE(writer.remove(480.0));
    EXPECT_EQ(track->getChangeFlags(), TTempoTrack::entryChanged | TTempoTrack::entriesChanged);
}

TEST(TTempoTrackAccessor, AWriterAnnouncesItsChangesOnceWhenItEnds) {
    TTempoTrack track;
    ChangeCounter counter;
    FDependencies* dependencies = FDependencies::getGlobal();
    dependencies->addDependent(&track, &counter);
    auto delivered = [&] {
        dependencies->flushDeferred(&track);
        return std::exchange(counter.count, 0);
    };
    {
        TTempoTrackAccessor writer(&track, TTempoTrackAccessor::writeMode);
        writer.insert(960.0, 60.0f, step);
        writer.insert(1920.0, 90.0f, step);
        EXPECT_EQ(delivered(), 0);
    }
    EXPECT_EQ(delivered(), 1);
    { TTempoTrackAccessor writer(&track, TTempoTrackAccessor::writeMode); }
    EXPECT_EQ(delivered(), 0);
    {
        // An inner writer without changes does not swallow the outer writer's.
        TTempoTrackAccessor outer(&track, TTempoTrackAccessor::writeMode);
        outer.remove(1920.0);
        { TTempoTrackAccessor inner(&track, TTempoTrackAccessor::writeMode); }
        EXPECT_EQ(delivered(), 0);
    }
    EXPECT_EQ(delivered(), 1);
    track.setFixedTempo(100.0f);
    EXPECT_EQ(delivered(), 1);
    dependencies->removeDependent(&track, &counter);
}

TEST(TTempoTrackConcurrency, OtherThreadsSeeTheMapAsTheLastWriteLeftIt) {
    TTempoTrack track;
    auto elsewhere = [&] {
        double seconds = 0.0;
        std::thread reader([&] { seconds = track.ticksToSeconds(480.0); });
        reader.join();
        return seconds;
    };
    {
        TTempoTrackAccessor writer(&track, TTempoTrackAccessor::writeMode);
        writer.insert(0.0, 60.0f, step);
        EXPECT_EQ(track.ticksToSeconds(480.0), 1.0);
        EXPECT_EQ(elsewhere(), 0.5);
    }
    EXPECT_EQ(elsewhere(), 1.0);
    // An edit outside any accessor is seen at once.
    track.insertStepTempo(240.0f, 0.0);
    EXPECT_EQ(elsewhere(), 0.25);
}

TEST(TTempoTrackConcurrency, ConversionsDuringRewritesSeeWholeMaps) {
    constexpr int entries = 500;
    TTempoTrack track;
    for (int i = 1; i < entries; ++i) track.insertStepTempo(120.0f, i * 480.0);
    const double end = entries * 480.0;
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            while (!done.load()) {
                const double seconds = track.ticksToSeconds(end);
                if (seconds != entries * 0.5 && seconds != entries * 1.0) ++torn;
            }
        });
    for (int round = 0; round < 40; ++round) {
        TTempoTrackAccessor writer(&track, TTempoTrackAccessor::writeMode);
        // Grows and shrinks the array, then leaves a whole map at one tempo.
        for (int i = 0; i < entries; ++i) writer.insert(i * 480.0 + 240.0, 33.0f, step);
        for (int i = 0; i < entries; ++i) writer.remove(i * 480.0 + 240.0);
        for (int i = 0; i < entries; ++i) writer.setTempo(i * 480.0, round % 2 ? 120.0f : 60.0f);
    }
    done = true;
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(torn.load(), 0);
}

// The object archive's form of a track: class entry, contents length, contents.
std::string storedTrack(int classVersion, const ArchiveBytes& contents) {
    ArchiveBytes bytes;
    bytes.entry(-1, "TTempoTrack", classVersion).i32(contents.size()).add(contents);
    return bytes.data;
}

ArchiveBytes& f32(ArchiveBytes& bytes, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bytes.i32(bits);
}

ArchiveBytes& f64(ArchiveBytes& bytes, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    return bytes.i32(bits >> 32).i32(bits & 0xFFFFFFFFu);
}

ArchiveBytes& entry(ArchiveBytes& bytes, float tempo, double time, double ppq, int interp) {
    f32(bytes, tempo);
    f64(bytes, time);
    f64(bytes, ppq);
    return bytes.i16(interp);
}

FSharedHolder<TTempoTrack> readTempoTrack(const std::string& bytes) {
    FMemoryStream stream;
    stream.swap = 1;
    stream.writeBytes(bytes.data(), static_cast<int>(bytes.size()));
    stream.rewind();
    FStreamArchive reader(&stream, false);
    return FSharedHolder<TTempoTrack>(static_cast<TTempoTrack*>(reader.readObject("TTempoTrack", false)));
}

TEST(TTempoTrackArchive, RoundTripKeepsEntriesAndFixedTempo) {
    auto track = tempoTrackWith({ { 120.0f, 0.0, step }, { 60.0f, 960.0, linear }, { 90.0f, 1920.0, step } });
    track->setFixedTempo(77.0f);
    track->setFixedMode(true);
    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(track.get(), false));
    }
    auto back = readTempoTrack(std::string(stream.getData(), stream.getLength()));
    ASSERT_TRUE(back);
    EXPECT_EQ(entriesOf(*back), entriesOf(*track));
    EXPECT_EQ(back->getFixedTempo(), 77.0f);
    EXPECT_TRUE(back->isFixedMode());

    FSharedHolder<TTempoTrack> copy(static_cast<TTempoTrack*>(track->clone()));
    EXPECT_EQ(entriesOf(*copy), entriesOf(*track));
    EXPECT_TRUE(copy->isFixedMode());
}

TEST(TTempoTrackArchive, VersionZeroKeepsFixedTempo120AndFixedModeOff) {
    ArchiveBytes contents;
    contents.i32(2);
    entry(contents, 0.5f, 0.0, 0.0, step);
    entry(contents, 1.0f, 0.5, 960.0, step);
    auto track = readTempoTrack(storedTrack(0, contents));
    ASSERT_TRUE(track);
    EXPECT_EQ(track->getFixedTempo(), 120.0f);
    EXPECT_FALSE(track->isFixedMode());
    EXPECT_EQ(track->ticksToSeconds(1440.0), 1.5);
}

TEST(TTempoTrackArchive, DamagedTracksFailTheRead) {
    const struct {
        const char* what;
        int version;
        std::function<void(ArchiveBytes&)> contents;
    } cases[] = {
        { "count beyond the bytes", 1, [](ArchiveBytes& b) { entry(b.i32(100000), 0.5f, 0.0, 0.0, step); } },
        { "negative count", 1, [](ArchiveBytes& b) { b.i32(-1); } },
        { "tempo 0", 0, [](ArchiveBytes& b) { entry(b.i32(1), 0.0f, 0.0, 0.0, step); } },
        { "negative tempo", 0, [](ArchiveBytes& b) { entry(b.i32(1), -0.5f, 0.0, 0.0, step); } },
        { "tempo not a number", 0, [](ArchiveBytes& b) { entry(b.i32(1), NAN, 0.0, 0.0, step); } },
        { "infinite tempo", 0, [](ArchiveBytes& b) { entry(b.i32(1), INFINITY, 0.0, 0.0, step); } },
        { "fixed tempo 0", 1, [](ArchiveBytes& b) { f32(entry(b.i32(1), 0.5f, 0.0, 0.0, step), 0.0f).i16(0); } },
        { "fixed fields missing", 1, [](ArchiveBytes& b) { entry(b.i32(1), 0.5f, 0.0, 0.0, step); } },
    };
    for (const auto& c : cases) {
        ArchiveBytes contents;
        c.contents(contents);
        EXPECT_FALSE(readTempoTrack(storedTrack(c.version, contents))) << c.what;
    }
}

}  // namespace
