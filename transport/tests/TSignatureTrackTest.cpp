#include "transport/TSignatureTrack.h"
#include "collect/FDependencies.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "collect/tests/ArchiveBytes.h"
#include "transport/TBarPosition.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TTimeSignature.h"
#include "transport/tests/ChangeCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using transport::test::ChangeCounter;

using Signatures = std::vector<std::tuple<int, int, int>>;  // position, numerator, denominator

Signatures signaturesOf(const TSignatureTrack& track) {
    Signatures signatures;
    for (const TTimeSignature* s = track.getFirst(); s; s = s->getNextSignature())
        signatures.emplace_back(s->position, s->numerator, s->denominator);
    return signatures;
}

TBarPosition barOf(const TSignatureTrack& track, std::int32_t ticks) {
    TBarPosition position;
    track.ticksToBarBeat(ticks, position);
    return position;
}

// 4/4 from 0, with the given signatures inserted in order.
FSharedHolder<TSignatureTrack> trackWith(const Signatures& inserted) {
    FSharedHolder<TSignatureTrack> track(new TSignatureTrack(4, 4));
    for (const auto& [position, numerator, denominator] : inserted)
        EXPECT_EQ(track->insertSignature(position, numerator, denominator), position);
    track->changeDone();
    return track;
}

std::string describe(const TBarPosition& p) {
    return "bar " + std::to_string(p.bar) + " beat " + std::to_string(p.beat) + " tick " + std::to_string(p.tick) +
           " from " + std::to_string(p.barStart);
}

std::string describe(const Signatures& signatures) {
    std::string text;
    for (const auto& [position, numerator, denominator] : signatures)
        text += (text.empty() ? "" : " ") + std::to_string(position) + ":" + std::to_string(numerator) + "/" +
                std::to_string(denominator);
    return text;
}

TEST(TSignatureTrack, EdgeList) {
    auto bar = [](std::int32_t ticks) { return [ticks](TSignatureTrack& t) { return describe(barOf(t, ticks)); }; };
    struct Case {
        Signatures start;
        std::function<std::string(TSignatureTrack&)> run;
        const char* expected;
    };
    const Case cases[] = {
        { {}, bar(0), "bar 0 beat 0 tick 0 from 0" },
        { {}, bar(2400), "bar 1 beat 1 tick 0 from 1920" },
        { {}, bar(-1), "bar -1 beat 3 tick 479 from -1920" },
        { { { 3840, 3, 4 } }, bar(5280), "bar 3 beat 0 tick 0 from 5280" },
        { { { 3840, 3, 4 } },
          [](TSignatureTrack& t) {
              TBarPosition position;
              position.bar = 3;
              return std::to_string(t.barBeatToTicks(position));
          },
          "5280" },
        // 4/4 becomes 3/4: the 7/8 at bar 4 moves to 5760, still bar 4, and the one after it with it.
        { { { 7680, 7, 8 }, { 11040, 2, 4 } },
          [](TSignatureTrack& t) {
              const std::string answer = std::to_string(t.setSignature(0, 3, 4));
              return answer + " " + describe(signaturesOf(t)) + " " + describe(barOf(t, 5760));
          },
          "0 0:3/4 5760:7/8 9120:2/4 bar 4 beat 0 tick 0 from 5760" },
        { {}, [](TSignatureTrack& t) { return std::to_string(t.insertSignature(4000, 3, 4)); }, "3840" },
        { {}, [](TSignatureTrack& t) { return std::to_string(t.insertSignature(500, 3, 4)); }, "-1" },
        // Removing 3/4 at 3840: the signature at bar 3 moves to 5760, still bar 3.
        { { { 3840, 3, 4 }, { 5280, 6, 8 } },
          [](TSignatureTrack& t) {
              const std::string answer = std::to_string(t.removeAt(3840));
              return answer + " " + describe(signaturesOf(t)) + " " + describe(barOf(t, 5760));
          },
          "1 0:4/4 5760:6/8 bar 3 beat 0 tick 0 from 5760" },
        // Exactly half a bar snaps back.
        { {}, [](TSignatureTrack& t) { return std::to_string(t.snapToBar(960, 0, 0)); }, "0" },
    };
    for (const Case& c : cases) {
        auto track = trackWith(c.start);
        EXPECT_EQ(c.run(*track), c.expected);
    }
}

