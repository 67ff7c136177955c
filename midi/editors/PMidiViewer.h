#pragma once

// The note display of the key editor: the notes of one MIDI part as boxes on
// rows of pitch laid out like a keyboard on its side, against the time axis.
// The draw tool inserts and sizes notes (snapped, played on the track's
// output), notes are coloured white, blue or by velocity, and the pitch and
// snapped time under the mouse are shown.

#include "collect/FSharedHolder.h"
#include "midi/editors/PMidiKeyTarget.h"
#include "timeedit/MEventViewer.h"

#include <array>
#include <cstdint>
#include <vector>

class CmText;
class GAction;
class MContext;
class MMacroCommand;
class MMidiNote;
class MMidiPartEvent;
class PMidiControllerView;
class PMidiLengthSnap;
class PMidiNoteInfoView;
class PMidiNoteValue;
class PMidiScaleView;
class TTimeValue;
class UIntValue;
class UStringListValue;

class PMidiViewer : public MEventViewer, public PMidiKeyTarget {
    TARVEX_CLASS(PMidiViewer)

    static constexpr int pitchCount { 128 };
    static constexpr int highestPitch { 127 };
    static constexpr int rowsHeight { 750 };
    static constexpr double keyHeight { 10.0 };
    static constexpr double minimumZoom { 0.8 };
    static constexpr int verticalStep { 12 };
    // Note colour modes.
    static constexpr int whiteMode { 0 };
    static constexpr int blueMode { 1 };
    static constexpr int velocityMode { 2 };
    static constexpr int noteVelocity { 127 };
    static constexpr const char* insertNoteTitle { "Insert Note" };
    static constexpr const char* autoQuantizeName { "Auto Quantize" };
    // State flags.
    static constexpr std::uint32_t propagatingSelectionFlag { 0x1 };
    static constexpr std::uint32_t snapStartDownFlag { 0x2 };
    // Named colours of the rows and notes.
    static constexpr int rowLineColor { 5 };
    static constexpr int octaveLightColor { 1 };
    static constexpr int octaveLineColor { 7 };
    static constexpr int fifthLineColor { 6 };
    static constexpr int selectedFillColor { 0 };
    static constexpr int blueColor { 18 };
    static constexpr int lightBlueColor { 19 };
    static constexpr int whiteColor { 1 };
    static constexpr int selectedFrameColor { 12 };
    static constexpr int selectedMutedFrameColor { 13 };
    static constexpr int mutedFrameColor { 4 };
    static constexpr int frameColor { 0 };
    static constexpr int mutedShadeColor { 7 };
    static constexpr int periodLineColor { 8 };
    static constexpr int gridLineColor { 5 };
    // Grid lines closer than this to the last drawn one are skipped.
    static constexpr int gridLineGap { 5 };
    static constexpr int shadeColor { 0 };
    // The semitones' offsets above the octave's bottom, in white-key heights.
    static constexpr std::array<double, 12> semitoneOffsets {
        0.0, 0.5, 1.0, 1.5, 2.0, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0
    };

    PMidiViewer();
    PMidiViewer(const URect& frame, MEditContext* context);
    ~PMidiViewer() override;

    // Set by the editor; each releases the previous object and retains the new one.
    void setNoteValue(PMidiNoteValue* value);
    void setTimeValue(TTimeValue* value);
    void setInsertVelocityValue(UIntValue* value);
    void setLengthSnap(PMidiLengthSnap* snap);
    void setNoteColorsValue(UStringListValue* value);
    void setKeyboardColumn(PMidiScaleView* column) { keyboardColumn = column; }
    // Told of every selection change; not owned.
    void setNoteInfoView(PMidiNoteInfoView* view) { infoLine = view; }
    // Controller lanes add and remove themselves; not owned.
    void addLinkedLane(PMidiControllerView* lane) { linkedLanes.push_back(lane); }
    void removeLinkedLane(PMidiControllerView* lane);
    const std::vector<PMidiControllerView*>& getLinkedLanes() const { return linkedLanes; }
    bool isPropagating() const { return stateFlags & propagatingSelectionFlag; }
    // Scrolls so that the part's notes show, unless some of them already do.
    void scrollToNotes();

