#pragma once
// The editor tool that marks a time range across rows of a time view: a drag
// spans a new range, Shift extends it, Control toggles rows or extends only
// the time, Control+Shift spans all rows, a double click takes an event's
// span, the edges can be dragged and the inside dragged away. It keeps a
// second range selection to swap with the view's.
#include "collect/FSharedHolder.h"
#include "graphed/GTool.h"
#include <cstdint>

class PRangeSelection;
class PTimeView;
class URect;

class PRangeSelectTool : public GTool {
    TARVEX_CLASS(PRangeSelectTool)

    // Tool flag bits.
    static constexpr std::uint32_t dragContentFlag { 0x01 };
    static constexpr std::uint32_t dragNeedsControlFlag { 0x02 };
    static constexpr std::uint32_t insideFlag { 0x04 };
    static constexpr std::uint32_t timeEdgeFlag { 0x08 };
    static constexpr std::uint32_t rowEdgeFlag { 0x10 };
    static constexpr std::uint32_t alternateActiveFlag { 0x20 };
    static constexpr std::uint32_t hoverFlags { insideFlag | timeEdgeFlag | rowEdgeFlag };
    // Cursor numbers.
    static constexpr int dragCursorId { 5 };
    static constexpr int timeEdgeCursorId { 6 };
    static constexpr int rowEdgeCursorId { 7 };
    static constexpr int rangeCursorId { 2 };
    static constexpr int iconResource { 19701 };
    static constexpr int edgeDistance { 2 };
    static constexpr int toggleScrollMargin { 30 };
    // Drag pack options of a content drag.
    static constexpr int dragOptions { 3 };
    static constexpr int controlDragOptions { 7 };
    static constexpr int plainDragOptions { 0 };
    static constexpr const char* startUpHookName { "PRangeSelectTool" };
    static constexpr const char* objectTimesMessage { "Get Object Times" };

    PRangeSelectTool();
    explicit PRangeSelectTool(GViewer* view);
    PRangeSelectTool(const PRangeSelectTool& other);
    ~PRangeSelectTool() override;

    CmObject* clone() const override { return new PRangeSelectTool(*this); }
    // In an event viewer that offers range edits the range's content can be dragged away.
    void setView(GViewer* newView) override;
    GManipulator* createManipulator(GViewer* viewer, const UPoint& point) override;
    bool finishManipulation(GManipulator* manipulator) override;
    void hover(const UPoint& point, bool inside) override;
    UCursor* getCursor(const UPoint& point) override;
    UBitmap* getIcon() const override;
    const char* getName() const override;
    int getSelectionKinds() const override { return 2; }

    // The first call keeps a copy; later calls swap the view's range with it.
    bool toggleAlternateSelection();
    std::uint32_t getFlags() const { return flags; }
    void setFlag(std::uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    PRangeSelection* getAlternateSelection() const { return alternate.get(); }

    // The icon loaded at start-up and released at shut-down.
    static bool startUp();
    static bool shutDown();

private:
    PRangeSelection* viewRange(GViewer* viewer) const;
    bool selectObjectSpan(GViewer* viewer, PRangeSelection* selection, CmObject* object, bool shift);
    void dragContent(GViewer* viewer, PRangeSelection* selection, int options);
    std::uint32_t chooseMode(PRangeSelection* selection, const UPoint& point, int modifiers) const;
    void hoverOver(PRangeSelection* selection, const UPoint& point, int modifiers);
    bool dragAllowed(int modifiers) const;

    std::uint32_t flags { 0 };
    FSharedHolder<PRangeSelection> alternate;
};
