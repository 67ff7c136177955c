// The quantize grids and the length snap: grid lines per bar, modes, ties,
// dotted lines past the bar line, signature changes, swing, magnetic area,
// tuplets, patterns, their stored forms and display texts.

#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "midi/MGridQuantize.h"
#include "midi/MQuantizePattern.h"
#include "midi/PLengthSnapValue.h"
#include "midi/PMidiLengthSnap.h"
#include "midi/PMidiSetup.h"
#include "transport/TSignatureTrack.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int nearest = MMidiQuantize::nearestLine;
constexpr int before = MMidiQuantize::lineAtOrBefore;
constexpr int after = MMidiQuantize::lineAfter;

MGridQuantize grid(std::int16_t value, std::int16_t type = MGridQuantize::straight, double swing = 0.0,
                   double magnetic = 0.0, std::int16_t tuplet = 1) {
    MGridQuantize made(value, type);
    made.setSwing(swing);
    made.setMagneticArea(magnetic);
    made.setTuplet(tuplet);
    return made;
}

std::string describe(const MMidiQuantize& quantize) {
    CmText text;
    quantize.getDescription(text);
    return text.getChars();
}

}  // namespace

TEST(MGridQuantize, GridsMovePositionsByMode) {
    FSharedHolder<TSignatureTrack> fourFour(new TSignatureTrack());
    FSharedHolder<TSignatureTrack> changing(new TSignatureTrack());
    ASSERT_EQ(changing->insertSignature(1920, 3, 4), 1920);
    const MGridQuantize eighth = grid(3);
    const MGridQuantize dottedQuarter = grid(2, MGridQuantize::dotted);
    struct Case {
        const char* what;
        const MGridQuantize* quantize;
        const TSignatureTrack* signatures;
        double position;
        int mode;
        double expected;
    };
    const Case cases[] {
        { "1/8 nearest", &eighth, fourFour.get(), 470, nearest, 480 },
        { "1/8 at or before", &eighth, fourFour.get(), 470, before, 240 },
        { "1/8 after", &eighth, fourFour.get(), 470, after, 480 },
        { "on a line, nearest", &eighth, fourFour.get(), 480, nearest, 480 },
        { "on a line, at or before", &eighth, fourFour.get(), 480, before, 480 },
        { "on a line, after", &eighth, fourFour.get(), 480, after, 720 },
        { "a tie goes to the earlier line", &eighth, fourFour.get(), 600, nearest, 480 },
        { "dotted tie 1800", &dottedQuarter, fourFour.get(), 1800, nearest, 1440 },
        { "dotted past the bar line", &dottedQuarter, fourFour.get(), 1900, nearest, 2160 },
        { "next bar's own grid", &dottedQuarter, fourFour.get(), 1930, nearest, 1920 },
        { "the signature change replaces the line", &dottedQuarter, changing.get(), 1800, nearest, 1920 },
        { "3/4 bars after the change", &eighth, changing.get(), 1920 + 1440 + 130, nearest, 1920 + 1440 + 240 },
        { "without signatures, 4/4", &dottedQuarter, nullptr, 1900, nearest, 2160 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(c.quantize->quantize(c.position, c.signatures, c.mode), c.expected);
    }
}

TEST(MGridQuantize, SwingMovesOddLinesOfStraightGridsOnly) {
    FSharedHolder<TSignatureTrack> signatures(new TSignatureTrack());
    const MGridQuantize swung = grid(3, MGridQuantize::straight, 0.5);
    for (int line = 0; line < 8; ++line) {
        const double shift = line % 2 ? 40.0 : 0.0;
        EXPECT_DOUBLE_EQ(swung.getLinePosition(line), line * 240.0 + shift) << line;
        EXPECT_DOUBLE_EQ(swung.quantize(1920 + line * 240.0 + 5, signatures.get(), nearest),
                         1920 + line * 240.0 + shift)
            << line;
    }
    EXPECT_DOUBLE_EQ(grid(3, MGridQuantize::straight, 1.0).getLinePosition(1), 320.0) << "full swing: two thirds";
    for (const MGridQuantize& unswung : { grid(3, MGridQuantize::triplet, 0.5), grid(3, MGridQuantize::dotted, 0.5),
                                          grid(3, MGridQuantize::straight, 0.5, 0.0, 3) }) {
        const double length = unswung.getGridLength();
        EXPECT_DOUBLE_EQ(unswung.quantize(length + 1, signatures.get(), nearest), length);
        EXPECT_DOUBLE_EQ(unswung.getLinePosition(1), length);
    }
}

TEST(MGridQuantize, TheMagneticAreaCapturesOnlyNearPositionsInNearestMode) {
    FSharedHolder<TSignatureTrack> signatures(new TSignatureTrack());
    const MGridQuantize magnetic = grid(4, MGridQuantize::straight, 0.0, 0.25);
    EXPECT_DOUBLE_EQ(magnetic.getMagneticRange(), 30.0);
    EXPECT_DOUBLE_EQ(magnetic.quantize(150, signatures.get(), nearest), 120);
    EXPECT_DOUBLE_EQ(magnetic.quantize(151, signatures.get(), nearest), 151);
    EXPECT_DOUBLE_EQ(magnetic.quantize(151, signatures.get(), before), 120);
    EXPECT_DOUBLE_EQ(magnetic.quantize(151, signatures.get(), after), 240);
    EXPECT_DOUBLE_EQ(grid(4).getMagneticRange(), 0.0);
}

TEST(MGridQuantize, LengthsAndDescriptionsFollowTheSetting) {
    struct Case {
        MGridQuantize quantize;
        double length;
        const char* text;
    };
    const Case cases[] {
        { MGridQuantize(), 120, "1/16 Note" },
        { grid(3, MGridQuantize::triplet), 160, "1/8 Note T" },
        { grid(2, MGridQuantize::triplet), 320, "1/4 Note T" },
        { grid(2, MGridQuantize::dotted), 720, "1/4 Note D" },
        { grid(4, MGridQuantize::straight, 0.5), 120, "1/16 Sw-50%" },
        { grid(2, MGridQuantize::straight, 0.0, 0.3, 5), 96, "1/4 5-let M-30%" },
        { grid(4, MGridQuantize::straight, 0.29), 120, "1/16 Sw-28%" },
        { grid(4, MGridQuantize::triplet, 0.5), 80, "1/16 T" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(c.quantize.getGridLength(), c.length);
        EXPECT_EQ(describe(c.quantize), c.text);
    }
    EXPECT_EQ(describe(MQuantizePattern()), "Pattern");
}

TEST(MGridQuantize, SettingsComeBackFromTheirRecordsAndCompareByFields) {
    const MGridQuantize stored = grid(5, MGridQuantize::triplet, 0.25, 0.5, 7);
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(stored.writeTo(&writer));
    }
    EXPECT_EQ(stream.getSize(), 2 + 2 + 8 + 8 + 2);
    stream.rewind();
    FStreamArchive reader(&stream, false);
    MGridQuantize back;
    ASSERT_TRUE(back.readFrom(&reader));
    EXPECT_TRUE(back.isEqual(&stored));
    const MQuantizePattern pattern;
    EXPECT_FALSE(back.isEqual(&pattern));
    FSharedHolder<CmObject> copy(stored.clone());
    EXPECT_TRUE(stored.isEqual(copy.get()));
    back.setSwing(0.0);
    EXPECT_FALSE(back.isEqual(&stored));
}

TEST(MQuantizePattern, PatternsQuantizeToTheirPositions) {
    FSharedHolder<TSignatureTrack> signatures(new TSignatureTrack());
    MQuantizePattern pattern;
    for (double position : { 900.0, 0.0, 300.0, 300.0 }) pattern.insert(position);
    EXPECT_EQ(pattern.getPositions(), (std::vector<double> { 0.0, 300.0, 300.0, 900.0 }));
    struct Case {
        double position;
        int mode;
        double expected;
    };
    const Case cases[] {
        { 100, nearest, 0 },     { 200, nearest, 300 }, { 600, nearest, 300 }, { 1000, nearest, 900 },
        { 1500, nearest, 1920 }, { 1000, after, 1920 }, { 350, before, 300 },  { 1920 + 310, nearest, 2220 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_DOUBLE_EQ(pattern.quantize(c.position, signatures.get(), c.mode), c.expected);
    }
    EXPECT_DOUBLE_EQ(MQuantizePattern().quantize(1234.5, signatures.get(), nearest), 1234.5)
        << "an empty pattern quantizes nothing";
}

TEST(MQuantizePattern, StoredPatternsAreCheckedAndCapped) {
    struct Case {
        const char* what;
        std::uint32_t count;
        int written;
        bool read;
        std::size_t kept;
        double lowest;
    };
    const Case cases[] {
        { "three", 3, 3, true, 3, 1.0 },
        { "a count beyond the bytes", 1000000, 2, false, 0, 0.0 },
        { "more than the cap: the first read stay", 5000, 5000, true, MQuantizePattern::maximumPositions, 905.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FMemoryStream stream;
        {
            FStreamArchive writer(&stream, true);
            ASSERT_TRUE(stream.writeUInt32(c.count));
            for (int index = c.written; index > 0; --index) ASSERT_TRUE(stream.writeDouble(index));
        }
        stream.rewind();
        FStreamArchive reader(&stream, false);
        MQuantizePattern back;
        EXPECT_EQ(back.readFrom(&reader), c.read);
        EXPECT_EQ(back.getPositions().size(), c.kept);
        if (c.kept > 0) {
            EXPECT_EQ(back.getPositions().front(), c.lowest);
        }
    }
}

TEST(PMidiLengthSnap, FixedValuesRoundToUnitsAndLinkedSnapsFollowTheQuantize) {
    FSharedHolder<TSignatureTrack> signatures(new TSignatureTrack());
    const PMidiLengthSnap eighth(4);
    for (const auto& [length, expected] :
         { std::pair { 100.0, 240.0 }, { 130.0, 240.0 }, { 360.0, 480.0 }, { 0.0, 240.0 } })
        EXPECT_DOUBLE_EQ(eighth.snapLength(0.0, signatures.get(), length), expected) << length;
    EXPECT_DOUBLE_EQ(PMidiLengthSnap::unitOf(1), 1920.0);
    EXPECT_DOUBLE_EQ(PMidiLengthSnap::unitOf(12), 160.0);
    EXPECT_DOUBLE_EQ(PMidiLengthSnap::unitOf(19), 720.0);

    PMidiSetup::startUp();
    const PMidiLengthSnap linked;
    EXPECT_DOUBLE_EQ(linked.snapLength(130.0, signatures.get(), 200.0), 240.0);
    EXPECT_DOUBLE_EQ(linked.snapLength(130.0, signatures.get(), -50.0), 120.0) << "at least the next line";
    PMidiSetup::getSetup()->setQuantize(new MGridQuantize(3, MGridQuantize::straight));
    PMidiSetup::getSetup()->getQuantize()->release();
    EXPECT_DOUBLE_EQ(linked.snapLength(130.0, signatures.get(), 200.0), 240.0);
    EXPECT_DOUBLE_EQ(linked.snapLength(250.0, signatures.get(), 400.0), 480.0);
    PMidiSetup::shutDown();
}

TEST(PLengthSnapValue, EntriesReadTheirNoteValuesAndSetTheSnap) {
    PLengthSnapValue value;
    struct Case {
        int index;
        const char* text;
    };
    for (const Case& c : { Case { 0, "Linked to Quantize" }, Case { 1, "1/1 Note" }, Case { 4, "1/8 Note" },
                           Case { 8, "1/128 Note" }, Case { 12, "1/8 T" }, Case { 20, "1/8 D" } }) {
        value.setValue(c.index);
        CmText text;
        value.toString(text);
        EXPECT_STREQ(text.getChars(), c.text);
        EXPECT_EQ(value.getSnap()->getSnapIndex(), c.index);
    }
    value.setValue(40);
    EXPECT_EQ(value.getValue(), 24);
    value.setMax(100);
    EXPECT_EQ(value.getMax(), 24);
    value.setNotifyEnabled(false);
    value.setValue(3);
    EXPECT_EQ(value.getValue(), 3);
    EXPECT_EQ(value.getSnap()->getSnapIndex(), 24) << "an option menu reading texts leaves the snap alone";
}
