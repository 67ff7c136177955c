#include "automation/MAutomationTrack.h"
#include "automation/MParamEvent.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "devices/PController.h"
#include "devices/PParamEvent.h"
#include "engine/MListNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Entry {
    std::int32_t tag;
    float value;
};

// A stored track record written byte by byte, as another program version left it.
FSharedHolder<FMemoryStream> storedRecord(const std::vector<Entry>& entries, int version, std::int32_t count,
                                          bool withSwitches = true) {
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    stream->writeInt32(count);
    for (const Entry& e : entries) {
        stream->writeInt32(e.tag);
        stream->writeFloat(e.value);
        if (version >= 1) stream->writeInt16(MAutoParamEntry::muted | MAutoParamEntry::switchKind);
    }
    if (withSwitches) {
        stream->writeInt16(1);
        stream->writeInt16(0);
    }
    stream->rewind();
    return stream;
}

}  // namespace

TEST(AutomationTrack, ATrackSurvivesTheArchive) {
    PController controller("Channel 1");
    MAutomationTrack track(&controller);
    for (std::int32_t tag : { 12, 3, 7 }) track.addParameter(tag, tag / 100.0f);
    track.setParameterHasData(3, true);
    track.setParameterMuted(7, true);
    track.setParameterShown(12, true);
    track.getAutomation().setRead(true);
    track.getAutomation().setWrite(true);

    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive archive(stream.get(), true);
        ASSERT_TRUE(archive.writeObject(&track, false));
    }
    stream->rewind();
    FStreamArchive archive(stream.get(), false);
    auto* read = static_cast<MAutomationTrack*>(archive.readObject("MAutomationTrack", false));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getParameterCount(), 3);
    std::int32_t tags[3] {};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(read->getParameterTag(i, tags[i]));
    EXPECT_EQ(std::vector<std::int32_t>(tags, tags + 3), (std::vector<std::int32_t> { 3, 7, 12 }));
    EXPECT_FLOAT_EQ(read->getParameterValue(12), 0.12f);
    EXPECT_TRUE(read->hasParameterData(3));
    EXPECT_FALSE(read->hasParameterData(7));
    EXPECT_FALSE(read->isParameterMuted(7)) << "a loaded parameter is never muted";
    EXPECT_FALSE(read->isParameterShown(12)) << "shown is not stored";
    EXPECT_TRUE(read->getAutomation().getRead());
    EXPECT_TRUE(read->getAutomation().getWrite());
    delete read;
}

TEST(AutomationTrack, SwitchesOfAnUnboundTrackAreStoredOff) {
    MAutomationTrack track;
    track.addParameter(1, 0.5f);
    track.getAutomation().setRead(true);
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    ASSERT_TRUE(track.writeTable(stream.get()));
    stream->rewind();
    MAutomationTrack read;
    ASSERT_TRUE(read.readTable(stream.get(), MAutomationTrack::storedVersion));
    EXPECT_FALSE(read.getAutomation().getRead());
    CmText name;
    ASSERT_TRUE(read.getParameterName(0, name));
    EXPECT_STREQ(name.getChars(), "1") << "without a controller the tag names the parameter";
}

TEST(AutomationTrack, VersionZeroRecordsHaveNoFlags) {
    auto stream = storedRecord({ { 5, 0.25f }, { 1, 0.75f } }, 0, 2);
    MAutomationTrack track;
    ASSERT_TRUE(track.readTable(stream.get(), 0));
    ASSERT_EQ(track.getParameterCount(), 2);
    EXPECT_EQ(track.findParameter(1), 0);
    EXPECT_FLOAT_EQ(track.getParameterValue(5), 0.25f);
    EXPECT_TRUE(track.hasParameterData(5));
    EXPECT_EQ(track.getReductionMode(5), MAutomationTrack::reduceLine) << "not a switch";
    EXPECT_TRUE(track.getAutomation().getRead());
    EXPECT_FALSE(track.getAutomation().getWrite());
}

TEST(AutomationTrack, DamagedRecordsChangeNothing) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::int32_t count;
        bool withSwitches;
    } cases[] = {
        { "a count beyond the bytes", { { 1, 0.5f } }, 1 << 30, true },
        { "a negative count", { { 1, 0.5f } }, -1, true },
        { "entries cut short", { { 1, 0.5f } }, 2, true },
        { "no switches", { { 1, 0.5f } }, 1, false },
    };
    for (const Case& c : cases) {
        auto stream = storedRecord(c.entries, 1, c.count, c.withSwitches);
        MAutomationTrack track;
        track.addParameter(40, 0.1f);
        EXPECT_FALSE(track.readTable(stream.get(), 1)) << c.what;
        EXPECT_EQ(track.getParameterCount(), 1) << c.what;
    }
}

