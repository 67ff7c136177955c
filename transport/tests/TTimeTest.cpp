#include "transport/TTime.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "collect/tests/ArchiveBytes.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Kind = TTimeDomain::Kind;

struct Tracks {
    FSharedHolder<TTempoTrack> tempo { new TTempoTrack(120.0f) };
    FSharedHolder<TSignatureTrack> signature { new TSignatureTrack(4, 4) };
    TTimeDomain musical() const { return TTimeDomain(tempo.get(), signature.get()); }
};

TTimeComponents split(const TTime& time) {
    TTimeComponents components;
    time.splitComponents(components);
    return components;
}

TTimeComponents parts(std::int64_t a, std::int64_t b = 0, std::int64_t c = 0, std::int64_t d = 0, std::int64_t e = 0) {
    return { a, b, c, d, e };
}

TEST(TTimeDomain, LinearKindsTakeTheirFactors) {
    struct Case {
        int kind;
        double parameter;
        double factor;
    };
    const Case cases[] = {
        { Kind::seconds, 0.0, 1.0 },           { Kind::frames24, 0.0, 1.0 / 24 },
        { Kind::frames25, 0.0, 1.0 / 25 },     { Kind::frames2997, 0.0, 1.0 / 29.97 },
        { Kind::frames30, 0.0, 1.0 / 30 },     { Kind::dropFrames2997, 0.0, 1.0 / 29.97 },
        { Kind::dropFrames30, 0.0, 1.0 / 30 }, { Kind::film16mm, 0.0, 1.0 / 24 },
        { Kind::film35mm, 0.0, 1.0 / 96 },     { Kind::samples, 48000.0, 1.0 / 48000 },
    };
    for (const Case& c : cases) {
        const TTimeDomain domain(c.kind, c.parameter);
        EXPECT_EQ(domain.getKind(), c.kind);
        EXPECT_EQ(domain.getFactor(), c.factor) << "kind " << c.kind;
    }
}

TEST(TTimeDomain, KindZeroOrAnUnknownKindNeverMakesAMusicalOrBrokenDomain) {
    TTimeDomain domain(Kind::frames25, 0.0);
    EXPECT_TRUE(domain.setKind(Kind::musical, 0.0));
    EXPECT_EQ(domain.getKind(), Kind::seconds);
    EXPECT_EQ(domain.getFactor(), 1.0);

    domain.setKind(Kind::frames25, 0.0);
    for (int kind : { -1, 11, 1000 }) EXPECT_FALSE(domain.setKind(kind, 0.0));
    for (double rate : { 0.0, -48000.0, double { NAN }, double { INFINITY } })
        EXPECT_FALSE(domain.setKind(Kind::samples, rate));
    EXPECT_EQ(domain.getKind(), Kind::frames25);
    EXPECT_EQ(TTimeDomain(42, 0.0).getKind(), Kind::seconds);
}

TEST(TTimeDomain, KindNames) {
    const char* names[] = { "Bars+Beats", "Seconds", "24 fps",    "25 fps",    "29.97 fps", "30 fps",
                            "29.97 dfps", "30 dfps", "16mm Film", "35mm Film", "Samples" };
    for (int kind = 0; kind < TTimeDomain::kindCount; ++kind) EXPECT_STREQ(TTimeDomain::getKindName(kind), names[kind]);
    EXPECT_EQ(TTimeDomain::getKindName(-1), nullptr);
    EXPECT_EQ(TTimeDomain::getKindName(11), nullptr);
}

TEST(TTimeDomain, SameDomainsByKindFactorOrTracks) {
    Tracks a, b;
    EXPECT_FALSE(TTimeDomain(Kind::frames25, 0.0).differs(TTimeDomain(Kind::frames25, 0.0)));
    EXPECT_TRUE(TTimeDomain(Kind::frames2997, 0.0).differs(TTimeDomain(Kind::dropFrames2997, 0.0)));
    EXPECT_TRUE(TTimeDomain(Kind::samples, 44100.0).differs(TTimeDomain(Kind::samples, 48000.0)));
    EXPECT_FALSE(a.musical().differs(a.musical()));
    EXPECT_TRUE(a.musical().differs(b.musical()));
    EXPECT_TRUE(a.musical().differs(TTimeDomain(a.tempo.get(), b.signature.get())));
}

