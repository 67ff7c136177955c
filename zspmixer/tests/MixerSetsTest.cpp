#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "zspmixer/ZSPMixerSet.h"
#include "zspmixer/ZspMixerSetValue.h"
#include "zspmixer/ZspMixerSets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

namespace {

// Sets read from an archive holding none.
void emptyOut(ZspMixerSets& sets) {
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive archive(stream.get(), true);
        ASSERT_TRUE(stream->writeInt32(0) && stream->writeInt16(1));
    }
    stream->seek(0, FStream::fromStart);
    FStreamArchive archive(stream.get(), false);
    ASSERT_TRUE(sets.readFrom(&archive));
    ASSERT_EQ(sets.getCount(), 0);
}

std::vector<std::string> textsOf(ZspMixerSetValue& value) {
    std::vector<std::string> texts;
    for (int v = value.getMin(); v <= value.getMax(); ++v) {
        value.setValue(v);
        CmText text;
        value.toString(text);
        texts.emplace_back(text.getChars());
    }
    return texts;
}

}  // namespace

// The choices are the sets held when the value is made, "EDIT" first when asked for.
TEST(ZspMixerSetValue, ChoicesAreTheStoredSets) {
    FSharedHolder<ZspMixerSets> two(new ZspMixerSets);
    FSharedHolder<ZspMixerSets> none(new ZspMixerSets);
    emptyOut(*none);
    const struct {
        ZspMixerSets* sets;
        bool withEdit;
        std::vector<std::string> texts;
    } cases[] {
        { two.get(), true, { "EDIT", " 1  All", " 2  All but Tracks" } },
        { two.get(), false, { " 1  All", " 2  All but Tracks" } },
        { none.get(), true, { "EDIT" } },
    };
    for (const auto& c : cases) {
        ZspMixerSetValue value(c.withEdit, c.sets);
        EXPECT_EQ(value.getMin(), 0);
        EXPECT_EQ(value.getMax(), static_cast<int>(c.texts.size()) - 1);
        EXPECT_EQ(textsOf(value), c.texts) << c.withEdit << " " << c.sets->getCount();
    }
}

// A value follows its sets when others replace them, and so does a copy: fewer sets pull the
// choice back into the range, so no place past the sets shows "???", and more widen it.
TEST(ZspMixerSetValue, TheRangeFollowsTheSetsWhenOthersReplaceThem) {
    FSharedHolder<ZspMixerSets> sets(new ZspMixerSets);
    ZspMixerSetValue value(true, sets.get());
    value.setValue(2);
    FSharedHolder<ZspMixerSetValue> copy(static_cast<ZspMixerSetValue*>(value.clone()));
    emptyOut(*sets);
    for (ZspMixerSetValue* shown : { &value, copy.get() }) {
        EXPECT_EQ(shown->getMax(), 0);
        EXPECT_EQ(shown->getValue(), 0) << "back in the range";
        EXPECT_EQ(textsOf(*shown), (std::vector<std::string> { "EDIT" }));
    }
    sets->assign(ZspMixerSets());
    for (ZspMixerSetValue* shown : { &value, copy.get() })
        EXPECT_EQ(textsOf(*shown), (std::vector<std::string> { "EDIT", " 1  All", " 2  All but Tracks" }));
}
