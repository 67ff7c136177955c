// The media finder's audio clip criterion: names, sizes in every unit and
// mode, bit size and channels of real files (sox), criteria kept between
// finders, and a stopped search keeping its results.

#include "collect/FSharedHolder.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UStringValue.h"
#include "media/PAudioClipFilter.h"
#include "media/PMediaFinder.h"
#include "media/PPool.h"
#include "media/PVideoClip.h"
#include "media/PVideoClipFilter.h"
#include "media/UChannelValue.h"
#include "media/tests/TestClip.h"
#include "storage/FDefaultPool.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

constexpr double rate { 44100.0 };

std::int64_t framesOf(double seconds) {
    return static_cast<std::int64_t>(seconds * rate);
}

// Asks the finder to stop at the first match, as a press of "Stop" would.
class StoppingFilter : public CmObjectFilter {
public:
    StoppingFilter(PMediaFinder* finder, CmObjectFilter* inner) : finder(finder), inner(inner) { }
    bool matches(CmObject* object) const override {
        if (!inner->matches(object)) return false;
        finder->requestStop();
        return true;
    }
    const char* getName() const override { return "Stopping"; }

    PMediaFinder* finder { nullptr };
    CmObjectFilter* inner { nullptr };
};

struct MediaFinderTest : ::testing::Test {
    // Every test starts from the first criteria the start-up hook writes.
    void SetUp() override {
        PAudioClipFilter::registerDefaults();
        FDefaultPool* settings = FDefaultPool::getGlobal();
        settings->setInt(PAudioClipFilter::section, PAudioClipFilter::flagsKey, PAudioClipFilter::nameFlag);
        settings->setString(PAudioClipFilter::section, PAudioClipFilter::nameKey, "");
        for (const char* key :
             { PAudioClipFilter::sizeUnitsKey, PAudioClipFilter::sizeModeKey, PAudioClipFilter::sizeKey,
               PAudioClipFilter::sizeHighKey, PAudioClipFilter::bitSizeKey })
            settings->setInt(PAudioClipFilter::section, key, 0);
        settings->setInt(PAudioClipFilter::section, PAudioClipFilter::channelsKey, 1);
    }
    PAudioClip* clip(const char* name, double seconds) {
        const std::string file = folder.file(std::string(name) + ".wav");
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        auto* made = new PAudioClip(path.get(), framesOf(seconds), rate);
        pool->addMediaDescriptor(made, nullptr);
        return made;
    }
    std::vector<std::string> found(PMediaFinder& finder, CmObjectFilter& filter) {
        filter.setSearching(nullptr, false);
        finder.search(&filter, nullptr);
        filter.setSearching(nullptr, true);
        std::vector<std::string> names;
        for (int i = 0; i < finder.getResultCount(); ++i) {
            FSharedHolder<CmObject> result(finder.copyResultAt(i));
            names.emplace_back(static_cast<PMediaDescriptor*>(result.get())->getNameText().getChars());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    PAudioClipFilter* filterOf(PMediaFinder& finder) { return static_cast<PAudioClipFilter*>(finder.getCriterion(0)); }
    void switchOn(PAudioClipFilter* filter, std::int32_t tag, bool on) {
        filter->getBox(tag)->userSetValue(on ? 1 : 0);
    }

    FNFileSystem files;
    testsupport::TemporaryFolder folder;
    FSharedHolder<FNPath> project { new FNPath(folder.getPath().c_str(), FNPath::folderKind) };
    FSharedHolder<PPool> pool { new PPool(project.get()) };
};

TEST_F(MediaFinderTest, NamesMatchAnywhereWhateverTheCase) {
    clip("Take 1", 1.0);
    clip("Outtake", 1.0);
    clip("Drums", 1.0);
    FSharedHolder<PMediaFinder> finder(new PMediaFinder(pool.get()));
    PAudioClipFilter* filter = filterOf(*finder);
    filter->getNameValue()->setText("take");
    EXPECT_EQ(found(*finder, *filter), (std::vector<std::string> { "Outtake", "Take 1" }));
    filter->getNameValue()->setText("");
    EXPECT_EQ(found(*finder, *filter).size(), 3u) << "an empty name matches every clip";
}

TEST_F(MediaFinderTest, SizesByUnitAndMode) {
    clip("Short", 9.5);
    clip("Ten", 10.4);
    clip("Minutes19", 19 * 60 + 59.4);
    clip("Minutes20", 19 * 60 + 59.6);
    clip("Minutes10", 600.0);
    clip("Minutes9", 599.4);
    FSharedHolder<PMediaFinder> finder(new PMediaFinder(pool.get()));
    PAudioClipFilter* filter = filterOf(*finder);
    switchOn(filter, PAudioClipFilter::nameTag, false);
    switchOn(filter, PAudioClipFilter::sizeTag, true);
    struct Case {
        int unit;
        int mode;
        int size;
        int high;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { PAudioClipFilter::seconds,
          PAudioClipFilter::greater,
          10,
          0,
          { "Minutes10", "Minutes19", "Minutes20", "Minutes9", "Short", "Ten" } },
        { PAudioClipFilter::seconds, PAudioClipFilter::smaller, 10, 0, {} },
        { PAudioClipFilter::minutes, PAudioClipFilter::between, 10, 20, { "Minutes10", "Minutes19" } },
        { PAudioClipFilter::frames, PAudioClipFilter::smaller, static_cast<int>(framesOf(10.0)), 0, { "Short" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit * 10 + c.mode);
        filter->getSizeUnitsValue()->setValue(c.unit);
        filter->getSizeModeValue()->userSetValue(c.mode);
        filter->getSizeValue()->setValue(c.size);
        filter->getSizeHighValue()->setValue(c.high);
        EXPECT_EQ(filter->getSizeHighValue()->isEnabled(), c.mode == PAudioClipFilter::between);
        EXPECT_EQ(found(*finder, *filter), c.expected);
    }
}

TEST_F(MediaFinderTest, ChannelTextsAndCriteriaKeptBetweenFinders) {
    FSharedHolder<UChannelValue> channels(new UChannelValue(1, 16));
    struct Case {
        const char* typed;
        int value;
        const char* shown;
    };
    const Case cases[] = { { "st", 2, "Stereo" }, { "Mono", 1, "Mono" }, { "6", 6, "6" } };
    for (const Case& c : cases) {
        channels->fromString(c.typed);
        EXPECT_EQ(channels->getValue(), c.value) << c.typed;
        CmText text;
        channels->toString(text);
        EXPECT_STREQ(text.getChars(), c.shown);
    }
    {
        FSharedHolder<PMediaFinder> finder(new PMediaFinder(pool.get()));
        PAudioClipFilter* filter = filterOf(*finder);
        EXPECT_EQ(filter->getFlags(), PAudioClipFilter::nameFlag);
        filter->getNameValue()->setText("kick");
        switchOn(filter, PAudioClipFilter::nameTag, false);
        switchOn(filter, PAudioClipFilter::channelsTag, true);
        filter->getChannelsValue()->fromString("st");
    }
    FSharedHolder<PMediaFinder> again(new PMediaFinder(pool.get()));
    PAudioClipFilter* filter = filterOf(*again);
    EXPECT_EQ(filter->getFlags(), PAudioClipFilter::channelsFlag) << "a switched-off name stays off";
    EXPECT_FALSE(filter->getNameValue()->isEnabled());
    EXPECT_STREQ(filter->getNameValue()->getText().getChars(), "kick");
    EXPECT_EQ(filter->getChannelsValue()->getValue(), 2);
    EXPECT_EQ(filter->getBox(PAudioClipFilter::channelsTag)->getValue(), 1);
}

TEST_F(MediaFinderTest, StopKeepsTheResultsFoundSoFar) {
    clip("Take 1", 1.0);
    clip("Take 2", 1.0);
    clip("Take 3", 1.0);
    FSharedHolder<PMediaFinder> finder(new PMediaFinder(pool.get()));
    PAudioClipFilter* filter = filterOf(*finder);
    filter->getNameValue()->setText("take");
    filter->setSearching(nullptr, false);
    StoppingFilter stopping(finder.get(), filter);
    finder->search(&stopping, nullptr);
    EXPECT_EQ(finder->getResultCount(), 1);
    filter->setSearching(nullptr, true);
    EXPECT_EQ(finder->getResultCount(), 1);
}

TEST_F(MediaFinderTest, BitSizeAndChannelsOfRealFilesPeer) {
    testsupport::runCommand("sox -n -r 44100 -b 16 -c 2 '" + folder.file("stereo16.wav") + "' synth 0.1 sine 440");
    testsupport::runCommand("sox -n -r 44100 -b 24 -c 1 '" + folder.file("mono24.wav") + "' synth 0.1 sine 440");
    clip("stereo16", 0.1);
    clip("mono24", 0.1);
    FSharedHolder<PMediaFinder> finder(new PMediaFinder(pool.get()));
    PAudioClipFilter* filter = filterOf(*finder);
    switchOn(filter, PAudioClipFilter::nameTag, false);
    switchOn(filter, PAudioClipFilter::channelsTag, true);
    filter->getChannelsValue()->fromString("st");
    EXPECT_EQ(found(*finder, *filter), std::vector<std::string> { "stereo16" });
    switchOn(filter, PAudioClipFilter::channelsTag, false);
    switchOn(filter, PAudioClipFilter::bitSizeTag, true);
    filter->getBitSizeValue()->setValue(3);
    EXPECT_EQ(found(*finder, *filter), std::vector<std::string> { "mono24" });
    filter->getBitSizeValue()->setValue(2);
    EXPECT_TRUE(found(*finder, *filter).empty()) << "no 20-bit file";
}

}  // namespace

TEST_F(MediaFinderTest, TheVideoFilterMatchesWholeNamesOfVideoClipsOnly) {
    clip("Intro", 1.0);
    FSharedHolder<FNPath> file(new FNPath(folder.file("Intro.mov").c_str(), FNPath::fileKind));
    auto* video = new PVideoClip(file.get());
    pool->addMediaDescriptor(video, nullptr);
    const std::string videoName = video->getNameText().getChars();
    FSharedHolder<PMediaFinder> finder(new PMediaFinder(pool.get()));
    PVideoClipFilter filter;
    EXPECT_FALSE(filter.getSizeValue()->isEnabled()) << "the size box starts unchecked";
    struct Case {
        std::string name;
        bool nameOn;
        std::vector<std::string> expected;
    };
    const std::string upper = [&] {
        std::string text = videoName;
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }();
    const Case cases[] = { { videoName, true, { videoName } },
                           { upper, true, { videoName } },
                           { "Int", true, {} },
                           { "Int*", true, { videoName } },
                           { "nothing", false, { videoName } } };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        filter.getNameBox()->userSetValue(each.nameOn ? 1 : 0);
        filter.getNameValue()->setText(each.name.c_str());
        EXPECT_EQ(found(*finder, filter), each.expected) << "audio clips never pass";
    }
}
