#pragma once

// The signature lane: one mark per time signature of the project on the
// editor's time axis, selected, added (Alt-click, double click or the draw
// tool), dragged to another bar, changed through the editor's Signature
// control and deleted, each as an undoable signature command. The first
// signature can be changed but never moved or deleted.

#include "timeedit/MTimeView.h"

#include <cstdint>

class PSignatureMoveManip;
class TSignatureTrack;
class TSignatureValue;
class TTempoTrack;
class TTimeSignature;

class PSignatureView : public MTimeView {
    TARVEX_CLASS(PSignatureView)

    static constexpr std::int32_t signatureTag { 1 };
    static constexpr int markTick { 5 };
    static constexpr int textOffset { 7 };
    static constexpr int boundsLeft { 10 };
    static constexpr int boundsRight { 30 };
    static constexpr int drawMargin { 100 };
    static constexpr int markFont { 2 };
    static constexpr int markColor { 0 };
    static constexpr int frameColor { 12 };
    static constexpr const char* addTitle { "Add Signature" };
    static constexpr const char* moveTitle { "Move Signature" };
    static constexpr const char* modifyTitle { "Modify Signature" };
    static constexpr const char* removeTitle { "Remove Signature" };
    static constexpr const char* deleteTitle { "Delete Signatures" };

    PSignatureView() = default;
    // Retains the track.
    PSignatureView(const URect& frame, TSignatureTrack* track, MEditContext* context);
    ~PSignatureView() override;

    // The editor's Signature control: the lane is its client and enables it for one selected signature.
    void setSignatureValue(TSignatureValue* value);

    bool drawGrid(UDrawPort& port, const URect& rect) override;
    CmObject* findObjectAt(const UPoint& point) override;
    bool collectObjectsInRect(const URect& rect, CmContainer& list) override;
    bool getObjectRect(CmObject* object, URect& out) override;
    bool getSelectionRect(GSelection* selection, URect& out) override;
    bool hideSelection(GSelection* selection) override;
    bool showSelection(GSelection* selection) override;
    bool constrainPoint(UPoint& point, CmObject* context) override;
    GManipulator* createManipulatorFor(GTool* tool, const UPoint& point) override;
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    // Adds a 4/4 signature at the bar nearest the point, recorded as "Add Signature"; false when one is there.
    bool addSignatureAt(const UPoint& point);
    // Deletes the selected signatures but the first as one step; false when nothing went.
    bool deleteSelection(GAction* action);
    // The nearest bar line to the column, in ticks.
    std::int32_t barAtColumn(int x) const;
    int columnOfTicks(std::int32_t ticks) const;
    TSignatureTrack* getSignatureTrack() const { return track; }
    bool isSelectionShown() const { return selectionShown; }
    void setReselect(std::int32_t position) { reselect = position; }
    // The mark's bounds at its position.
    void markBounds(const TTimeSignature& signature, URect& out) const;
    // The mark with its line at column x and its top at y 0 of the port's coordinates moved by offset.
    void drawMarkAt(UDrawPort& port, const TTimeSignature& signature, const UPoint& at, bool selected);

private:
    TTempoTrack* tempoTrack() const;
    void refreshValue();
    void modifySelected();
    void redraw();

    TSignatureTrack* track { nullptr };  // retained
    TTempoTrack* followedTempo { nullptr };  // retained
    TSignatureValue* value { nullptr };  // retained
    bool selectionShown { true };
    std::int32_t reselect { -1 };
};
