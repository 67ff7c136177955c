#include "gui/geometry/URect.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "gui/drawing/URubberBand.h"
#include "gui/geometry/UPoint.h"
#include "gui/geometry/UPolygon.h"
#include "gui/tests/TestCanvas.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

URect rect(int l, int t, int r, int b) {
    return URect(l, t, r, b);
}

void expectRect(const URect& actual, int l, int t, int r, int b) {
    EXPECT_TRUE(actual.equals(rect(l, t, r, b)))
        << actual.left << " " << actual.top << " " << actual.right << " " << actual.bottom;
}

}  // namespace

TEST(URect, RightAndBottomEdgesAreOutsideButClampsReachThem) {
    const URect box(0, 0, 10, 10);
    EXPECT_TRUE(box.contains({ 9, 9 }));
    EXPECT_FALSE(box.contains({ 10, 5 }));
    EXPECT_FALSE(box.contains({ 5, 10 }));
    UPoint far(50, -3);
    EXPECT_TRUE(far.clampToRect(box));
    EXPECT_TRUE(far.equals({ 10, 0 }));
    UPoint other(-4, 40);
    EXPECT_TRUE(box.clampPoint(&other).equals({ 0, 10 }));
    EXPECT_FALSE(other.isInRect(box));
    EXPECT_TRUE(URect(7, 3).equals(rect(0, 0, 7, 3)));
    EXPECT_TRUE(rect(3, 3, 3, 9).isEmpty());
    EXPECT_TRUE(rect(5, 0, 2, 9).isEmpty());
}

TEST(URect, IntersectionsOfSeparateTouchingAndOverlappingRectangles) {
    URect a(0, 0, 10, 10);
    EXPECT_FALSE(a.intersect(rect(20, 20, 30, 30)));
    expectRect(a, 20, 20, 20, 20);

    URect out(1, 1, 1, 1);
    EXPECT_TRUE(rect(0, 0, 10, 10).intersection(rect(10, 0, 20, 10), &out));
    expectRect(out, 10, 0, 10, 10);
    EXPECT_TRUE(rect(0, 0, 10, 10).intersects(rect(10, 0, 20, 10)));
    EXPECT_TRUE(rect(0, 0, 10, 10).intersects(rect(10, 10, 20, 20)));
    EXPECT_FALSE(rect(0, 0, 10, 10).intersection(rect(11, 0, 20, 10), &out));
    expectRect(out, 0, 0, 0, 0);
    EXPECT_FALSE(rect(0, 0, 10, 10).intersects(rect(11, 0, 20, 10)));

    URect b(0, 0, 10, 10);
    EXPECT_TRUE(b.intersect(rect(5, -5, 15, 5)));
    expectRect(b, 5, 0, 10, 5);
}