TEST(AutomationTrack, TheTableKeepsTagsInOrder) {
    MAutomationTrack track;
    EXPECT_TRUE(track.addParameter(9, 0.3f));
    EXPECT_TRUE(track.addParameter(9, 0.8f));
    EXPECT_EQ(track.getParameterCount(), 1);
    EXPECT_FLOAT_EQ(track.getParameterValue(9), 0.3f) << "a present tag keeps its entry";
    EXPECT_FLOAT_EQ(track.getParameterValue(2), -1.0f);
    EXPECT_FALSE(track.hasParameterData(9));
    EXPECT_FALSE(track.hasParameterData(2));
    std::int32_t tag = 0;
    EXPECT_FALSE(track.getParameterTag(1, tag));
    EXPECT_TRUE(track.removeParameter(9));
    EXPECT_EQ(track.findParameter(9), -1);
}

TEST(ParamEvent, LengthAndExtentFollowTheSameTag) {
    FSharedHolder<MListNode> list(new MListNode);
    auto* first = new MParamEvent(1.0, 1, 0.2f, false);
    auto* other = new MParamEvent(2.0, 2, 0.9f, true);
    auto* last = new MParamEvent(3.0, 1, 0.6f, false);
    for (MParamEvent* point : { first, other, last }) ASSERT_TRUE(list->insertEvent(point));
    EXPECT_DOUBLE_EQ(first->getLength(), 2.0);
    EXPECT_DOUBLE_EQ(last->getLength(), MParamEvent::noNextLength);
    double from = 0, to = 0;
    last->getExtent(from, to, false);
    EXPECT_EQ(from, 1.0);
    EXPECT_EQ(to, MParamEvent::extentEnd);
    other->getExtent(from, to, false);
    EXPECT_EQ(from, 0.0);
    double time = 0;
    float value = 0;
    EXPECT_TRUE(first->getNextPoint(time, value));
    EXPECT_EQ(value, 0.6f);
    EXPECT_FALSE(last->getNextPoint(time, value));
    EXPECT_EQ(time, 3.0);
    EXPECT_TRUE(other->isTouching());
    EXPECT_TRUE(other->hasFlag(MEvent::notResizableFlag));
    FSharedHolder<MParamEvent> copy(static_cast<MParamEvent*>(other->clone()));
    EXPECT_TRUE(copy->isTouching());
    EXPECT_FALSE(copy->isEqual(other)) << "equality is identity";
}

TEST(ParamEvent, ThePointSurvivesTheArchive) {
    MParamEvent point(4.5, 17, 0.375f, true);
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive archive(stream.get(), true);
        ASSERT_TRUE(point.writeTo(&archive));
    }
    stream->rewind();
    FStreamArchive archive(stream.get(), false);
    MParamEvent read;
    ASSERT_TRUE(read.readFrom(&archive));
    EXPECT_EQ(read.getTag(), 17);
    EXPECT_EQ(read.getStart(), 4.5);
    EXPECT_EQ(read.getValue(), 0.375f);
    EXPECT_FALSE(read.isTouching()) << "the touch flag is not stored";
}

TEST(ParamEvent, QueuedRampsShortenAlongTheirLine) {
    struct Case {
        const char* what;
        bool fromStart;
        double d;
        double start, length;
        float startValue, endValue;
    } cases[] = {
        { "start moved", true, 1.0, 1.0, 3.0, 0.25f, 1.0f },
        { "end moved", false, 1.0, 0.0, 3.0, 0.0f, 0.75f },
        { "shortened past its start", false, 9.0, 0.0, 0.0, 0.0f, 0.0f },
    };
    for (const Case& c : cases) {
        PParamEvent ramp(0.0, 3, 0.0f);
        ramp.setEndValue(1.0f);
        ramp.setLength(4.0);
        c.fromStart ? ramp.moveStartKeepEnd(c.d) : ramp.shortenBy(c.d);
        EXPECT_EQ(ramp.getStart(), c.start) << c.what;
        EXPECT_EQ(ramp.getLength(), c.length) << c.what;
        EXPECT_FLOAT_EQ(ramp.getStartValue(), c.startValue) << c.what;
        EXPECT_FLOAT_EQ(ramp.getEndValue(), c.endValue) << c.what;
    }
}