TEST(TTimeDomain, MusicalDomainsCountTheirTrackReferences) {
    Tracks a, b;
    {
        TTimeDomain domain = a.musical();
        EXPECT_EQ(a.tempo->getRefCount(), 2);
        EXPECT_EQ(a.signature->getRefCount(), 2);
        TTimeDomain copy(domain);
        EXPECT_EQ(a.tempo->getRefCount(), 3);
        // Between musical domains only the differing track changes hands.
        copy = TTimeDomain(a.tempo.get(), b.signature.get());
        EXPECT_EQ(a.tempo->getRefCount(), 3);
        EXPECT_EQ(a.signature->getRefCount(), 2);
        EXPECT_EQ(b.signature->getRefCount(), 2);
        copy.setKind(Kind::seconds, 0.0);
        EXPECT_EQ(a.tempo->getRefCount(), 2);
        EXPECT_EQ(b.signature->getRefCount(), 1);
        EXPECT_EQ(copy.getTempoTrack(), nullptr);
    }
    EXPECT_EQ(a.tempo->getRefCount(), 1);
    EXPECT_EQ(a.signature->getRefCount(), 1);
}

TEST(TTimeDomain, ConversionTable) {
    Tracks tracks;
    struct Case {
        TTimeDomain from;
        double value;
        TTimeDomain to;
        double expected;
    };
    const Case cases[] = {
        { TTimeDomain(), 1.5, TTimeDomain(Kind::frames25, 0.0), 37.5 },
        { TTimeDomain(), 1.5, TTimeDomain(Kind::samples, 48000.0), 72000.0 },
        { TTimeDomain(Kind::samples, 48000.0), 72000.0, TTimeDomain(Kind::frames25, 0.0), 37.5 },
        { TTimeDomain(Kind::film35mm, 0.0), 96.0, TTimeDomain(Kind::film16mm, 0.0), 24.0 },
        { TTimeDomain(Kind::frames2997, 0.0), 29.97, TTimeDomain(), 1.0 },
        { TTimeDomain(), 1.0, tracks.musical(), 960.0 },
        { tracks.musical(), 480.0, TTimeDomain(Kind::samples, 44100.0), 22050.0 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.from.convertTo(c.to, c.value), c.expected)
            << "kind " << c.from.getKind() << " to " << c.to.getKind();
}

TEST(TTimeDomain, ZeroIsZeroInEveryDomain) {
    Tracks a, b;
    a.tempo->insertStepTempo(90.0f, 0.0);
    std::vector<TTimeDomain> domains { a.musical(), b.musical() };
    for (int kind = 1; kind < TTimeDomain::kindCount; ++kind) domains.emplace_back(kind, 44100.0);
    for (const TTimeDomain& from : domains)
        for (const TTimeDomain& to : domains) EXPECT_EQ(from.convertTo(to, 0.0), 0.0);
}

TEST(TTime, OtherTimesConvertIntoTheLeftDomain) {
    Tracks tracks;
    TTime seconds(Kind::seconds, 0.0, 1.0);
    const TTime frames(Kind::frames25, 0.0, 25.0);
    const TTime ticks(tracks.tempo.get(), tracks.signature.get(), 480.0);

    EXPECT_EQ(seconds.add(frames), 2.0);
    EXPECT_EQ(seconds.subtract(ticks), 1.5);
    EXPECT_EQ(seconds.getKind(), Kind::seconds);
    EXPECT_EQ(seconds.diff(frames), 0.5);
    EXPECT_EQ(seconds.sum(ticks), 2.0);
    EXPECT_TRUE(seconds.isGreater(frames));
    EXPECT_TRUE(ticks.isLess(frames));
    EXPECT_TRUE(ticks.isEqual(TTime(Kind::seconds, 0.0, 0.5)));
    EXPECT_TRUE(frames.isLessOrEqual(TTime(Kind::samples, 48000.0, 48000.0)));
    EXPECT_TRUE(frames.isGreaterOrEqual(TTime(Kind::samples, 48000.0, 48000.0)));
    EXPECT_EQ(ticks.product(TTime(Kind::seconds, 0.0, 1.0)), 480.0 * 960.0);

    TTime kept(Kind::frames25, 0.0, 10.0);
    EXPECT_EQ(kept.assign(TTime(Kind::seconds, 0.0, 2.0)), 50.0);
    EXPECT_EQ(kept.getKind(), Kind::frames25);
    kept.setDomain(TTimeDomain());
    EXPECT_EQ(kept.getValue(), 2.0);
    EXPECT_EQ(kept.getKind(), Kind::seconds);
    EXPECT_EQ(TTime(Kind::frames25, 0.0, TTime(Kind::seconds, 0.0, 3.0)).getValue(), 75.0);
    EXPECT_EQ(TTime(tracks.tempo.get(), tracks.signature.get(), TTime(Kind::seconds, 0.0, 3.0)).getValue(), 2880.0);
}

TEST(TTime, RemainderKeepsTheSignOfTheValue) {
    EXPECT_EQ(TTime(Kind::seconds, 0.0, 7.0).remainder(TTime(Kind::seconds, 0.0, 2.0)), 1.0);
    EXPECT_EQ(TTime(Kind::seconds, 0.0, -7.0).remainder(TTime(Kind::seconds, 0.0, 2.0)), -1.0);
    EXPECT_EQ(TTime(Kind::frames25, 0.0, 60.0).remainder(TTime(Kind::seconds, 0.0, 1.0)), 10.0);
}

TEST(TTime, SplitTable) {
    Tracks tracks;
    tracks.signature->insertSignature(3840, 3, 4);
    struct Case {
        TTime time;
        TTimeComponents expected;
    };
    const Case cases[] = {
        { TTime(Kind::seconds, 0.0, 0.0), parts(0, 0, 0, 0) },
        { TTime(Kind::seconds, 0.0, 25 * 3600.0), parts(1, 0, 0, 0) },
        { TTime(Kind::seconds, 0.0, 0.5004), parts(0, 0, 0, 500) },
        { TTime(Kind::seconds, 0.0, 0.0625), parts(0, 0, 0, 63) },
        { TTime(Kind::seconds, 0.0, -3723.25), parts(1, 2, 3, 250) },
        { TTime(Kind::frames25, 0.0, 37.5), parts(0, 0, 1, 12, 40) },
        { TTime(Kind::frames24, 0.0, 24.0 * 3600 + 23.0125), parts(1, 0, 0, 23, 1) },
        { TTime(Kind::frames2997, 0.0, 1800.0), parts(0, 1, 0, 0, 0) },
        { TTime(Kind::dropFrames2997, 0.0, 1800.0), parts(0, 1, 0, 2, 0) },
        { TTime(Kind::dropFrames2997, 0.0, 17982.0), parts(0, 10, 0, 0, 0) },
        { TTime(Kind::dropFrames30, 0.0, 1799.5), parts(0, 0, 59, 29, 40) },
        { TTime(Kind::film16mm, 0.0, 1000000.0 * 40 + 5), parts(1, 5) },
        { TTime(Kind::film35mm, 0.0, 64.0 * 3 + 16 + 2), parts(3, 4, 2) },
        { TTime(Kind::samples, 44100.0, 1099511627776.4), parts(1099511627776) },
        { TTime(tracks.tempo.get(), tracks.signature.get(), 5280.0), parts(3, 0, 0, 0) },
        { TTime(tracks.tempo.get(), tracks.signature.get(), 2400.0 + 130.0), parts(1, 1, 1, 10) },
        { TTime(tracks.tempo.get(), tracks.signature.get(), -2530.0), parts(1, 1, 1, 10) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.time), c.expected) << "kind " << c.time.getKind() << " value " << c.time.getValue();
}

TEST(TTime, JoinTable) {
    Tracks tracks;
    tracks.signature->insertSignature(3840, 3, 4);
    struct Case {
        TTime kindOf;
        TTimeComponents components;
        double expected;
    };
    const Case cases[] = {
        { TTime(Kind::seconds, 0.0, 0.0), parts(1, 2, 3, 250), 3723.25 },
        { TTime(Kind::frames25, 0.0, 0.0), parts(0, 0, 1, 12, 40), 37.5 },
        // 00:01:00;00 does not exist in drop-frame; it lands where 00:01:00;02 does.
        { TTime(Kind::dropFrames2997, 0.0, 0.0), parts(0, 1, 0, 0, 0), 1800.0 },
        { TTime(Kind::dropFrames2997, 0.0, 0.0), parts(0, 1, 0, 2, 0), 1800.0 },
        { TTime(Kind::dropFrames2997, 0.0, 0.0), parts(0, 10, 0, 0, 0), 17982.0 },
        { TTime(Kind::dropFrames2997, 0.0, 0.0), parts(1, 0, 0, 0, 0), 107892.0 },
        { TTime(Kind::film16mm, 0.0, 0.0), parts(2, 39), 119.0 },
        { TTime(Kind::film35mm, 0.0, 0.0), parts(1, 1, 1), 69.0 },
        { TTime(Kind::samples, 48000.0, 0.0), parts(1099511627776), 1099511627776.0 },
        { TTime(tracks.tempo.get(), tracks.signature.get(), 0.0), parts(3, 0, 0, 0), 5280.0 },
        { TTime(tracks.tempo.get(), tracks.signature.get(), 0.0), parts(1, 1, 1, 10), 2530.0 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.kindOf.joinComponents(c.components), c.expected) << "kind " << c.kindOf.getKind();
}

TEST(TTime, SplitThenJoinReturnsEveryLinearUnit) {
    for (int kind = 1; kind < TTimeDomain::kindCount; ++kind) {
        const TTimeFormat* format = TTimeFormat::forKind(kind);
        for (std::int64_t units : { 0, 1, 79, 80, 1799, 1800, 107891, 107892, 12345678 }) {
            const TTime time(kind, 48000.0, format->fromUnits(units));
            EXPECT_EQ(time.joinComponents(split(time)), time.getValue()) << "kind " << kind << " units " << units;
        }
    }
}

// Reads back what was written, through the object archive, big-endian.
FSharedHolder<CmObject> readBack(const std::string& bytes, int* error = nullptr) {
    FMemoryStream stream;
    stream.swap = 1;
    stream.writeBytes(bytes.data(), static_cast<int>(bytes.size()));
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<CmObject> object(reader.readObject("TTime", false));
    if (error) *error = reader.getError();
    return object;
}

std::string written(const CmObject* first, const CmObject* second = nullptr) {
    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive writer(&stream, true);
        EXPECT_TRUE(writer.writeObject(first, false));
        if (second) {
            EXPECT_TRUE(writer.writeObject(second, false));
        }
    }
    return std::string(stream.getData(), stream.getLength());
}

TEST(TTimeArchive, LinearTimesKeepValueKindAndFactor) {
    for (const TTime& time : { TTime(Kind::seconds, 0.0, -2.5), TTime(Kind::samples, 44100.0, 1234567.0),
                               TTime(Kind::dropFrames2997, 0.0, 17982.25) }) {
        FSharedHolder<CmObject> back = readBack(written(&time));
        auto* read = dynamic_cast<TTime*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->getValue(), time.getValue());
        EXPECT_FALSE(read->getDomain().differs(time.getDomain()));
    }
}

