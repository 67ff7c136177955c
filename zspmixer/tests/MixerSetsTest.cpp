#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "zspmixer/ZSPMixerSet.h"
#include "zspmixer/ZspMixerSets.h"

#include <gtest/gtest.h>

TEST(ZspMixerSets, TwoSetsToBeginWithAllAndAllButTracks) {
    ZspMixerSets sets;
    ASSERT_EQ(sets.getCount(), 2);
    EXPECT_EQ(sets.at(2), nullptr);
    EXPECT_EQ(sets.at(0)->getName(), " 1  All");
    EXPECT_EQ(sets.at(1)->getName(), " 2  All but Tracks");
    const std::vector<const char*> folders { "Channels", "ReWire", "ZSP Instruments", "Groups" };
    const std::vector<int> counts { 502, 128, 8, 64 };
    for (int set = 0; set < 2; ++set) {
        ASSERT_EQ(sets.at(set)->getFolderCount(), 4);
        for (int folder = 0; folder < 4; ++folder) {
            EXPECT_EQ(sets.at(set)->getFolderName(folder), folders[folder]);
            EXPECT_EQ(sets.at(set)->getFolderChannelCount(folder), counts[folder]);
            EXPECT_EQ(sets.at(set)->getFolderFlag(folder), set == 0 || folder != 0) << set << "/" << folder;
        }
    }
    EXPECT_EQ(ZSPMixerSet().getName(), "Default");
}

TEST(ZspMixerSets, CopiesShareTheSetsAndTheArchiveRoundTrips) {
    ZspMixerSets sets;
    FSharedHolder<ZspMixerSets> copy(static_cast<ZspMixerSets*>(sets.clone()));
    EXPECT_EQ(copy->at(1), sets.at(1));
    sets.at(1)->setChannelShown(3, 10, false);
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive archive(stream.get(), true);
        ASSERT_TRUE(sets.writeTo(&archive));
    }
    stream->seek(0, FStream::fromStart);
    ZspMixerSets read;
    FStreamArchive archive(stream.get(), false);
    ASSERT_TRUE(read.readFrom(&archive));
    ASSERT_EQ(read.getCount(), 2);
    EXPECT_EQ(read.at(1)->getName(), " 2  All but Tracks");
    EXPECT_FALSE(read.at(1)->isChannelShown(3, 10));
    EXPECT_FALSE(read.at(1)->getFolderFlag(0));
    EXPECT_EQ(read.at(1)->countShown(), 701);
}
