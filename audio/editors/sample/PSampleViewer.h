#pragma once

// The waveform view of the sample editor: one clip drawn channel by channel
// over the editor's time scale, the edited event's bounds and sync point and
// the selected region's bounds as labelled handles, a range selection in
// frames snapped to zero crossings or whole frames, dropped audio inserted,
// handle drags and the pencil. Without an editor it is the clip view other
// windows embed.

#include "collect/FSharedHolder.h"
#include "timeedit/MTimeView.h"
#include "transport/TTimeDomain.h"

#include <cstdint>
#include <functional>
#include <vector>

class AudioCluster;
class AudioManipStream;
class FPath;
class GAction;
class MCommand;
class GSelectionList;
class MAudioEvent;
class MRegionMarker;
class PAudioClip;
class PAudioImage;
class PRangeSelection;
class PSampleEditor;
class PWaveDrawStyle;
class UDrawPort;
class UIntValue;
class UScale;
class UValue;

class PSampleViewer : public MTimeView {
    TARVEX_CLASS(PSampleViewer)

    // viewFlags.
    static constexpr std::uint32_t selectionShownFlag { 0x1 };
    static constexpr std::uint32_t handleDragFlag { 0x2 };
    static constexpr std::uint32_t halfLevelAxisFlag { 0x4 };
    static constexpr std::uint32_t zeroAxisFlag { 0x8 };
    static constexpr std::uint32_t pencilFlag { 0x10 };

    // Element kinds.
    enum ElementKind : int {
        noKind = 0,
        loopMarkerKind = 1,
        hitpointKind = 2,
        pitchEventKind = 3,
        eventBoundsKind = 4,
        syncPointKind = 5,
        regionBoundsKind = 6,
    };

    // Handles.
    static constexpr int handleHeight { 12 };
    static constexpr int minimumLabelWidth { 60 };
    static constexpr int labelPadding { 4 };
    static constexpr int syncHandleWidth { 12 };
    // A press closer to the top than this may hit a bound handle; lower rows only the sync point.
    static constexpr int boundHandleRows { 24 };
    // Label slack invalidated around changed elements.
    static constexpr int elementRedrawMargin { 60 };
    static constexpr int smallFontIndex { 5 };

    // The sample cache is used up to this many bytes.
    static constexpr std::int64_t sampleCacheLimit { 32768 };
    static constexpr std::int64_t emptyCacheStart { 2147483647 };
    static constexpr double defaultSampleRate { 44100.0 };
    static constexpr double initialVerticalZoom { 0.9 };
    // A selection this short while the editor previews waits for a restart.
    static constexpr std::int64_t shortPreviewSelection { 201 };

    // Colours (named colour indices, and the scheme's background).
    static constexpr int backgroundBrushIndex { 17 };
    static constexpr int solidFramedBackground { 6 };
    static constexpr int outsideEventColor { 9 };
    static constexpr int regionColor { 7 };
    static constexpr int auditionColor { 18 };
    static constexpr int handleLineColor { 4 };
    static constexpr int draggedLineColor { 12 };
    static constexpr int regionBoxColor { 4 };
    static constexpr int eventBoxColor { 19 };
    static constexpr int draggedBoxColor { 13 };
    static constexpr int syncLineColor { 18 };
    static constexpr int syncBoxColor { 3 };
    static constexpr int syncDraggedBoxColor { 12 };

