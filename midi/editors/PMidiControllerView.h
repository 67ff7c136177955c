#pragma once

// The controller lane under the note display: one kind of value of the part
// (note velocities, pitch bend, aftertouch, program change, poly pressure of
// one key or one controller) as vertical bars over the same time axis, drawn
// with the draw tool, set along a line with the line tool, and selected.

#include "collect/FSharedHolder.h"
#include "timeedit/MEventViewer.h"

#include <cstdint>
#include <memory>
#include <vector>

class MMacroCommand;
class MMidiEvent;
class PMidiEventFilter;
class PMidiNoteValue;
class PMidiViewer;
class UIntValue;

class PMidiControllerView : public MEventViewer {
    TARVEX_CLASS(PMidiControllerView)

    // Kinds.
    static constexpr int velocityKind { 0 };
    static constexpr int pitchBendKind { 1 };
    static constexpr int afterTouchKind { 2 };
    static constexpr int programChangeKind { 3 };
    static constexpr int polyPressureKind { 4 };
    static constexpr int controllerKind { 5 };
    static constexpr int panController { 10 };
    static constexpr int highestValue { 127 };
    static constexpr int highestPitchBend { 16383 };
    static constexpr double pitchBendMiddle { 8191.5 };
    static constexpr double panMiddle { 63.5 };
    // The lane keeps this margin at the top and the bottom.
    static constexpr int margin { 2 };
    static constexpr int velocityBarWidth { 4 };
    // Event viewer flags the lane sets, the one it clears, and those that follow the kind.
    static constexpr std::uint32_t laneViewFlags { 0x24220 };
    static constexpr std::uint32_t clearedViewFlags { 0x10 };
    static constexpr std::uint32_t velocityViewFlags { 0x200 };
    static constexpr std::uint32_t valueViewFlags { 0x08 | 0x10 };
    static constexpr std::uint32_t propagatingSelectionFlag { 0x1 };
    static constexpr const char* editTitle { "Edit Controller" };
    static constexpr const char* lineActionName { "LineManipulation" };
    // Short drags set the value of the current y, without a line.
    static constexpr int shortValueDrag { 2 };
    static constexpr int shortVelocityDrag { 3 };
    // Named colours.
    static constexpr int selectedFillColor { 0 };
    static constexpr int selectedPenColor { 12 };
    static constexpr int penColor { 9 };
    static constexpr int innerEdgeColor { 1 };

    PMidiControllerView();
    // Joins the note display's linked lanes; the lane shows velocities.
    PMidiControllerView(const URect& frame, PMidiViewer* noteDisplay);
    ~PMidiControllerView() override;

    // Answers the previous kind.
    int setMode(int kind, int number);
    int getKind() const { return kind; }
    int getNumber() const { return number; }
    void setHoverValue(UIntValue* value);
    UIntValue* getHoverValue() const { return hoverValue.get(); }
    void setKeyValue(PMidiNoteValue* value) { keyValue = value; }
    PMidiNoteValue* getKeyValue() const { return keyValue; }
    PMidiViewer* getNoteDisplay() const { return noteDisplay.get(); }
    bool isPropagating() const { return flags & propagatingSelectionFlag; }

    // Values and y positions.
    bool isCentred() const;
    bool isSwitch() const;
    int valueRange() const { return kind == pitchBendKind ? highestPitchBend : highestValue; }
    int yToValue(int y) const;
    int valueToY(int value) const;
    // What the hover display reads at a y: the middle of centred kinds reads 0.
    int hoverReading(int y) const;
    int readingOf(int value) const;
    // A new event of the lane's kind at a local time with a value; a new reference, null for velocities.
    MMidiEvent* makeEvent(double localTime, int value) const;

    // Event viewer slots.
    MAccessor* createEventAccessor(std::int32_t mode) override;
    bool getEventRect(MEvent* event, URect& out) override;
    bool drawEvent(MEvent* event, UDrawPort& port, const URect& eventRect, const URect& updateRect) override;
    GSelection* getSelection() override;
    bool hideSelection(GSelection* selection) override;
    bool showSelection(GSelection* selection) override;
    bool snapTime(TTime& time, std::int32_t pixel, CmObject* dragged) override;
    GManipulator* createManipulatorFor(GTool* tool, const UPoint& point) override;
    int handleMessage(FMessage* message) override;
    bool mouseMoved(const UPoint& point) override;
    bool mouseExited(const UPoint& point) override;

private:
    // One drag of the draw tool.
    struct Drag {
        UPoint previous;
        std::vector<MMidiEvent*> changed;
        FSharedHolder<MMacroCommand> macro;
    };

    MEditContext* partContext() const;
    double localTimeAt(int x) const;
    int columnOfLocal(double localTime) const;
    std::vector<MMidiEvent*> laneEvents();
    MMidiEvent* laneEventAt(double localTime);
    void trackDraw(const UPoint& point);
    void drawValues(Drag& drag, const UPoint& mouse, bool first, int modifiers);
    void drawVelocities(Drag& drag, const UPoint& mouse);
    void insertAlong(Drag& drag, int left, int right, const UPoint& from, const UPoint& to, bool line);
    void changeValue(Drag& drag, MMidiEvent* event, int value);
    void finishDrag(Drag& drag);
    int lineManipulation(const UPoint& start, const UPoint& end, bool modified);
    void sendValue(int value);

    FSharedHolder<PMidiViewer> noteDisplay;
    std::unique_ptr<PMidiEventFilter> filter;
    FSharedHolder<UIntValue> hoverValue;
    PMidiNoteValue* keyValue { nullptr };  // the selector's
    std::int16_t kind { velocityKind };
    std::int16_t number { 0 };
    std::uint16_t flags { 0 };
};
