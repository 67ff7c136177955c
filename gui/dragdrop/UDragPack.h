#pragma once

// The package of one drag: the dragged objects, where the drag started, the
// view under the mouse that accepted it, the feedback it shows, the one-axis
// constraint and auto-scrolling, and how the drop ended. A drag of this
// program runs in the drag loop (UDragLoop); a drop from another program is
// a foreign pack that presents the dropped files as native paths and the
// dropped text as objects read through the converter.

#include "gui/dragdrop/UDataPackage.h"
#include "gui/geometry/UPoint.h"
#include "gui/geometry/URect.h"
#include "gui/views/UScroller.h"
#include "platform/win/DropData.h"
#include "platform/win/Handle.h"

#include <cstdint>
#include <memory>
#include <vector>

class FNPath;
class UDragDropSource;
class UDragFeedback;
class UView;
class UWindow;

class UDragPack : public UDataPackage {
    TARVEX_CLASS(UDragPack)

    // Options of a drag.
    static constexpr int optionAxis { 0x01 };  // one axis over the source view, with Control
    static constexpr int optionAxisAlternate { 0x02 };  // the same
    static constexpr int optionAxisAlways { 0x04 };  // one axis on every move, without Control
    static constexpr int optionSourceMoves { 0x08 };  // a drop on the source view is always a move

    // Flag bits.
    static constexpr std::uint16_t foreignFlag { 0x01 };
    static constexpr std::uint16_t axisFlag { 0x02 };
    static constexpr std::uint16_t xLockedFlag { 0x04 };
    static constexpr std::uint16_t axisAlternateFlag { 0x08 };
    static constexpr std::uint16_t yLockedFlag { 0x10 };
    static constexpr std::uint16_t canDropFlag { 0x20 };
    static constexpr std::uint16_t feedbackShownFlag { 0x40 };
    static constexpr std::uint16_t sourceMovesFlag { 0x80 };
    static constexpr std::uint16_t axisAlwaysFlag { 0x100 };

    // Drop results.
    static constexpr int resultNone { 0 };
    static constexpr int resultMoved { 1 };
    static constexpr int resultCopied { 2 };

    static constexpr int scrollMargin { 20 };
    static constexpr int initialDragSize { 20 };
    // The default feedback's pen: dotted, 2 pixels.
    static constexpr std::int16_t outlineStyle { 2 };
    static constexpr int outlineWidth { 2 };
    // A dropped file's extension (with its dot) is shorter than this.
    static constexpr int maxDroppedExtension { 7 };
    static constexpr const char* textClassName { "CmString" };

    // For the class registry: a pack of no drag.
    UDragPack();
    // Starts a drag of the object (may be null) from the view; becomes the current pack.
    UDragPack(CmObject* object, UView* sourceView, int options);
    // What another program dropped; becomes the current pack.
    explicit UDragPack(const win::DropData& foreign);
    ~UDragPack() override;

    // The pack of the drag in progress; null when none.
    static UDragPack* getCurrent() { return currentDragPack; }

    int handleMessage(FMessage* message) override;

    // Runs the drag until the drop or its cancelling; answers the drop result.
    int doDragDrop();

    // In the source view's client coordinates.
    void setDragRect(const URect& rect);
    const URect& getDragRect() const { return dragRect; }
    const UPoint& getGrabOffset() const { return grabOffset; }
    const UPoint& getLastPoint() const { return lastPoint; }
    const UPoint& getStartPoint() const { return startPoint; }
    const UPoint& getPressPoint() const { return pressPoint; }
    bool isForeign() const { return flags & foreignFlag; }
    bool isFromView(const UView* view) const { return view && view == sourceView; }
    bool canDrop() const { return flags & canDropFlag; }
    UView* getTargetView() const { return targetView; }
    UView* getSourceView() const { return sourceView; }
    UWindow* getTargetWindow() const { return targetWindow; }
    void setDropResult(int result) { dropResult = result; }
    int getDropResult() const { return dropResult; }
    std::uint16_t getFlags() const { return flags; }
    UDragDropSource* getDropSource() const { return dropSource.get(); }

    // Feedback. The pack owns the object it is given.
    void setFeedback(UDragFeedback* newFeedback);
    void removeFeedback();
    void showFeedback();
    void hideFeedback();
    // Only a feedback object, no default outline.
    void showDropFeedback(UView* view);
    void hideDropFeedback();

    // Driven by the drop targets; points are screen points except findTarget's,
    // which is in the view's client coordinates.
    void dragOver(const UPoint& point);
    bool findTarget(UView* view, const UPoint& point);
    void endDrag(const UPoint& point);
    // The target window is going: the drag lets it and its views go without
    // calling them, as endDrag would.
    void forgetTargetWindow();
    // A drag enters a window: the current pack of this program's drag, or a
    // new foreign pack for what another program drops (null foreign: a drag
    // of this program). The pack is kept until endDrag.
    static void beginDrop(const win::DropData* foreign, UWindow* window, const UPoint& point);

    int getCount() const override;
    CmObject* getObjectAt(int kind, int index, const FFileType* fileType, const char* className) override;
    bool testObject(int kind, int index, const FFileType* fileType, const char* className) override;

private:
    void setFlag(std::uint16_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    void constrainToAxis(UPoint& point, int modifiers);
    void autoScroll(UView* target, const UPoint& point);
    void leaveTarget(const UPoint& point);
    // Draws the outline of the drag rectangle at the last point, or takes it away.
    void toggleDefaultFeedback();

    // Foreign data.
    bool hasFiles() const { return !foreign.files.empty(); }
    bool offersText() const { return !foreign.texts.empty(); }
    FNPath* droppedPath(int index);
    CmObject* readDroppedText(int index, const char* className);
    CmObject* readDroppedFile(int index, const char* className);

    static inline UDragPack* currentDragPack { nullptr };

    UDragFeedback* feedback { nullptr };
    URect dragRect { 0, 0, initialDragSize, initialDragSize };
    UPoint lastPoint;
    UPoint pressPoint;
    UPoint grabOffset;
    UPoint startPoint;
    UView* targetView { nullptr };
    UView* sourceView { nullptr };
    UWindow* targetWindow { nullptr };
    // What another program dropped.
    win::DropData foreign;
    // The native paths of the dropped files, made on first use.
    std::vector<FNPath*> droppedPaths;
    UScroller scroller { scrollMargin };
    std::unique_ptr<UDragDropSource> dropSource;
    std::uint16_t flags { 0 };
    std::int32_t dropResult { resultNone };
    // The window the default outline is drawn in, and where (screen
    // coordinates); no window while it is not drawn.
    win::WindowHandle outlineWindow;
    URect outlineRect;
};