    // Texts.
    static constexpr const char* eventStartText { "Event Start" };
    static constexpr const char* eventEndText { "Event End" };
    static constexpr const char* regionStartFormat { "%s Start" };
    static constexpr const char* regionEndFormat { "%s End" };
    static constexpr const char* regionStartText { "Region Start" };
    static constexpr const char* regionEndText { "Region End" };
    static constexpr const char* syncPointText { "Sync Point" };
    static constexpr const char* insertDroppedTitle { "Insert Dropped Audio" };
    static constexpr const char* clusterClass { "AudioCluster" };
    static constexpr const char* editCategory { "Edit" };
    static constexpr const char* audioCategory { "Audio" };
    static constexpr const char* regionNameFormat { "Region %d" };
    static constexpr const char* createRegionsTitle { "Create Regions" };
    static constexpr const char* syncToCursorTitle { "Set Sync Point To Cursor" };
    static constexpr const char* sharedMaterialQuestion {
        "The project contains events that use\nthe same audio material as the event in this editor!\nPress \"New "
        "Version\" if processing should apply\nonly to the editor event!"
    };
    static constexpr const char* bounceQuestion { "Create new edit version or new audio file?" };
    // A bounce to a file longer than this shows its copying ("Copying " and the clip's name).
    static constexpr std::int64_t progressFrames { 1000000 };
    static constexpr const char* copyingTitle { "Copying " };
    // The free bytes where a bounce writes; false when it cannot be told.
    using FreeSpaceProbe = bool (*)(FPath* where, std::int64_t& bytes);
    // Regions made from hitpoints carry this event flag; making them again replaces only the others.
    static constexpr std::uint16_t autoRegionFlag { 0x8 };

    // The handle under the mouse; one record for all sample viewers, as there is one mouse.
    struct Handle {
        int kind { noKind };
        bool end { false };
        // The event or region, or the clip for its own sync point; not retained.
        CmObject* element { nullptr };
        int dragX { 0 };
        URect rect;
    };
    static Handle& currentHandle();

    PSampleViewer();
    // The editor may be null (the clip view).
    PSampleViewer(PAudioClip* clip, MEditContext* context, PSampleEditor* editor);
    ~PSampleViewer() override;

    PAudioClip* getClip() const;
    PSampleEditor* getSampleEditor() const { return sampleEditor; }
    // The editor is going; the view may outlive it in the view tree for a moment.
    void forgetEditor() { sampleEditor = nullptr; }
    // A new clip: the element selection and the sample cache start again.
    void setModel(CmObject* model) override;
    bool setVerticalScale(UScale* scale) override;
    double getVerticalZoom() const { return verticalZoom; }
    double getFramesPerPixel() const { return framesPerPixel; }
    double getSampleRate() const;
    const TTimeDomain& getSampleDomain() const { return sampleDomain; }
    void setSampleRate(double rate);
    std::uint32_t getViewFlags() const { return viewFlags; }
    void setViewFlag(std::uint32_t bit, bool on) { viewFlags = on ? (viewFlags | bit) : (viewFlags & ~bit); }

    // Range in frames.
    bool getRange(std::int64_t& start, std::int64_t& count);
    void setRange(std::int64_t start, std::int64_t count, bool notify);

    // Frames and columns.
    int columnOfFrame(double frame) const;
    double frameAtColumn(int x) const;
    // Zero crossing, whole frame or as it is; never below 0.
    double snapFrame(double frame);
    bool snapTime(TTime& time, std::int32_t row, CmObject* context) override;
    bool constrainPoint(UPoint& point, CmObject* context) override;

    // Switches.
    void setShowRegions(UValue* value);
    void setShowAudioEvent(UValue* value);
    void setCursorValue(UIntValue* value) { cursorValue = value; }
    UValue* getShowRegions() const { return showRegions.get(); }
    UValue* getShowAudioEvent() const { return showAudioEvent.get(); }
    void showRegionsChanged();

    // Elements and handles.
    static int getElementKind(const CmObject* element);
    bool isElementKindShown(int kind, const CmObject* element) const;
    MAudioEvent* getEvent() const;
    MRegionMarker* getSelectedRegion() const { return selectedRegion; }
    void setSelectedRegion(MRegionMarker* region, bool reveal);
    void playRegion(MRegionMarker* region);
    bool getHandleRect(CmObject* element, int kind, bool end, URect& out);
    bool hitTestHandles(const UPoint& point);
    CmObject* findElementAt(const UPoint& point);
    bool getElementRect(CmObject* element, URect& out);

    // Sample cache.
    void allocateSampleCache();
    bool fillSampleCache(int firstColumn, int endColumn);
    bool hasSampleCache() const { return cacheInUse; }
    std::int64_t getCachedStart() const { return cachedStart; }
    std::int64_t getCachedEnd() const { return cachedEnd; }
    const std::vector<std::uint8_t>& getSampleCache() const { return sampleCache; }