TEST(TSignatureTrack, TicksToBarsAndBack) {
    auto plain = trackWith({});
    auto threeFour = trackWith({ { 3840, 3, 4 } });
    auto sixEight = trackWith({ { 1920, 6, 8 }, { 3360, 5, 16 } });
    struct Case {
        const TSignatureTrack* track;
        std::int32_t ticks;
        int bar, beat, tick, barStart, next, numerator, denominator;
    };
    const Case cases[] = {
        { plain.get(), -1920, -1, 0, 0, -1920, 0, 4, 4 },
        { plain.get(), -1921, -2, 3, 479, -3840, 0, 4, 4 },
        { plain.get(), 2147483647, 1118481, 0, 126, 2147483520, TBarPosition::noNextSignature, 4, 4 },
        { threeFour.get(), 3839, 1, 3, 479, 1920, 3840, 4, 4 },
        { threeFour.get(), 5000, 2, 2, 200, 3840, TBarPosition::noNextSignature, 3, 4 },
        { sixEight.get(), 3359, 1, 5, 239, 1920, 3360, 6, 8 },
        { sixEight.get(), 3360 + 600, 3, 0, 0, 3960, TBarPosition::noNextSignature, 5, 16 },
    };
    for (const Case& c : cases) {
        const TBarPosition p = barOf(*c.track, c.ticks);
        EXPECT_EQ(std::make_tuple(p.bar, p.beat, p.tick, p.barStart, p.nextSignature, int { p.numerator },
                                  int { p.denominator }),
                  std::make_tuple(c.bar, c.beat, c.tick, c.barStart, c.next, c.numerator, c.denominator))
            << c.ticks;
        if (c.ticks == 2147483647) continue;  // the last tick reads as the one before it
        TBarPosition back;
        back.bar = c.bar;
        back.beat = c.beat;
        back.tick = c.tick;
        EXPECT_EQ(c.track->barBeatToTicks(back), c.ticks) << c.ticks;
        EXPECT_EQ(back.numerator, c.numerator);
        EXPECT_EQ(back.denominator, c.denominator);
    }
    std::int16_t numerator = 0, denominator = 0;
    threeFour->getSignatureAt(4000, numerator, denominator);
    EXPECT_EQ(std::make_pair(numerator, denominator), std::make_pair(std::int16_t { 3 }, std::int16_t { 4 }));
}

TEST(TSignatureTrack, EditsKeepLaterSignaturesOnTheirBars) {
    struct Case {
        const char* what;
        Signatures start;
        std::function<std::int32_t(TSignatureTrack&)> edit;
        std::int32_t answer;
        Signatures after;
    };
    const Case cases[] = {
        { "inserting where one stands is refused",
          { { 3840, 3, 4 } },
          [](TSignatureTrack& t) { return t.insertSignature(3840, 5, 4); },
          -1,
          { { 0, 4, 4 }, { 3840, 3, 4 } } },
        { "inserting before a later one moves it by whole bars",
          { { 7680, 3, 4 } },
          [](TSignatureTrack& t) { return t.insertSignature(3840, 2, 4); },
          3840,
          { { 0, 4, 4 }, { 3840, 2, 4 }, { 5760, 3, 4 } } },
        { "setting where none stands inserts",
          {},
          [](TSignatureTrack& t) { return t.setSignature(2000, 5, 8); },
          1920,
          { { 0, 4, 4 }, { 1920, 5, 8 } } },
        { "setting the same values changes nothing",
          { { 3840, 3, 4 } },
          [](TSignatureTrack& t) { return t.setSignature(3840, 3, 4); },
          3840,
          { { 0, 4, 4 }, { 3840, 3, 4 } } },
        { "removing at tick 0 is refused",
          {},
          [](TSignatureTrack& t) { return t.removeAt(0) ? 1 : 0; },
          0,
          { { 0, 4, 4 } } },
        { "removing where none stands is refused",
          { { 3840, 3, 4 } },
          [](TSignatureTrack& t) { return t.removeAt(3841) ? 1 : 0; },
          0,
          { { 0, 4, 4 }, { 3840, 3, 4 } } },
        { "modifying keeps the bars after it",
          { { 3840, 3, 4 }, { 3840 + 1440 * 2, 4, 4 } },
          [](TSignatureTrack& t) { return t.modifyAt(3840, 7, 8) ? 1 : 0; },
          1,
          { { 0, 4, 4 }, { 3840, 7, 8 }, { 3840 + 1680 * 2, 4, 4 } } },
        { "modifying where none stands is refused",
          {},
          [](TSignatureTrack& t) { return t.modifyAt(1920, 3, 4) ? 1 : 0; },
          0,
          { { 0, 4, 4 } } },
        { "a zero denominator is refused by insertion with 0",
          {},
          [](TSignatureTrack& t) { return t.insertSignature(3840, 3, 0); },
          0,
          { { 0, 4, 4 } } },
        { "a zero numerator is refused",
          {},
          [](TSignatureTrack& t) { return t.setSignature(0, 0, 4); },
          -1,
          { { 0, 4, 4 } } },
        { "a denominator whose beat has no tick is refused",
          {},
          [](TSignatureTrack& t) { return t.modifyAt(0, 4, 2048) ? 1 : 0; },
          0,
          { { 0, 4, 4 } } },
        { "a shift past the last position is refused",
          { { 2147480000 / 1920 * 1920, 4, 4 } },
          [](TSignatureTrack& t) { return t.setSignature(0, 32767, 1); },
          -1,
          { { 0, 4, 4 }, { 2147480000 / 1920 * 1920, 4, 4 } } },
    };
    for (const Case& c : cases) {
        auto track = trackWith(c.start);
        EXPECT_EQ(c.edit(*track), c.answer) << c.what;
        EXPECT_EQ(signaturesOf(*track), c.after) << c.what;
        EXPECT_EQ(track->isModified(), signaturesOf(*track) != signaturesOf(*trackWith(c.start))) << c.what;
    }
}

