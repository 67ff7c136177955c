#include "devices/PMixerSet.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"

#include <gtest/gtest.h>

namespace {

// Counts the set's change announcements.
class ChangeCounter : public CmObject {
public:
    CmObject* clone() const override { return nullptr; }
    void update(CmObject*, FChangeMessage) override { ++changes; }
    int changes { 0 };
};

}  // namespace

TEST(PMixerSet, NewFoldersShowEveryChannel) {
    PMixerSet set;
    EXPECT_EQ(set.getName(), "Default");
    set.addFolder(502, "Channels");
    set.addFolder(8, "Instruments");
    EXPECT_EQ(set.countShownInFolder(0), 502);
    EXPECT_EQ(set.countHiddenInFolder(0), 0);
    EXPECT_EQ(set.countShown(), 510);
    EXPECT_FALSE(set.isChannelShown(0, 502)) << "outside the folder";
    EXPECT_FALSE(set.isChannelShown(2, 0)) << "no such folder";
}

TEST(PMixerSet, ShrinkingAFolderKeepsTheFlagsBeyondIt) {
    PMixerSet set;
    set.addFolder(8, "Instruments");
    set.setChannelShown(0, 6, false);
    set.setFolderChannelCount(0, 4);
    EXPECT_EQ(set.countShown(), 4);
    set.setFolderChannelCount(0, 8);
    EXPECT_FALSE(set.isChannelShown(0, 6));
    EXPECT_EQ(set.countHiddenInFolder(0), 1);
    set.setFolderChannelCount(0, 10);
    EXPECT_TRUE(set.isChannelShown(0, 9)) << "new channels are shown";
}

TEST(PMixerSet, TheNthShownChannelCountsOverAllFolders) {
    PMixerSet set;
    set.addFolder(4, "A");
    set.addFolder(3, "B");
    set.setChannelShown(0, 1, false);
    set.setChannelShown(1, 0, false);
    struct Case {
        int n;
        int flat;
    };
    for (const Case& c :
         { Case { 0, 0 }, Case { 1, 2 }, Case { 2, 3 }, Case { 3, 5 }, Case { 4, 6 }, Case { 5, -1 }, Case { -1, -1 } })
        EXPECT_EQ(set.flatIndexOfShown(c.n), c.flat) << c.n;
}

TEST(PMixerSet, ChangesAreAnnouncedOnlyWhenABitChanges) {
    PMixerSet set;
    set.addFolder(4, "A");
    ChangeCounter counter;
    set.addDependent(&counter);
    set.setChannelShown(0, 1, true);
    set.setChannel(0, 1, PMixerSet::secondMask, true);
    set.setChannelShown(0, 1, false);
    set.setFolderFlag(0, true);
    set.setFolderChannelCount(0, 4);
    set.removeDependent(&counter);
    EXPECT_EQ(counter.changes, 2);
    EXPECT_TRUE(set.testChannel(0, 1, PMixerSet::secondMask));
    EXPECT_TRUE(set.getFolderFlag(0));
}

TEST(PMixerSet, TheArchiveKeepsFoldersFlagsAndSettings) {
    PMixerSet set("Mine");
    set.addFolder(5, "A");
    set.addFolder(2, "B");
    set.setChannelShown(0, 3, false);
    set.setFolderFlag(1, true);
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive archive(stream.get(), true);
        ASSERT_TRUE(set.writeTo(&archive));
    }
    stream->seek(0, FStream::fromStart);
    PMixerSet read;
    read.addFolder(9, "dropped on reading");
    FStreamArchive archive(stream.get(), false);
    ASSERT_TRUE(read.readFrom(&archive));
    EXPECT_EQ(read.getName(), "Mine");
    ASSERT_EQ(read.getFolderCount(), 2);
    EXPECT_EQ(read.getFolderName(1), "B");
    EXPECT_FALSE(read.isChannelShown(0, 3));
    EXPECT_TRUE(read.getFolderFlag(1));
    EXPECT_EQ(read.getSetting(3), 400);
    PMixerSet copy(read);
    copy.setChannelShown(0, 0, false);
    EXPECT_TRUE(read.isChannelShown(0, 0)) << "a copy has flags of its own";
}