TEST(TTimeArchive, StoredFormIsValueKindFactor) {
    const TTime time(Kind::frames25, 0.0, 2.0);
    const std::string bytes = written(&time);
    const std::string contents = bytes.substr(bytes.size() - 20);
    // 2.0 as a big-endian double, kind 3, then 1/25.
    EXPECT_EQ(contents.substr(0, 8), std::string("\x40\x00\x00\x00\x00\x00\x00\x00", 8));
    EXPECT_EQ(contents.substr(8, 4), std::string("\x00\x00\x00\x03", 4));
    EXPECT_EQ(contents.substr(12), std::string("\x3f\xa4\x7a\xe1\x47\xae\x14\x7b", 8));
}

TEST(TTimeArchive, MusicalTimesShareTheirTracksThroughTheArchive) {
    Tracks tracks;
    tracks.tempo->insertStepTempo(90.0f, 960.0);
    tracks.signature->insertSignature(1920, 6, 8);
    const TTime first(tracks.tempo.get(), tracks.signature.get(), 1000.0);
    const TTime second(tracks.tempo.get(), tracks.signature.get(), 2000.0);
    const std::string bytes = written(&first, &second);

    FMemoryStream stream;
    stream.swap = 1;
    stream.writeBytes(bytes.data(), static_cast<int>(bytes.size()));
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<CmObject> a(reader.readObject("TTime", false));
    FSharedHolder<CmObject> b(reader.readObject("TTime", false));
    ASSERT_EQ(reader.getError(), 0);
    const auto* readFirst = static_cast<TTime*>(a.get());
    const auto* readSecond = static_cast<TTime*>(b.get());
    ASSERT_TRUE(readFirst && readSecond);
    EXPECT_EQ(readFirst->getDomain().getTempoTrack(), readSecond->getDomain().getTempoTrack());
    EXPECT_EQ(readFirst->getDomain().getSignatureTrack(), readSecond->getDomain().getSignatureTrack());
    EXPECT_EQ(readSecond->getValueIn(TTimeDomain()), second.getValueIn(TTimeDomain()));
    EXPECT_EQ(readFirst->getDomain().getSignatureTrack()->getCount(), 2);
}

TEST(TTimeArchive, DamagedDomainsFailTheRead) {
    const TTime seconds(Kind::seconds, 0.0, 1.0);
    const std::string good = written(&seconds);
    const std::size_t kindAt = good.size() - 12;
    struct Case {
        const char* what;
        std::string kindAndFactor;
    };
    const Case cases[] = {
        { "kind 11", std::string("\x00\x00\x00\x0b", 4) + std::string(8, '\0') },
        { "factor 0", std::string("\x00\x00\x00\x01", 4) + std::string(8, '\0') },
        { "negative factor", std::string("\x00\x00\x00\x01\xbf\xf0\x00\x00\x00\x00\x00\x00", 12) },
        { "infinite factor", std::string("\x00\x00\x00\x01\x7f\xf0\x00\x00\x00\x00\x00\x00", 12) },
        // A musical domain whose two track references are null.
        { "musical without tracks", std::string("\x00\x00\x00\x00", 4) + std::string(8, '\0') },
    };
    for (const Case& c : cases) {
        int error = 0;
        EXPECT_EQ(readBack(good.substr(0, kindAt) + c.kindAndFactor, &error).get(), nullptr) << c.what;
        EXPECT_NE(error, 0) << c.what;
    }
}

}  // namespace