    // Audition highlight.
    void setPlayHighlight(std::int64_t start, std::int64_t count);
    void clearPlayHighlight();
    std::int64_t getPlayHighlightStart() const { return playHighlightStart; }

    // Drag and drop.
    CmObject* createDragObject();
    bool canAcceptDrop(UDragPack* pack);
    // Whether a cluster of that rate and width may go into the clip.
    bool acceptsClusterFormat(double rate, int channels) const;

    // Mouse tools (PSampleViewerTools.cpp, PSampleViewerPencil.cpp).
    void setTool(GTool* tool) override;
    GManipulator* createManipulatorFor(GTool* tool, const UPoint& point) override;
    bool trackObject(GManipulator* manipulator, const UPoint& point) override;
    bool mouseMoved(const UPoint& point) override;
    bool mouseExited(const UPoint& point) override;
    void trackPosition(const UPoint& point);
    // Handle drags by phase, as the manipulation calls them.
    void beginBoundDrag();
    void moveBoundDrag(const UPoint& point);
    void endBoundDrag(const UPoint& point);
    void beginMarkerDrag(const UPoint& point);
    void moveMarkerDrag(const UPoint& point, bool shift);
    void endMarkerDrag(const UPoint& point, bool control, bool shift);
    // The pencil stroke by phase; false when the press draws nothing.
    bool beginPencil(const UPoint& point);
    void movePencil(const UPoint& point);
    void endPencil();
    bool isPencilDrawing() const { return viewFlags & pencilFlag; }
    AudioManipStream* getPencilBuffer() const;
    // The speaker's audition and the scrub from a press (PSampleViewerAudition.cpp).
    void audition(const UPoint& point);
    void scrub(const UPoint& point);
    // The clip frame under a point, within the clip.
    std::int64_t frameUnder(const UPoint& point) const;
    // Shift and Alt presses on a handle; true when the press was taken.
    bool clickHandle(bool shift, bool alt);
    // The sample value a pencil press at row y of its lane writes.
    static double pencilValue(int yInLane, int laneHeight, double offset, double zoom);

    // Commands (PSampleViewerCommands.cpp); each answers 1 done or possible, -1 not, 0 not handled.
    int handleMessage(FMessage* message) override;
    // The scrub tool's selection kind makes the edit commands act on elements.
    bool isElementMode() const;
    int createRegions(bool query);
    int bounceSelection(bool query);
    int syncPointToCursor(GAction* action, bool query);
    int selectInLoop(bool query);
    // The Left and Right arrows bring the selection's start or end to the middle of the view.
    int navigate(std::int32_t direction);
    int deleteSelectedElements(GAction* action, bool query);
    bool selectAllElements(bool select);
    // The regions the clip's hitpoints give, new and unowned, in order.
    std::vector<MRegionMarker*> regionsFromHitpoints() const;
    // Where the free space comes from (the file system's unless a test sets one); null restores it.
    static void setFreeSpaceProbe(FreeSpaceProbe probe);

    // Overrides.
    bool getStartTime(TTime& out) override;
    bool getEndTime(TTime& out) override;
    GSelection* getSelection() override;
    GSelection* createSelection() override { return nullptr; }
    bool layoutSubviews(const URect& oldClientRect) override;
    bool drawSubviews(const URect& updateRect) override;
    // What drawSubviews paints, into any port (an off-screen bitmap too).
    void paintInto(UDrawPort& port, const URect& updateRect);
    bool dragOver(const UPoint& point, UDragPack* pack) override;
    int drop(const UPoint& point, UDragPack* pack) override;
    void update(CmObject* sender, FChangeMessage message) override;

