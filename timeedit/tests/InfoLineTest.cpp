// The info line of a track view list: the strip names what the selection holds and
// shows one selected part's fields; each edited field becomes an edit of the part.

#include "collect/CmArray.h"
#include "engine/MRemoveCommand.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GSelection.h"
#include "graphed/GTool.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UStringValue.h"
#include "testsupport/timeedit/TrackViewFixture.h"
#include "timeedit/MLockValue.h"
#include "timeedit/MRelativeTimeValue.h"
#include "timeedit/PArrangeInfoView.h"
#include "timeedit/PPartInfoView.h"
#include "timeedit/PRangeSelection.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class InfoLineTest : public TrackViewTest {
protected:
    void SetUp() override {
        TrackViewTest::SetUp();
        PPartInfoView::registerView();
        first = addTrack("One");
        second = addTrack("Two");
        tracksChanged();
        verse = addEvent(first, 10.0, 5.0, "Verse");
        chorus = addEvent(second, 20.0, 5.0, "Chorus");
        settle();
        strip = new PArrangeInfoView(URect(0, 440, 1000, 468));
        editor->addSubview(strip);
        list->setSelectionInfo(strip);
    }
    void TearDown() override {
        list->setSelectionInfo(nullptr);
        TrackViewTest::TearDown();
    }
    void select(const std::vector<MEvent*>& events) {
        GSelection* selection = list->getSelection();
        selection->removeAll();
        for (MEvent* event : events) selection->add(event);
        list->refreshSelectionInfo();
    }
    PPartInfoView* partInfo() const { return dynamic_cast<PPartInfoView*>(strip->getChild()); }
    std::string message() const { return strip->getMessage() ? strip->getMessage() : ""; }
    int undoSteps() const { return root->getHistory() ? root->getHistory()->getUndoCount() : 0; }
    std::string lastUndoTitle() const {
        GAction* action = root->getHistory() ? root->getHistory()->peekUndo() : nullptr;
        return action ? action->getTitle().getChars() : "";
    }
    void typeTime(TTimeValue* value, double seconds) {
        value->setTimeAndNotify(TTime(TTimeDomain(), seconds));
        settle();
    }

    MTrackEvent* first { nullptr };
    MTrackEvent* second { nullptr };
    MPartEvent* verse { nullptr };
    MPartEvent* chorus { nullptr };
    PArrangeInfoView* strip { nullptr };  // the editor's subview
};

}  // namespace

TEST_F(InfoLineTest, TheStripNamesWhatTheSelectionHolds) {
    EXPECT_EQ(message(), "No Object Selected");
    select({ verse });
    ASSERT_NE(partInfo(), nullptr) << "one part shows its own line";
    EXPECT_EQ(partInfo()->getPart(), verse);
    EXPECT_EQ(strip->getShownView(), list->laneAt(0));
    EXPECT_EQ(strip->getStartValue(), partInfo()->getStartValue());
    select({ verse, chorus });
    EXPECT_EQ(message(), "Multiple Objects Selected");
    EXPECT_EQ(strip->getStartValue(), nullptr);
    select({});
    EXPECT_EQ(message(), "No Object Selected");
    strip->setInfo(first, list->laneAt(0));
    EXPECT_EQ(message(), "Unknown Object Selected") << "no info view is registered for a track";
}

TEST_F(InfoLineTest, ThePartsValuesAreShown) {
    verse->setFlag(MEvent::sizeLockedFlag, true);
    select({ verse });
    PPartInfoView* info = partInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->getNameValue()->getText().getChars(), "Verse");
    EXPECT_DOUBLE_EQ(info->getStartValue()->getTime().getValueIn(TTimeDomain()), 10.0);
    EXPECT_DOUBLE_EQ(info->getEndValue()->getTime().getValueIn(TTimeDomain()), 15.0);
    EXPECT_DOUBLE_EQ(info->getLengthValue()->getOffset(), 5.0);
    EXPECT_EQ(info->getMuteValue()->getValue(), 0);
    EXPECT_EQ(info->getLockValue()->getValue(), MLockValue::sizeLock);
}

