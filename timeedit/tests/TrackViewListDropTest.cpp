// What the track view list lets a drag land on and what a drop from another
// view brings: its own dragged events only onto lanes that take them, and
// another view's selection turned into that view's transfer matrix or its
// selected objects, pasted as one step that undoes and redoes.

#include "collect/CmString.h"
#include "engine/MEditContext.h"
#include "engine/MEventEditHandler.h"
#include "engine/MTransferMatrix.h"
#include "engine/MTransferTrack.h"
#include "graphed/GSelection.h"
#include "graphed/GViewer.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UDragPack.h"
#include "testsupport/timeedit/TrackViewFixture.h"
#include "timeedit/PRangeSelection.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A lane kind that takes the events of one class only, and file names (a part event each).
class OneClassHandler : public MEventEditHandler {
public:
    explicit OneClassHandler(const char* className) : className(className) { }
    bool canAccept(MContext*, MEvent*, CmObject* object) override {
        return object && (object->isKindOf(className) || object->isKindOf("CmString"));
    }
    MEvent* getDefaultKind(MContext*) override { return new MPartEvent; }
    MEvent* placeEvent(MContext* context, CmObject* object, double time) override {
        if (!object || !object->isKindOf("CmString")) return MEventEditHandler::placeEvent(context, object, time);
        auto* event = new MPartEvent;
        event->setLength(1.0);
        if (context) context->setStart(event, time);
        return event;
    }

private:
    const char* className;
};

// Another view whose selection a drag carries; it may turn it into a transfer matrix.
class OtherViewer : public GViewer {
public:
    CmObject* selectionAsObject(GSelection*) override {
        if (!matrix) return nullptr;
        matrix->retain();
        return matrix;
    }
    MTransferMatrix* matrix { nullptr };
};

class TrackViewListDropTest : public TrackViewTest {
protected:
    void SetUp() override {
        TrackViewTest::SetUp();
        for (const char* name : { "One", "Two", "Groups" }) tracks.push_back(addTrack(name));
        tracksChanged();
        for (int index = 0; index < 2; ++index)
            lane(index)->getContext()->setEditHandler(std::make_unique<OneClassHandler>("MEvent"));
        lane(2)->getContext()->setEditHandler(std::make_unique<OneClassHandler>("MGroupEvent"));
    }

    // A drag of the list's own selection pressed at the list point.
    FSharedHolder<UDragPack> pressAt(const UPoint& local) {
        UPoint screen(local);
        list->localToScreen(screen);
        UController::get()->setLastClickPosition(screen);
        return FSharedHolder<UDragPack>(new UDragPack(nullptr, list, 0));
    }
    void select(const std::vector<MEvent*>& events) {
        list->dropSelection();
        GSelection* selection = list->getSelection();
        for (MEvent* event : events) selection->add(event);
    }
    void selectRange(double start, double end, int row) {
        class RangeTool : public GTool {
        public:
            int getSelectionKinds() const override { return GSelection::rangeKind; }
        };
        FSharedHolder<RangeTool> tool(new RangeTool);
        list->setTool(tool.get());
        list->dropSelection();
        auto* range = dynamic_cast<PRangeSelection*>(list->getSelection());
        ASSERT_NE(range, nullptr);
        range->setRangeAndRows(TTime(TTimeDomain(), start), TTime(TTimeDomain(), end), row, row);
    }
    std::string dump() const {
        std::ostringstream out;
        root->getNode()->printOn(out);
        return out.str();
    }

    std::vector<MTrackEvent*> tracks;
};

// The list's own events may move only onto lanes whose kind takes them.
TEST_F(TrackViewListDropTest, AnOwnDragIsRefusedOverALaneThatCannotTakeItsEvents) {
    MEvent* part = addEvent(tracks[0], 10.0, 5.0);
    settle();
    struct Case {
        const char* name;
        bool range;
        int toLane;
        int y;
        bool locked;
        bool accepted;
    };
    const Case cases[] = {
        { "on its own lane", false, 0, 10, false, true },
        { "onto a lane of its kind", false, 1, 10, false, true },
        { "onto a lane of another kind", false, 2, 10, false, false },
        { "onto a locked lane", false, 1, 10, true, false },
        { "below the last lane, where no track kind takes it", false, 2, 200, false, false },
        { "a range onto a lane of its kind", true, 1, 10, false, true },
        { "a range onto a lane of another kind", true, 2, 10, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.range)
            selectRange(11.0, 13.0, 0);
        else
            select({ part });
        tracks[1]->setFlag(MEvent::lockFlagsMask, c.locked);
        auto pack = pressAt(inList(0, 120, 10));
        EXPECT_EQ(list->findDropTarget(inList(c.toLane, 150, c.y), pack.get()), c.accepted);
        EXPECT_EQ(list->dragOver(inList(c.toLane, 150, c.y), pack.get()), c.accepted);
        list->setTool(nullptr);
    }
    tracks[1]->setFlag(MEvent::lockFlagsMask, false);
}

// A drag carrying another view's selection drops what that view makes of it, else the
// selected objects one lane each; one "Drop into project" step undone and redone alike.
TEST_F(TrackViewListDropTest, AnotherViewsSelectionDropsAsItsMatrixOrItsObjects) {
    FSharedHolder<MTransferMatrix> matrix(new MTransferMatrix);
    auto* row = new MTransferTrack(lane(0)->getContext(), 0);
    auto* copied = new MPartEvent;
    copied->setLength(2.0);
    row->addEvent(copied);
    matrix->addTrack(row);
    matrix->setLength(2.0);
    FSharedHolder<CmString> first(new CmString("one.wav"));
    FSharedHolder<CmString> second(new CmString("two.wav"));
    struct Case {
        const char* name;
        MTransferMatrix* matrix;
        std::vector<std::pair<int, double>> landed;  // lane and end of each new event
    };
    const Case cases[] = {
        { "the view's matrix", matrix.get(), { { 1, 42.0 } } },
        { "the selected objects, one lane each", nullptr, { { 1, 41.0 }, { 2, 41.0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OtherViewer other;
        other.matrix = c.matrix;
        other.getSelection()->add(first.get());
        other.getSelection()->add(second.get());
        FSharedHolder<UDragPack> pack(new UDragPack(other.getSelection(), &other, 0));
        const std::string before = dump();
        const int steps = undoCount();
        ASSERT_EQ(list->drop(inList(1, 400, 5), pack.get()), GViewer::dropDuplicated);
        EXPECT_EQ(undoCount(), steps + 1);
        EXPECT_STREQ(root->getHistory()->peekUndo()->getTitle().getChars(), PTrackViewList::dropTitle);
        for (const auto& [index, end] : c.landed) {
            ASSERT_EQ(lane(index)->laneEvents().size(), 1u) << index;
            MEvent* made = lane(index)->laneEvents().front();
            EXPECT_EQ(made->getStart(), 40.0) << index;
            EXPECT_EQ(made->getStart() + made->getLength(), end) << index;
        }
        const std::string dropped = dump();
        root->getHistory()->undo();
        EXPECT_EQ(dump(), before) << "undone";
        root->getHistory()->redo();
        EXPECT_EQ(dump(), dropped) << "redone";
        root->getHistory()->undo();
        other.getSelection()->removeAll();
    }
}

}  // namespace
