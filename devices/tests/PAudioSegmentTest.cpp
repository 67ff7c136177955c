#include "devices/PAudioSegment.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class PAudioSegmentTest : public testing::Test {
protected:
    PAudioSegmentTest() {
        segment.setStart(2.0);
        segment.setLength(1.5);
        segment.setOffset(0.25);
        segment.setGain(0.5f);
        segment.setWord2(7);
        segment.setFades(&fadeSettings, 0x5);
        segment.setFlag(PAudioSegment::recordingFlag, true);
        stream->release();
    }

    FMemoryStream* stream { new FMemoryStream };
    PAudioSegment segment { stream };
    CmObject fadeSettings;
};

}  // namespace

TEST(PAudioSegment, ANewSegmentIsNotPlaced) {
    PAudioSegment segment;
    EXPECT_EQ(segment.getStart(), -1.0);
    EXPECT_EQ(segment.getLength(), 0.0);
    EXPECT_EQ(segment.getOffset(), 0.0);
    EXPECT_EQ(segment.getGain(), 1.0f);
    EXPECT_EQ(segment.getPlayStream(), nullptr);
    EXPECT_FALSE(segment.hasFades());
}

TEST_F(PAudioSegmentTest, FadeSwitchesBecomeFlags) {
    EXPECT_EQ(segment.getFlags() & PAudioSegment::anyFadeFlags, 0x10 | 0x40) << "switch word 5: bits 0 and 2";
    EXPECT_TRUE(segment.hasFades());
    EXPECT_EQ(segment.getFadeSettings(), &fadeSettings);
    segment.setFades(&fadeSettings, 0);
    EXPECT_FALSE(segment.hasFades());
    EXPECT_TRUE(segment.hasFlag(PAudioSegment::recordingFlag)) << "other flags stay";
}

TEST_F(PAudioSegmentTest, CopiesWithAndWithoutTimes) {
    FSharedHolder<FMemoryStream> substitute(new FMemoryStream);
    segment.setSubstituteStream(substitute.get());
    EXPECT_EQ(segment.getPlayStream(), substitute.get());

    const PAudioSegment bare(segment, false);
    EXPECT_EQ(bare.getStart(), -1.0);
    EXPECT_EQ(bare.getLength(), 0.0);
    EXPECT_EQ(bare.getTarget(), nullptr);
    EXPECT_EQ(bare.getGain(), 0.5f);
    EXPECT_EQ(bare.getFlags(), segment.getFlags());
    EXPECT_EQ(bare.getWord2(), 7);
    EXPECT_EQ(bare.getPlayStream(), substitute.get());

    const PAudioSegment timed(segment, true);
    EXPECT_EQ(timed.getStart(), 2.0);
    EXPECT_EQ(timed.getOffset(), 0.25);
    EXPECT_EQ(timed.getTarget(), stream);
    EXPECT_EQ(stream->getRefCount(), 2);

    std::unique_ptr<PAudioSegment> clone(static_cast<PAudioSegment*>(segment.clone()));
    EXPECT_EQ(clone->getLength(), 1.5);
    EXPECT_EQ(clone->getFadeSettings(), &fadeSettings);
    EXPECT_EQ(clone->getRefCount(), 1);
    clone.release()->release();
}

TEST_F(PAudioSegmentTest, TheArchiveKeepsTheTimesOnly) {
    FSharedHolder<FMemoryStream> bytes(new FMemoryStream);
    {
        FStreamArchive archive(bytes.get(), true);
        ASSERT_TRUE(segment.writeTo(&archive));
    }
    EXPECT_EQ(bytes->getLength(), 24);
    bytes->rewind();
    PAudioSegment read;
    FStreamArchive archive(bytes.get(), false);
    ASSERT_TRUE(read.readFrom(&archive));
    EXPECT_EQ(read.getStart(), 2.0);
    EXPECT_EQ(read.getLength(), 1.5);
    EXPECT_EQ(read.getOffset(), 0.25);
    EXPECT_EQ(read.getGain(), 1.0f);
    EXPECT_EQ(read.getTarget(), nullptr);
    EXPECT_FALSE(read.hasFades());
    EXPECT_FALSE(read.readFrom(&archive)) << "nothing left";

    std::ostringstream out;
    segment.printOn(out);
    EXPECT_EQ(out.str(), "PAudioSegment S 2 L 1.5 O 0.25 File \n") << "a memory stream has no file";
}
