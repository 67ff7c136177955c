#pragma once

// A time editor on the headless window system whose one time view shows a
// row of events and notes the edit actions it is sent, for the manipulators'
// gestures; the view makes the manipulator a test asks for.

#include "collect/FSharedHolder.h"
#include "engine/MPartEvent.h"
#include "graphed/GActionProcessor.h"
#include "testsupport/timeedit/TimeEditorFixture.h"

#include <functional>
#include <string>
#include <vector>

class GManipulator;

// Events laid along 0-100 s on 1000 pixels (0.1 s per pixel).
class EventRowView : public PTimeView {
public:
    explicit EventRowView(const URect& frame) : PTimeView(frame, nullptr) { }

    bool getStartTime(TTime& out) override;
    bool getEndTime(TTime& out) override;
    CmObject* findObjectAt(const UPoint& point) override;
    bool collectObjectsInRect(const URect& rect, CmContainer& out) override;
    bool getObjectRect(CmObject* object, URect& out) override;
    GSelection* createSelection() override;
    GManipulator* createManipulatorFor(GTool* tool, const UPoint& point) override;
    int handleMessage(FMessage* message) override;

    MPartEvent* addEvent(double start, double length);
    bool holds(const MEvent* event) const;

    std::vector<FSharedHolder<MPartEvent>> events;
    // "Name" of every action submitted, in order, with the event's index.
    std::vector<std::pair<std::string, int>> submitted;
    // "Name" and the indices of the "Objects" list of every action sent with one, in order.
    std::vector<std::pair<std::string, std::vector<int>>> listed;
    // Above 0, event i lies in the band of row i % rows, rowHeight pixels high; else it fills the height.
    int rowHeight { 0 };
    int rows { 1 };
    // Makes the manipulator of a press; null leaves it to the tool.
    std::function<GManipulator*(EventRowView*, const UPoint&)> makeManipulator;
    // Events whose deletion the view does not record for undo.
    std::vector<const MEvent*> notUndoable;

private:
    int indexOf(const CmObject* object) const;
    int deleteAction(GAction* action, std::int32_t message);
};

class ToolsTest : public WindowTest {
protected:
    static constexpr int viewportWidth { 1000 };

    void SetUp() override;
    void TearDown() override;

    UPoint at(int x, int y) const;
    // The mouse goes to the first point, is pressed, follows the others 20 ms apart and is released.
    void gesture(const std::vector<UPoint>& points);

    std::unique_ptr<TGTransport> transport;
    FSharedHolder<GActionProcessor> processor;
    PTimeEditor* editor { nullptr };
    EventRowView* view { nullptr };
};
