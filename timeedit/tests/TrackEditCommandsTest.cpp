// The track view list's edit commands on a project of three tracks: sizing
// with overlaps deleted, deleting, clipboard and paste, duplicating,
// repeating, nudging, range commands, splitting and the event states.

#include "collect/FMessage.h"
#include "engine/MEditContext.h"
#include "engine/MEventEditHandler.h"
#include "engine/MTransferMatrix.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "gui/geometry/URect.h"
#include "platform/win/Keys.h"
#include "timeedit/PEventEdit.h"
#include "timeedit/tests/TrackViewFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Span = std::pair<double, double>;
using Spans = std::vector<Span>;

class AcceptingHandler : public MEventEditHandler {
public:
    bool canAccept(MContext*, MEvent*, CmObject* object) override { return object && object->isKindOf("MEvent"); }
};

class TrackEditTest : public TrackViewTest {
protected:
    void SetUp() override {
        TrackViewTest::SetUp();
        for (const char* name : { "One", "Two", "Three" }) tracks.push_back(addTrack(name));
        tracksChanged();
        for (int index = 0; index < list->countLanes(); ++index)
            lane(index)->getContext()->setEditHandler(std::make_unique<AcceptingHandler>());
    }
    void TearDown() override {
        PEventEdit::setDeleteOverlaps(false);
        TrackViewTest::TearDown();
    }
    Spans spans(int laneIndex) const {
        Spans all;
        for (MEvent* event : lane(laneIndex)->laneEvents())
            all.emplace_back(event->getStart(), event->getStart() + event->getLength());
        std::sort(all.begin(), all.end());
        return all;
    }
    void select(const std::vector<MEvent*>& events) {
        GSelection* selection = list->getSelection();
        selection->removeAll();
        for (MEvent* event : events) selection->add(event);
    }
    // Sends an "Edit" action that the caller filled.
    int send(GAction* action, bool query = false) {
        FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action, false);
        return list->handleMessage(&message);
    }
    const char* lastUndoTitle() const {
        return root->getHistory()->peekUndo() ? root->getHistory()->peekUndo()->getTitle().getChars() : "";
    }

    std::vector<MTrackEvent*> tracks;
};

// ---- Size --------------------------------------------------------------------------------

TEST_F(TrackEditTest, SizingDeletesWhatTheSizedEventNowCoversUnlessShiftIsHeld) {
    double base = 0.0;
    for (const bool deleteOverlaps : { false, true }) {
        for (const bool shift : { false, true }) {
            SCOPED_TRACE(testing::Message() << "delete overlaps " << deleteOverlaps << ", shift " << shift);
            PEventEdit::setDeleteOverlaps(deleteOverlaps);
            MPartEvent* sized = addEvent(tracks[0], base + 10.0, 5.0);
            addEvent(tracks[0], base + 16.0, 4.0);
            const Spans before = spans(0);
            URect oldSize;
            ASSERT_TRUE(list->getObjectRect(sized, oldSize));
            URect newSize = oldSize;
            newSize.right += 30;
            FSharedHolder<GAction> action(new GAction("Edit", "Size"));
            action->addObjectAttribute("OldSize", new URect(oldSize), true);
            action->addObjectAttribute("NewSize", new URect(newSize), true);
            action->addObjectAttribute("Object", sized, false);
            action->addIntAttribute("No Snapping", 1);
            auto run = [&] { EXPECT_EQ(send(action.get()), 1); };
            if (shift)
                holding(win::VK_LSHIFT, run);
            else
                run();
            const bool cleared = deleteOverlaps && !shift;
            const Spans now = spans(0);
            ASSERT_EQ(now.size(), before.size());
            EXPECT_EQ(now[now.size() - 2], Span(base + 10, base + 18));
            EXPECT_EQ(now.back(), cleared ? Span(base + 18, base + 20) : Span(base + 16, base + 20));
            EXPECT_STREQ(lastUndoTitle(), "Size Events");
            root->getHistory()->undo();
            EXPECT_EQ(spans(0), before);
            base += 25.0;
        }
    }
}

}  // namespace