    PRangeSelection* getOwnRange() const { return rangeSelection.get(); }
    GSelectionList* getElementSelection() const { return elementSelection.get(); }

private:
    // Drawing (PSampleViewerDrawing.cpp).
    void setupDrawStyle(PWaveDrawStyle& style) const;
    void drawShading(UDrawPort& port, const URect& rect, int selectionLeft, int selectionRight);
    void drawWaveform(UDrawPort& port, const URect& rect, PAudioImage* image, const PWaveDrawStyle& style);
    void drawElements(UDrawPort& port, const URect& rect);
    void drawFlag(UDrawPort& port, const URect& handle, bool end, const char* text, int lineColor, int boxColor);
    void drawSyncHandle(UDrawPort& port, CmObject* element);
    void labelText(CmObject* element, int kind, bool end, CmText& out) const;
    int labelWidth(CmObject* element, int kind, bool end) const;
    bool isDragged(CmObject* element, int kind, bool end) const;

    // Positions.
    bool elementFrames(CmObject* element, int kind, double& start, double& end) const;
    double syncFrame(CmObject* element) const;
    void invalidateFrames(std::int64_t first, std::int64_t last, int margin);
    void invalidateColumns(int left, int right);

    // Changes.
    void onClipChanged();
    void onRangeChanged();
    void onZoomChanged();
    void resetSampleCache();

    // The window closed while a drag or stroke runs: it ends without effect.
    bool windowGone() const;
    // One pass of a loop while a mouse button is held; false once released or the window went.
    bool waitWhileHeld();
    // Commands.
    int routeCommand(GAction* action, bool query);
    int editCommand(GAction* action, bool query);
    bool rangeOfAtLeast(std::int64_t frames, std::int64_t& start, std::int64_t& count);
    int copyRange(bool query);
    int cutOrDelete(GAction* action, bool cut, bool query);
    int insertSilence(GAction* action, bool query);
    int paste(GAction* action, bool query);
    AudioCluster* clipboardCluster() const;
    int sharedMaterialChoice();
    PAudioClip* addVersionAction(GAction* main);
    bool performAction(GAction* main);
    int performAudioEdit(GAction* action, const std::function<MCommand*(PAudioClip*)>& make);
    int selectAll(bool elements, bool query);
    int selectNone(bool query);
    int selectEvent(bool query);
    int selectFromAction(GAction* action, bool query);
    int openProcessHistory(bool query);
    int freezeEdits(bool query);
    int processCommand(GAction* action, bool query);
    PAudioClip* bounceToFile(std::int64_t start, std::int64_t count);
    void openBounced(PAudioClip* made);

    // Drop and tools.
    int insertClusters(const UPoint& point, UDragPack* pack);
    bool hitHandle(CmObject* element, int kind, bool end, const UPoint& point);
    bool setRegionToSelection(MRegionMarker* region, std::int64_t start, std::int64_t count);
    bool setEventToSelection(MAudioEvent* event, std::int64_t start, std::int64_t count);
    void dragSelectionOut();
    void finishBoundDrag(double frame);
    bool pencilLane(int y, int& channel, int& laneHeight) const;
    bool writePencilFrames(std::int64_t current, std::int64_t remembered, int channel, float value);
    void redrawPencilColumns(std::int64_t first, std::int64_t last);
    bool commitPencil();
    void releasePencil();

    PSampleEditor* sampleEditor { nullptr };  // not retained: the editor holds the viewer
    std::vector<std::uint8_t> sampleCache;
    bool cacheInUse { false };
    std::int64_t cachedStart { emptyCacheStart };
    std::int64_t cachedEnd { 0 };
    std::int64_t playHighlightStart { -1 };
    std::int64_t playHighlightEnd { 0 };
    std::uint32_t viewFlags { selectionShownFlag | zeroAxisFlag };
    double framesPerPixel { 0.0 };
    double verticalZoom { initialVerticalZoom };
    TTimeDomain sampleDomain;
    FSharedHolder<UValue> showRegions;
    FSharedHolder<UValue> showAudioEvent;
    UIntValue* cursorValue { nullptr };  // the tool bar's; not retained
    FSharedHolder<GSelectionList> elementSelection;
    FSharedHolder<PRangeSelection> rangeSelection;
    MRegionMarker* selectedRegion { nullptr };  // the clip's node holds it
    int lastWidth { 0 };
    int lastHeight { 0 };
};