// Typing the same name changes nothing; a new name renames the part outside the history.
TEST_F(InfoLineTest, ANewNameRenamesWithoutAnUndoStep) {
    select({ verse });
    PPartInfoView* info = partInfo();
    ASSERT_NE(info, nullptr);
    info->getNameValue()->setTextByUser("Verse");
    settle();
    info->getNameValue()->setTextByUser("Bridge");
    settle();
    EXPECT_STREQ(verse->getName()->getChars(), "Bridge");
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(InfoLineTest, EachEditIsOneTitledStep) {
    select({ verse });
    PPartInfoView* info = partInfo();
    ASSERT_NE(info, nullptr);
    typeTime(info->getStartValue(), 12.0);
    EXPECT_DOUBLE_EQ(verse->getStart(), 12.0);
    EXPECT_EQ(lastUndoTitle(), PPartInfoView::moveTitle);
    info->getLengthValue()->userSetOffset(3.0);
    settle();
    EXPECT_DOUBLE_EQ(verse->getLength(), 3.0);
    EXPECT_EQ(lastUndoTitle(), PPartInfoView::sizeTitle);
    info->getLockValue()->userSetValue(MLockValue::positionLock);
    settle();
    EXPECT_TRUE(verse->getFlags() & MEvent::positionLockedFlag);
    EXPECT_EQ(lastUndoTitle(), PPartInfoView::lockTitle);
    EXPECT_EQ(undoSteps(), 3);
    info->getLockValue()->userSetValue(MLockValue::positionLock);
    settle();
    EXPECT_EQ(undoSteps(), 3) << "the same lock makes no step";
    info->getLockValue()->userSetValue(0);
    settle();
    EXPECT_EQ(lastUndoTitle(), PPartInfoView::unlockTitle);
    root->getHistory()->undo();
    root->getHistory()->undo();
    settle();
    EXPECT_FALSE(verse->getFlags() & MEvent::positionLockedFlag);
    EXPECT_DOUBLE_EQ(info->getLengthValue()->getOffset(), 3.0) << "the line follows the undone part";
}

TEST_F(InfoLineTest, AnEndBeforeTheStartIsIgnored) {
    select({ verse });
    PPartInfoView* info = partInfo();
    ASSERT_NE(info, nullptr);
    for (double end : { 5.0, 10.0 }) {
        typeTime(info->getEndValue(), end);
        EXPECT_DOUBLE_EQ(verse->getLength(), 5.0) << end;
        EXPECT_EQ(undoSteps(), 0) << end;
        EXPECT_DOUBLE_EQ(info->getEndValue()->getTime().getValueIn(TTimeDomain()), 15.0) << "shown again";
    }
    typeTime(info->getEndValue(), 18.0);
    EXPECT_DOUBLE_EQ(verse->getLength(), 8.0);
    EXPECT_EQ(lastUndoTitle(), PPartInfoView::sizeTitle);
}

TEST_F(InfoLineTest, MuteChangesThePartWithoutAStep) {
    select({ verse });
    PPartInfoView* info = partInfo();
    ASSERT_NE(info, nullptr);
    info->getMuteValue()->userSetValue(1);
    settle();
    EXPECT_TRUE(verse->isMuted());
    EXPECT_EQ(undoSteps(), 0);
}

// A lock of the part disables the fields it guards; a locked track disables all but Lock.
TEST_F(InfoLineTest, LocksDisableTheirFields) {
    struct Case {
        MEvent* locked;
        std::uint16_t flag;
        bool start, end, length, offset, name, mute;
    };
    const Case cases[] {
        { nullptr, 0, true, true, true, true, true, true },
        { verse, MEvent::positionLockedFlag, false, true, true, false, true, true },
        { verse, MEvent::sizeLockedFlag, true, false, false, true, true, true },
        { verse, MEvent::lockedForOthersFlag, true, true, true, true, false, false },
        { first, MEvent::positionLockedFlag, false, false, false, false, false, false },
    };
    for (const Case& c : cases) {
        verse->setFlag(MEvent::lockFlagsMask, false);
        first->setFlag(MEvent::lockFlagsMask, false);
        if (c.locked) c.locked->setFlag(c.flag, true);
        select({});
        select({ verse });
        PPartInfoView* info = partInfo();
        ASSERT_NE(info, nullptr);
        const int row = static_cast<int>(&c - cases);
        EXPECT_EQ(info->getStartValue()->isEnabled(), c.start) << row;
        EXPECT_EQ(info->getEndValue()->isEnabled(), c.end) << row;
        EXPECT_EQ(info->getLengthValue()->isEnabled(), c.length) << row;
        EXPECT_EQ(info->getOffsetValue()->isEnabled(), c.offset) << row;
        EXPECT_EQ(info->getNameValue()->isEnabled(), c.name) << row;
        EXPECT_EQ(info->getMuteValue()->isEnabled(), c.mute) << row;
        EXPECT_TRUE(info->getLockValue()->isEnabled()) << row;
    }
}

// A range selection holds the parts it covers: after a part left the project elsewhere
// it covers the one that is left, and the part again after the removal is undone.
TEST_F(InfoLineTest, ARangeCoversWhatIsLeftAfterAPartLeavesTheProjectElsewhere) {
    class RangeTool : public GTool {
    public:
        int getSelectionKinds() const override { return GSelection::rangeKind; }
    };
    root->activate();
    FSharedHolder<RangeTool> tool(new RangeTool);
    list->setTool(tool.get());
    auto* range = dynamic_cast<PRangeSelection*>(list->getSelection());
    ASSERT_NE(range, nullptr);
    range->setRangeAndRows(TTime(TTimeDomain(), 5.0), TTime(TTimeDomain(), 30.0), 0, 1);
    const auto covered = [&] {
        CmArray* objects = range->getObjects();
        return objects ? objects->getCount() : -1;
    };
    ASSERT_EQ(covered(), 2);
    FSharedHolder<MRemoveCommand> removal(new MRemoveCommand(verse, first->getNode()));
    removal->perform("Delete", root.get());
    settle();
    EXPECT_EQ(covered(), 1) << "the chorus alone";
    root->getHistory()->undo();
    settle();
    EXPECT_EQ(covered(), 2) << "the verse is back";
    root->deactivate();
}
