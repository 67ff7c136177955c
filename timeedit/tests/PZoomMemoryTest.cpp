// The zoom memory: stored visible ranges named after the list's count, the
// jump to one and back, "Full", the menu's text, and the list's stored form.
#include "timeedit/PZoomMemory.h"

#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "gui/controls/UTextButton.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "gui/views/UScrollView.h"
#include "testsupport/timeedit/TimeEditorFixture.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PZoomLocation.h"
#include "timeedit/PZoomLocationMenu.h"
#include "timeedit/PZoomLocationValue.h"
#include "timeedit/PZoomLocations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

class PZoomMemoryTest : public TimeEditorTest {
protected:
    void SetUp() override {
        TimeEditorTest::SetUp();
        editor->setZoomLocations(locations.get());
        lanes = new SpanView(URect(0, 0, 100, 100), 100.0);
        editor->installTimeView(lanes, URect(0, 300, viewportWidth + 4, 440), PTimeEditor::horizontalBarInstall);
        memory = editor->getZoomMemory();
        settle();
    }

    void show(double start, double end) {
        ASSERT_TRUE(editor->setVisibleRange(at(start), at(end), true));
        settle();
    }
    // As the buttons and the menu tell the strip.
    void send(std::int32_t tag, int value = 1) {
        FSharedHolder<UValue> sender(new UIntValue(0, 100));
        sender->setValue(value);
        sender->setTag(tag);
        memory->update(sender.get(), UValue::valueChanged);
        settle();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (int index = 0; index < locations->getCount(); ++index)
            out.emplace_back(locations->getAt(index)->getNameText().getChars());
        return out;
    }
    std::string menuText() const {
        CmText text;
        memory->getMenuValue()->toString(text);
        return text.getChars();
    }

    FSharedHolder<PZoomLocations> locations { new PZoomLocations };
    SpanView* lanes { nullptr };
    PZoomMemory* memory { nullptr };
};

using Names = std::vector<std::string>;

TEST_F(PZoomMemoryTest, SitsAtTheLeftOfTheFirstHorizontalScrollBar) {
    ASSERT_NE(memory, nullptr);
    UScrollView* pane = editor->findScrollViewOf(lanes);
    URect bar;
    pane->getHorizontalBarFrame(bar);
    EXPECT_EQ(memory->getSuperview(), pane);
    EXPECT_EQ(memory->getFrame().left, 0);
    EXPECT_EQ(bar.left, memory->getFrame().right) << "the bar starts after the strip";
    EXPECT_EQ(memory->getFrame().top, bar.top);
    const int h = memory->getHeight();
    auto* plus = dynamic_cast<UTextButton*>(memory->getFirstSubview());
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->getFrame(), URect(0, 0, h, h));
    EXPECT_EQ(plus->getValueObject()->getTag(), PZoomMemory::storeTag);
    EXPECT_EQ(memory->getMenu()->getFrame().left, 2 * h + 1);
    EXPECT_EQ(memory->getMenu()->getFrame().right, memory->getWidth());
}

TEST_F(PZoomMemoryTest, StoredRangesAreNamedAfterTheCountAndFullStays) {
    EXPECT_EQ(names(), Names({ "Full" })) << "a new list";
    show(10.0, 20.0);
    send(PZoomMemory::storeTag);
    show(30.0, 50.0);
    send(PZoomMemory::storeTag);
    EXPECT_EQ(names(), Names({ "Full", "Zoom 1", "Zoom 2" }));
    EXPECT_EQ(memory->getMenuValue()->getValue(), 2) << "the new entry is selected";
    EXPECT_EQ(menuText(), "Zoom 2");
    EXPECT_NEAR(locations->getAt(1)->getStart().getValue(), 10.0, 0.1);
    EXPECT_NEAR(locations->getAt(1)->getEnd().getValue(), 20.0, 0.1);

    memory->getMenuValue()->setValue(1);
    send(PZoomMemory::removeTag);
    send(PZoomMemory::storeTag);
    EXPECT_EQ(names(), Names({ "Full", "Zoom 2", "Zoom 2" })) << "the name follows the count";

    memory->getMenuValue()->setValue(0);
    send(PZoomMemory::removeTag);
    EXPECT_EQ(locations->getCount(), 3) << "Full is not removed";
    EXPECT_EQ(memory->getMenuValue()->getMax(), 2);
}

