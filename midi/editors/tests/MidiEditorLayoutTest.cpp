// The key editor's layout block: the current version round-trips, the older
// one restores all but zoom and scroll, and a block with an unusable zoom or
// scroll, another tag or missing fields changes nothing.

#include "collect/FMemoryStream.h"
#include "midi/editors/PMidiEditorLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

PMidiEditorLayout stored() {
    PMidiEditorLayout layout;
    layout.solo = 1;
    layout.insertVelocity = 90;
    layout.noteColors = 1;
    layout.laneHeight = 120;
    layout.lengthSnap = 5;
    layout.showInfo = 0;
    layout.musicalAxis = 0;
    layout.verticalZoom = 2.5;
    layout.verticalScroll = 300;
    return layout;
}

void expectSame(const PMidiEditorLayout& a, const PMidiEditorLayout& b) {
    EXPECT_EQ(a.solo, b.solo);
    EXPECT_EQ(a.insertVelocity, b.insertVelocity);
    EXPECT_EQ(a.noteColors, b.noteColors);
    EXPECT_EQ(a.laneHeight, b.laneHeight);
    EXPECT_EQ(a.lengthSnap, b.lengthSnap);
    EXPECT_EQ(a.showInfo, b.showInfo);
    EXPECT_EQ(a.musicalAxis, b.musicalAxis);
    EXPECT_EQ(a.verticalZoom, b.verticalZoom);
    EXPECT_EQ(a.verticalScroll, b.verticalScroll);
}

// The fields of the older block, without zoom and scroll.
void writeOlder(FStream& stream, std::int32_t laneHeight) {
    stream.writeUInt32(PMidiEditorLayout::olderTag);
    for (std::int16_t field : { 1, 70, 0 }) stream.writeInt16(field);
    stream.writeInt32(laneHeight);
    for (std::int16_t field : { 2, 1, 1 }) stream.writeInt16(field);
}

}  // namespace

TEST(MidiEditorLayoutTest, TheCurrentBlockRoundTrips) {
    FMemoryStream stream;
    ASSERT_TRUE(stored().write(stream));
    EXPECT_EQ(stream.getSize(), 4 + 2 + 2 + 2 + 4 + 2 + 2 + 2 + 8 + 4);
    stream.rewind();
    PMidiEditorLayout read;
    ASSERT_EQ(read.read(stream), PMidiEditorLayout::Reading::accepted);
    expectSame(read, stored());
    EXPECT_TRUE(read.hasZoomAndScroll);
}

TEST(MidiEditorLayoutTest, TheOlderBlockKeepsZoomAndScrollAndLiftsTheLane) {
    FMemoryStream stream;
    writeOlder(stream, 20);
    stream.rewind();
    PMidiEditorLayout read = stored();
    ASSERT_EQ(read.read(stream), PMidiEditorLayout::Reading::accepted);
    EXPECT_FALSE(read.hasZoomAndScroll);
    EXPECT_EQ(read.insertVelocity, 70);
    EXPECT_EQ(read.lengthSnap, 2);
    EXPECT_EQ(read.laneHeight, PMidiEditorLayout::smallestLaneHeight) << "a lane below 35 opens at 35";
    EXPECT_EQ(read.verticalZoom, 2.5);
    EXPECT_EQ(read.verticalScroll, 300);
}

TEST(MidiEditorLayoutTest, UnusableBlocksChangeNothing) {
    struct Case {
        const char* name;
        double zoom;
        std::int32_t scroll;
        PMidiEditorLayout::Reading expected;
    };
    const Case cases[] = {
        { "zoom not a number", std::numeric_limits<double>::quiet_NaN(), 0, PMidiEditorLayout::Reading::ignored },
        { "infinite zoom", std::numeric_limits<double>::infinity(), 0, PMidiEditorLayout::Reading::ignored },
        { "zoom below the scale", 0.5, 0, PMidiEditorLayout::Reading::ignored },
        { "zoom above the scale", 6.0, 0, PMidiEditorLayout::Reading::ignored },
        { "negative scroll", 1.0, -1, PMidiEditorLayout::Reading::ignored },
        { "both ends of the scale", 5.0, 0, PMidiEditorLayout::Reading::accepted },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PMidiEditorLayout written;
        written.verticalZoom = c.zoom;
        written.verticalScroll = c.scroll;
        written.insertVelocity = 10;
        FMemoryStream stream;
        written.write(stream);
        stream.rewind();
        PMidiEditorLayout read = stored();
        EXPECT_EQ(read.read(stream), c.expected);
        if (c.expected == PMidiEditorLayout::Reading::ignored)
            expectSame(read, stored());
        else
            EXPECT_EQ(read.insertVelocity, 10);
    }
}

TEST(MidiEditorLayoutTest, AnotherTagOrAShortBlockIsRejected) {
    FMemoryStream other;
    other.writeUInt32(0x236D1C95);
    other.rewind();
    PMidiEditorLayout read = stored();
    EXPECT_EQ(read.read(other), PMidiEditorLayout::Reading::rejected);
    FMemoryStream shortBlock;
    shortBlock.writeUInt32(PMidiEditorLayout::currentTag);
    shortBlock.writeInt16(1);
    shortBlock.rewind();
    EXPECT_EQ(read.read(shortBlock), PMidiEditorLayout::Reading::rejected);
    expectSame(read, stored());
}