TEST(TSignatureTrack, Snapping) {
    auto track = trackWith({ { 3840, 3, 4 }, { 6720, 5, 8 } });
    struct Case {
        std::int32_t ticks;
        int mode;
        std::int32_t threshold;
        std::int32_t bar;
    };
    const Case bars[] = {
        { 961, 0, 0, 1920 },        { 1919, 1, 0, 0 },          { 100, 2, 50, 1920 }, { 100, 2, 100, 0 },
        { 3840, 0, 0, 3840 },  // on a signature
        { 3840 + 721, 0, 0, 5280 }, { 3840 + 720, 0, 0, 3840 }, { -5, 0, 0, 0 },      { 5000, 7, 0, 3840 },
    };
    for (const Case& c : bars) EXPECT_EQ(track->snapToBar(c.ticks, c.mode, c.threshold), c.bar) << c.ticks;

    struct SignatureCase {
        std::int32_t ticks;
        int mode;
        std::int32_t answer;
    };
    const SignatureCase signatures[] = {
        { 0, 1, 0 },       { 3840, 2, 3840 }, { 5280, 0, 6720 },  // a tie goes to the later one
        { 5279, 0, 3840 }, { 5000, 1, 3840 }, { 5000, 2, 6720 }, { 9000, 0, 6720 }, { 9000, 2, 6720 }, { 5000, 3, 0 },
    };
    for (const SignatureCase& c : signatures) EXPECT_EQ(track->snapToSignature(c.ticks, c.mode), c.answer) << c.ticks;
}

TEST(TSignatureAccessor, WalksFindsAndEdits) {
    auto track = trackWith({ { 3840, 3, 4 } });
    {
        TSignatureAccessor reader(track.get(), TSignatureAccessor::readMode);
        std::vector<int> positions;
        while (const TTimeSignature* s = reader.next()) positions.push_back(s->position);
        EXPECT_EQ(positions, (std::vector<int> { 0, 3840 }));
        EXPECT_TRUE(reader.isDone());
        EXPECT_EQ(reader.last()->position, 3840);
        EXPECT_EQ(reader.previous()->position, 3840);
        EXPECT_EQ(reader.current()->position, 0);
        EXPECT_EQ(reader.findAt(3840)->numerator, 3);
        EXPECT_EQ(reader.findAt(3841), nullptr);
    }
    TSignatureAccessor writer(track.get(), TSignatureAccessor::writeMode);
    EXPECT_FALSE(track->isModified());
    // 7700 falls on the 3/4 bar line at 6720.
    EXPECT_TRUE(writer.set(7700, 6, 8));
    EXPECT_FALSE(writer.set(6720, 0, 8));
    EXPECT_EQ(writer.insert(9000, 2, 4), 6720 + 1440);
    EXPECT_TRUE(writer.modify(6720, 7, 8));
    EXPECT_TRUE(writer.remove(3840));
    EXPECT_EQ(signaturesOf(*track), (Signatures { { 0, 4, 4 }, { 7680, 7, 8 }, { 9360, 2, 4 } }));
}