TEST_F(PZoomMemoryTest, AJumpRemembersWhereItLeftAndFullLeavesThatAlone) {
    show(10.0, 20.0);
    send(PZoomMemory::storeTag);
    send(PZoomMemory::backTag);
    EXPECT_NEAR(visibleStart(), 10.0, 0.1) << "nothing saved yet: back does nothing";

    show(30.0, 50.0);
    send(PZoomMemory::selectTag, 1);
    EXPECT_NEAR(visibleStart(), 10.0, 0.1);
    EXPECT_NEAR(visibleEnd(), 20.0, 0.1);

    send(PZoomMemory::selectTag, 0);
    PTimeScale* scale = editor->getTimeScale();
    EXPECT_NEAR(visibleStart(), scale->getRangeStart().getValue(), 0.1) << "Full shows the whole range";
    EXPECT_NEAR(visibleEnd(), scale->getRangeEnd().getValue(), 0.5);

    send(PZoomMemory::backTag);
    EXPECT_NEAR(visibleStart(), 30.0, 0.1) << "back to the range before the jump, not before Full";
    EXPECT_NEAR(visibleEnd(), 50.0, 0.1);
}

TEST_F(PZoomMemoryTest, TheMenuTextIsTheEntrysNameAndRenamesIt) {
    show(10.0, 20.0);
    send(PZoomMemory::storeTag);
    memory->getMenuValue()->fromString("Verse");
    EXPECT_EQ(names(), Names({ "Full", "Verse" }));
    EXPECT_EQ(menuText(), "Verse");
    locations->removeAt(1);
    EXPECT_EQ(menuText(), "Invalid") << "an index beyond the list";
    memory->getMenuValue()->fromString("Chorus");
    EXPECT_EQ(names(), Names({ "Full" })) << "nothing to rename";
}

// ---- Stored form -------------------------------------------------------------------------

class PZoomLocationsStoredFormTest : public ::testing::Test {
protected:
    // The stored count, then the entries as given.
    static void store(FMemoryStream& stream, std::uint32_t count, const std::vector<PZoomLocation*>& entries) {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(stream.writeUInt32(count));
        for (PZoomLocation* entry : entries) {
            ASSERT_TRUE(entry->writeTo(&writer));
            entry->release();
        }
    }
    static bool readBack(FMemoryStream& stream, PZoomLocations& into) {
        stream.rewind();
        FStreamArchive reader(&stream, false);
        return into.readFrom(&reader);
    }
};

TEST_F(PZoomLocationsStoredFormTest, ComesBackWithFullFirstWhateverItsStoredName) {
    PZoomLocations list;
    FSharedHolder<PZoomLocation> verse(new PZoomLocation("Verse", at(12.5), at(30.0)));
    list.append(verse.get());
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(list.writeTo(&writer));
    }
    PZoomLocations back;
    ASSERT_TRUE(readBack(stream, back));
    ASSERT_EQ(back.getCount(), 2);
    EXPECT_STREQ(back.getAt(0)->getNameText().getChars(), "Full");
    EXPECT_STREQ(back.getAt(1)->getNameText().getChars(), "Verse");
    EXPECT_DOUBLE_EQ(back.getAt(1)->getStart().getValue(), 12.5);
    EXPECT_DOUBLE_EQ(back.getAt(1)->getEnd().getValue(), 30.0);

    FMemoryStream renamed;
    store(renamed, 1, { new PZoomLocation("Intro", at(1.0), at(2.0)) });
    ASSERT_TRUE(readBack(renamed, back));
    ASSERT_EQ(back.getCount(), 1);
    EXPECT_STREQ(back.getAt(0)->getNameText().getChars(), "Full") << "the first entry is always Full";
}

TEST_F(PZoomLocationsStoredFormTest, DamagedListsAreRefusedAndLeaveTheListAsItWas) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* label;
        std::uint32_t count;
        std::vector<double> times;  // start and end of each stored entry
    };
    const Case cases[] {
        { "a count past the bytes left", 0xFFFFFFFF, { 1.0, 2.0 } },
        { "one entry more than stored", 2, { 1.0, 2.0 } },
        { "a start that is not a number", 1, { nan, 2.0 } },
        { "an infinite end", 2, { 1.0, 2.0, 3.0, infinity } },
    };
    for (const Case& c : cases) {
        FMemoryStream stream;
        std::vector<PZoomLocation*> entries;
        for (std::size_t i = 0; i + 1 < c.times.size(); i += 2)
            entries.push_back(new PZoomLocation("Stored", at(c.times[i]), at(c.times[i + 1])));
        store(stream, c.count, entries);
        PZoomLocations list;
        EXPECT_FALSE(readBack(stream, list)) << c.label;
        ASSERT_EQ(list.getCount(), 1) << c.label;
        EXPECT_STREQ(list.getAt(0)->getNameText().getChars(), "Full") << c.label;
    }
}

}  // namespace
