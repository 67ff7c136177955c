#pragma once

// An event viewer with rows over the events of a project's root node in a
// time editor on the headless window system (1000 pixels for 0-100 s):
// 128 rows of 4 pixels, the highest value at the top unless the rows are
// reversed, events drawn as filled boxes; notes carry a row and a priority.

#include "collect/FSharedHolder.h"
#include "engine/MEditContext.h"
#include "engine/MEventEditHandler.h"
#include "engine/tests/TestTree.h"
#include "gui/grid/UScale.h"
#include "testsupport/gui/WindowFixture.h"
#include "timeedit/MEventViewer.h"
#include "timeedit/PTimeEditor.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"

#include <memory>
#include <string>
#include <vector>

// Accepts notes, as a note editor's edit methods would.
class NoteEditHandler : public MEventEditHandler {
public:
    bool canAccept(MContext*, MEvent*, CmObject* object) override { return dynamic_cast<NoteEvent*>(object); }
};

class TestEventViewer : public MEventViewer {
public:
    static constexpr int rowHeight { 4 };
    static constexpr int rowCount { 128 };
    static constexpr std::uint32_t boxRgb { 0xC03020 };

    TestEventViewer(const URect& frame, MEditContext* context);

    bool getEventRect(MEvent* event, URect& out) override;
    bool drawEvent(MEvent* event, UDrawPort& port, const URect& eventRect, const URect& updateRect) override;
    bool rowFromPixel(int y, int& row) override;
    bool pixelFromRow(int row, int& y) override;
    int getLastRow() override { return rowCount - 1; }
    GSelection* createSelection() override;
    // Records the amounts until vertical navigation moves notes.
    int navigateVertically(int amount, const char*) override {
        verticalSteps.push_back(amount);
        return 1;
    }
    // The selection is made on first need and kept: a new one for a switch of kind.
    void resetSelection() { dropSelection(); }

    // The screen row of a value.
    int screenRow(int value) const;
    // The top pixel of a value's row.
    int rowTop(int value);

    bool ranges { false };
    // All events on one band, as in a view whose rows are not the events' vertical values.
    bool oneBand { false };
    std::vector<int> verticalSteps;
    FSharedHolder<UScale> rows { new UScale };
};

class EventViewerTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void settle();
    NoteEvent* addNote(double start, double length, int row = 60, int priority = 0);
    // Every event of the node: start, length, row, priority and flags, one per line.
    std::string dump() const;
    int act(const char* name, bool query, GAction* action = nullptr);
    GAction* newAction(const char* name);
    int undoCount() const { return root.history()->getUndoCount(); }
    std::string undoTitle() const;
    void undo();
    void redo();
    // Switches the viewer to a range selection over the rows.
    PRangeSelection* useRange();
    void selectRange(double start, double end, int firstValue, int lastValue);
    void selectNotes(std::initializer_list<MEvent*> notes);
    // The point of a time and value inside the viewer.
    UPoint pointAt(double seconds, int value);

    std::unique_ptr<TGTransport> transport;
    TransportDevice* device { nullptr };
    TestRoot root;
    FSharedHolder<MEditContext> context;
    PTimeEditor* editor { nullptr };
    TestEventViewer* viewer { nullptr };
};