TEST(URect, UnionSubtractMoveAndCentre) {
    URect u(5, 5, 10, 10);
    EXPECT_TRUE(u.unionWith(rect(0, 0, 0, 0)));
    expectRect(u, 0, 0, 10, 10);

    struct Case {
        URect from, by, expected;
    };
    const Case subtractions[] {
        { rect(0, 0, 10, 10), rect(0, 5, 10, 20), rect(0, 0, 10, 5) },
        { rect(0, 0, 10, 10), rect(-5, -5, 20, 3), rect(0, 3, 10, 10) },
        { rect(0, 0, 10, 10), rect(6, -1, 11, 11), rect(0, 0, 6, 10) },
        { rect(0, 0, 10, 10), rect(-1, -1, 4, 11), rect(4, 0, 10, 10) },
        { rect(0, 0, 10, 10), rect(2, 2, 4, 4), rect(0, 0, 10, 10) },
        { rect(0, 0, 10, 10), rect(5, 5, 20, 20), rect(0, 0, 10, 10) },
        { rect(0, 0, 10, 10), rect(-1, -1, 10, 10), rect(0, 0, 0, 0) },
        { rect(0, 0, 10, 10), rect(20, 20, 30, 30), rect(0, 0, 10, 10) },
    };
    for (const Case& c : subtractions) {
        URect r = c.from;
        r.subtract(c.by);
        expectRect(r, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
    }

    URect band(95, 5, 115, 25);
    EXPECT_TRUE(band.moveInside(rect(0, 0, 100, 100)));
    expectRect(band, 80, 5, 100, 25);
    URect wide(0, 0, 120, 10);
    EXPECT_FALSE(wide.moveInside(rect(0, 0, 100, 100)));
    expectRect(wide, 0, 0, 120, 10);

    URect five(0, 0, 5, 5);
    five.centerIn(rect(0, 0, 10, 10));
    EXPECT_EQ(five.left, 2);
    URect big(0, 0, 15, 5);
    big.centerIn(rect(0, 0, 10, 10));
    EXPECT_EQ(big.left, -2);

    URect moved(1, 2, 4, 6);
    moved.moveTo({ 10, 20 });
    expectRect(moved, 10, 20, 13, 24);
    moved.inset(-2);
    expectRect(moved, 8, 18, 15, 26);
    moved.insetXY(1, 3);
    expectRect(moved, 9, 21, 14, 23);
    EXPECT_TRUE(rect(0, 0, 10, 10).containsRect(rect(3, 3, 3, 3)));
    EXPECT_FALSE(rect(0, 0, 10, 10).containsRect(rect(12, 3, 12, 3)));

    std::ostringstream printed;
    rect(1, -2, 3, 4).printOn(printed);
    EXPECT_EQ(printed.str(), "1 -2 3 4\n");
}

// Every point of the area is in exactly one piece unless a hole covers it, in no piece then.
TEST(URect, OutsideSplitsAnAreaIntoPiecesThatLeaveTheHolesOut) {
    struct Case {
        const char* name;
        URect area;
        std::vector<URect> holes;
        std::size_t pieces;
    };
    const std::vector<Case> cases {
        { "no hole", rect(0, 0, 10, 8), {}, 1 },
        { "an empty hole", rect(0, 0, 10, 8), { rect(3, 3, 3, 6) }, 1 },
        { "a hole elsewhere", rect(0, 0, 10, 8), { rect(20, 0, 30, 8) }, 1 },
        { "a hole in the middle", rect(0, 0, 10, 8), { rect(3, 2, 6, 5) }, 4 },
        { "a hole over the left part", rect(0, 0, 10, 8), { rect(-2, -2, 4, 10) }, 1 },
        { "a hole over all of it", rect(0, 0, 10, 8), { rect(-1, -1, 11, 9) }, 0 },
        { "two holes side by side covering all", rect(0, 0, 10, 8), { rect(0, 0, 5, 8), rect(5, 0, 10, 8) }, 0 },
        { "overlapping holes", rect(0, 0, 12, 12), { rect(2, 2, 8, 8), rect(5, 5, 10, 10) }, 7 },
        { "an empty area", rect(4, 4, 4, 9), { rect(0, 0, 1, 1) }, 0 },
    };
    for (const Case& c : cases) {
        const std::vector<URect> pieces = c.area.outside(c.holes);
        EXPECT_EQ(pieces.size(), c.pieces) << c.name;
        for (int y = c.area.top - 2; y < c.area.bottom + 2; ++y) {
            for (int x = c.area.left - 2; x < c.area.right + 2; ++x) {
                const UPoint point(x, y);
                int holding = 0;
                for (const URect& piece : pieces) holding += piece.contains(point) ? 1 : 0;
                bool inHole = false;
                for (const URect& hole : c.holes) inHole = inHole || hole.contains(point);
                const int expected = c.area.contains(point) && !inHole ? 1 : 0;
                EXPECT_EQ(holding, expected) << c.name << " at " << x << ", " << y;
            }
        }
    }
}

TEST(URect, ClipLineKeepsThePartInside) {
    const URect box(0, 0, 10, 10);
    struct Case {
        UPoint a, b;
        bool inside;
        UPoint clippedA, clippedB;
    };
    const Case cases[] {
        { { -10, 5 }, { 20, 5 }, true, { 0, 5 }, { 10, 5 } },      { { 5, -3 }, { 5, 30 }, true, { 5, 0 }, { 5, 10 } },
        { { -5, -5 }, { 15, 15 }, true, { 0, 0 }, { 10, 10 } },    { { 2, 3 }, { 7, 8 }, true, { 2, 3 }, { 7, 8 } },
        { { -5, 20 }, { 20, 20 }, false, { -5, 20 }, { 20, 20 } }, { { -5, 3 }, { 3, -5 }, false, {}, {} },
    };
    for (const Case& c : cases) {
        UPoint a = c.a;
        UPoint b = c.b;
        EXPECT_EQ(box.clipLineCopy(a, b), c.inside);
        EXPECT_TRUE(a.equals(c.a));
        EXPECT_EQ(box.clipLine(&a, &b), c.inside);
        if (c.inside) {
            EXPECT_TRUE(a.equals(c.clippedA)) << a.x << "," << a.y;
            EXPECT_TRUE(b.equals(c.clippedB)) << b.x << "," << b.y;
        }
    }
    EXPECT_EQ(box.outcode({ 10, 10 }), 0);
    EXPECT_EQ(box.outcode({ 11, -1 }), URect::outRight | URect::outAbove);
}

// What a window stores as its remembered size or location comes back whole
// (the stored form is x then y, in the stream's byte order).
TEST(UPoint, ArchivesXThenYAndReadsThemBack) {
    for (const std::int16_t swap : { std::int16_t { 0 }, std::int16_t { 1 } }) {
        FMemoryStream stream;
        stream.swap = swap;
        {
            FStreamArchive writer(&stream, true);
            ASSERT_TRUE(UPoint(780, -35).writeTo(&writer));
        }
        ASSERT_EQ(stream.getLength(), 8);
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(stream.getData());
        const unsigned char firstLow = swap ? bytes[3] : bytes[0];
        EXPECT_EQ(firstLow, 780 & 0xFF) << "x first, swap " << swap;
        stream.rewind();
        FStreamArchive reader(&stream, false);
        UPoint read;
        ASSERT_TRUE(read.readFrom(&reader));
        EXPECT_TRUE(read.equals(UPoint(780, -35))) << read.x << " " << read.y;
    }
    FMemoryStream shortStream;
    shortStream.writeInt32(5);
    shortStream.rewind();
    UPoint partial(1, 2);
    EXPECT_FALSE(partial.readFromStream(&shortStream)) << "a point needs both numbers";
    EXPECT_TRUE(partial.equals(UPoint(1, 2)));
}

TEST(UPolygon, PointsBoundsAndGrowth) {
    UPolygon polygon;
    polygon.addPoint({ 0, 0 });
    polygon.addPoint({ 50, 50 });
    polygon.moveTo({ 10, 10 });
    EXPECT_EQ(polygon.getPointCount(), 1);
    expectRect(polygon.getBounds(), 0, 0, 50, 50);

    UPolygon outline;
    outline.addRect(rect(0, 0, 10, 5));
    const UPoint expected[] { { 0, 0 }, { 10, 0 }, { 10, 5 }, { 0, 5 }, { 0, 0 } };
    ASSERT_EQ(outline.getPointCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(outline.getPoint(i).equals(expected[i])) << i;
    outline.offset(3, 4);
    EXPECT_TRUE(outline.getPoint(2).equals({ 13, 9 }));
    expectRect(outline.getBounds(), 0, 0, 10, 5);

    UPolygon many;
    for (int i = 0; i < 30; ++i) many.addPoint({ i, -i });
    EXPECT_EQ(many.getCapacity(), 2 * UPolygon::growStep);
    UPolygon copy(many);
    EXPECT_EQ(copy.getCapacity(), many.getCapacity());
    EXPECT_TRUE(copy.getPoint(29).equals({ 29, -29 }));
    expectRect(copy.getBounds(), 0, -29, 29, 0);
}

TEST(URubberBand, EdgesFollowStopOrCross) {
    TestCanvas canvas(60, 60);
    URubberBand stopping(canvas.device, rect(20, 20, 30, 30), { 30, 30 },
                         URubberBand::modeRight | URubberBand::modeBottom);
    stopping.track({ 5, 40 });
    expectRect(stopping.getRect(), 20, 20, 20, 40);

    URubberBand crossing(canvas.device, rect(20, 20, 30, 30), { 30, 30 }, URubberBand::modeMarquee);
    crossing.track({ 5, 40 });
    expectRect(crossing.getRect(), 5, 20, 20, 40);
    EXPECT_EQ(crossing.getMode(), 0x8024);
    crossing.track({ 8, 10 });
    expectRect(crossing.getRect(), 8, 10, 20, 20);
    EXPECT_EQ(crossing.getMode(), 0x8014);

    URubberBand limited(canvas.device, rect(20, 20, 30, 30), { 30, 30 }, URubberBand::modeMarquee);
    limited.setLimit(rect(0, 0, 35, 35));
    limited.track({ 50, 50 });
    expectRect(limited.getRect(), 20, 20, 35, 35);
    limited.hide();
    stopping.hide();
    crossing.hide();
}

TEST(URubberBand, MovesInsideItsLimitAndLinesFollowTheSecondCorner) {
    TestCanvas canvas(120, 120);
    URubberBand moving(canvas.device, rect(10, 10, 30, 30), { 10, 10 }, URubberBand::modeMove);
    moving.setLimit(rect(0, 0, 100, 100));
    moving.track({ 95, 50 });
    expectRect(moving.getRect(), 80, 50, 100, 70);
    moving.track({ -7, -9 });
    expectRect(moving.getRect(), 0, 0, 20, 20);
    moving.hide();

    URubberBand line(canvas.device, rect(5, 5, 5, 5), { 5, 5 }, URubberBand::modeLine);
    line.track({ 40, 17 });
    expectRect(line.getRect(), 5, 5, 40, 17);
    line.hide();
    EXPECT_TRUE(canvas.other().empty());
}

TEST(URubberBand, NotXorBandRestoresTheScreenAndSamePointDrawsNothingNew) {
    TestCanvas canvas(50, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            canvas.pixels()->setPixel(x, y, drawOpaque(static_cast<DrawColor>((x * 37) ^ (y * 91))));
    const std::vector<std::uint32_t> before = canvas.words();
    URubberBand band(canvas.device, rect(10, 10, 10, 10), { 10, 10 }, URubberBand::modeMarquee);
    EXPECT_FALSE(band.hide());
    EXPECT_TRUE(band.track({ 30, 25 }));
    EXPECT_TRUE(band.isDrawn());
    const std::vector<std::uint32_t> shown = canvas.words();
    EXPECT_NE(shown, before);
    EXPECT_TRUE(band.track({ 30, 25 }));
    EXPECT_EQ(canvas.words(), shown);
    band.track({ 4, 40 });
    band.track({ 44, 2 });
    EXPECT_TRUE(band.hide());
    EXPECT_FALSE(band.isDrawn());
    EXPECT_EQ(canvas.words(), before);
    // The outline is the band's rectangle, inside it.
    band.show();
    const URect r = band.getRect();
    EXPECT_NE(canvas.pixels()->getPixel(r.left, r.top), before[r.top * 50 + r.left]);
    EXPECT_NE(canvas.pixels()->getPixel(r.right - 1, r.bottom - 1), before[(r.bottom - 1) * 50 + r.right - 1]);
    EXPECT_EQ(canvas.pixels()->getPixel(r.right, r.bottom - 1), before[(r.bottom - 1) * 50 + r.right]);
    band.hide();
    EXPECT_EQ(canvas.words(), before);
}