TEST(TSignatureAccessor, AWriterAnnouncesItsChangesOnceWhenItEnds) {
    TSignatureTrack track;
    ChangeCounter counter;
    FDependencies* dependencies = FDependencies::getGlobal();
    dependencies->addDependent(&track, &counter);
    auto delivered = [&] {
        dependencies->flushDeferred(&track);
        return std::exchange(counter.count, 0);
    };
    {
        TSignatureAccessor writer(&track, TSignatureAccessor::writeMode);
        writer.insert(3840, 3, 4);
        writer.insert(7680, 6, 8);
        EXPECT_EQ(delivered(), 0);
    }
    EXPECT_EQ(delivered(), 1);
    {
        TSignatureAccessor writer(&track, TSignatureAccessor::writeMode);
        EXPECT_EQ(writer.insert(3840, 5, 4), -1);
    }
    EXPECT_EQ(delivered(), 0);
    dependencies->removeDependent(&track, &counter);
}

TEST(TSignatureTrackConcurrency, OtherThreadsSeeTheSignaturesAsTheLastWriteLeftThem) {
    TSignatureTrack track;
    auto barElsewhere = [&] {
        int bar = 0;
        std::thread reader([&] { bar = barOf(track, 5760).bar; });
        reader.join();
        return bar;
    };
    {
        TSignatureAccessor writer(&track, TSignatureAccessor::writeMode);
        writer.set(0, 3, 4);
        EXPECT_EQ(barOf(track, 5760).bar, 4);
        EXPECT_EQ(barElsewhere(), 3);
    }
    EXPECT_EQ(barElsewhere(), 4);
}

std::string written(const TSignatureTrack& track) {
    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive writer(&stream, true);
        EXPECT_TRUE(writer.writeObject(&track, false));
    }
    return std::string(stream.getData(), stream.getLength());
}

FSharedHolder<TSignatureTrack> readTrack(const std::string& bytes) {
    FMemoryStream stream;
    stream.swap = 1;
    stream.writeBytes(bytes.data(), static_cast<int>(bytes.size()));
    stream.rewind();
    FStreamArchive reader(&stream, false);
    return FSharedHolder<TSignatureTrack>(static_cast<TSignatureTrack*>(reader.readObject("TSignatureTrack", false)));
}

TEST(TSignatureTrackArchive, RoundTripAndStoredForm) {
    auto track = trackWith({ { 3840, 3, 4 }, { 6720, 7, 8 } });
    const std::string bytes = written(*track);
    ArchiveBytes contents;
    contents.i32(3).i32(0).i16(4).i16(4).i32(3840).i16(3).i16(4).i32(6720).i16(7).i16(8);
    EXPECT_EQ(bytes.substr(bytes.size() - contents.data.size()), contents.data);
    auto back = readTrack(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(signaturesOf(*back), signaturesOf(*track));
    EXPECT_EQ(barOf(*back, 6720).bar, 4);

    FSharedHolder<TSignatureTrack> copy(static_cast<TSignatureTrack*>(track->clone()));
    copy->removeAt(6720);
    EXPECT_EQ(track->getCount(), 3);
    EXPECT_EQ(copy->getCount(), 2);
}

TEST(TSignatureTrackArchive, DamagedTracksFailTheRead) {
    const struct {
        const char* what;
        ArchiveBytes contents;
    } cases[] = {
        { "no signature", ArchiveBytes().i32(0) },
        { "count beyond the bytes", ArchiveBytes().i32(1000).i32(0).i16(4).i16(4) },
        { "numerator 0", ArchiveBytes().i32(1).i32(0).i16(0).i16(4) },
        { "denominator 0", ArchiveBytes().i32(1).i32(0).i16(4).i16(0) },
        { "negative denominator", ArchiveBytes().i32(1).i32(0).i16(4).i16(-4) },
        { "denominator 4096", ArchiveBytes().i32(2).i32(0).i16(4).i16(4).i32(3840).i16(3).i16(4096) },
    };
    for (const auto& c : cases) {
        ArchiveBytes bytes;
        bytes.entry(-1, "TSignatureTrack", 0).i32(c.contents.size()).add(c.contents);
        EXPECT_FALSE(readTrack(bytes.data)) << c.what;
    }
}

TEST(TSignatureTrack, PrintsEachSignatureWithItsBar) {
    auto track = trackWith({ { 3840, 3, 4 } });
    std::ostringstream out;
    track->printOn(out);
    EXPECT_EQ(out.str(), "4/4 at 0 bar 0 beat 0 tick 0\n3/4 at 3840 bar 2 beat 0 tick 0\n");
}

}  // namespace