    // Geometry (Algorithms of the pitch mapping).
    double getZoom() const;
    double keyUnit() const { return keyHeight * getZoom(); }
    int pitchToY(int pitch) const;
    int yToPitch(int y) const;
    int noteColorIndex(const MEvent* note, int range) const;
    int getColorMode() const;
    // Snapping of local part times and lengths.
    double snapLocalTime(double global, bool startDown);
    double snapNoteLength(double localStart, double length);
    // The note of the part at a pitch under a local time, or null.
    MMidiNote* findNoteAt(double localTime, int pitch);
    MMidiTrack* getPartTrack() const override;
    bool selectNotesAtPitch(int pitch) override;

    // The MIDI menu's functions on the edited part, and the Up and Down keys named "Transpose".
    int handleMessage(FMessage* message) override;
    MMidiPartEvent* getPartEvent() const;
    bool isMidiFunctionEnabled(const CmText& name);

    // Event viewer slots.
    MAccessor* createEventAccessor(std::int32_t mode) override;
    bool acceptsObject(CmObject* object) override;
    bool getEventRect(MEvent* event, URect& out) override;
    bool drawEvent(MEvent* event, UDrawPort& port, const URect& eventRect, const URect& updateRect) override;
    bool drawBehindEvents(UDrawPort& port, const URect& rect) override;
    // With snapping on: bar lines and the quantize's lines (where notes snap); else the base grid.
    bool drawGrid(UDrawPort& port, const URect& rect) override;
    // Global times and sized lengths snap to the quantize and the length snap (snapLocalTime,
    // snapNoteLength) rather than to the time axis' grid.
    double snapLength(double time, CmObject* dragged) override;
    double snapLengthAt(double start, double length) override;
    bool rowFromPixel(int y, int& row) override;
    bool pixelFromRow(int row, int& y) override;
    int getLastRow() override { return highestPitch; }
    int getLargeStep() const override { return verticalStep; }
    GManipulator* createManipulatorFor(GTool* tool, const UPoint& point) override;
    bool layoutSubviews(const URect& oldClientRect) override;
    bool mouseMoved(const UPoint& point) override;
    bool mouseExited(const UPoint& point) override;
    void update(CmObject* sender, FChangeMessage message) override;
    // The base's work, then the velocity lanes' and (showing) the poly pressure lanes' keys.
    bool hideSelection(GSelection* selection) override;
    bool showSelection(GSelection* selection) override;
    // The select tool's changes of the selection: the notes leaving it lose their highlight and
    // the notes in it gain theirs at once, not at the next full redraw.
    bool selectionWillChange(GSelection* selection) override;
    bool selectionChanged(GSelection* selection) override;

private:
    void shareSelection(GSelection* selection, bool show);
    void drawRowLine(UDrawPort& port, int colorIndex, int y, const URect& rect);
    void insertNoteAt(const UPoint& point, int pitch, double time);
    void trackNewNote(MMidiNote* note, const UPoint& start);
    GManipulator* sizeManipulator(MMidiNote* note, const UPoint& point, std::uint32_t mode);
    void selectOnly(MEvent* note);
    void zoomChanged();
    void updateHover(const UPoint& point);
    int onMidiFunction(GAction& action, bool query);
    MMacroCommand* buildMidiCommand(const char* name);
    bool autoQuantize(GAction& action);
    static void mergeEarlierQuantize(MMacroCommand& earlier, MMacroCommand& fresh);
    bool partHasNote();
    double fixedLength() const;
    const MContext* enclosingContext() const;

    FSharedHolder<PMidiNoteValue> hoverPitch;
    FSharedHolder<TTimeValue> hoverTime;
    FSharedHolder<UIntValue> insertVelocity;
    FSharedHolder<UStringListValue> noteColors;
    FSharedHolder<PMidiLengthSnap> lengthSnap;
    PMidiScaleView* keyboardColumn { nullptr };
    PMidiNoteInfoView* infoLine { nullptr };
    std::vector<PMidiControllerView*> linkedLanes;
    std::uint32_t stateFlags { 0 };
    double lastZoom { 0.0 };
};
