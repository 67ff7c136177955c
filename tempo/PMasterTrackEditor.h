#pragma once

// The "Tempo Track" window of a project: the time ruler, a signature lane
// under it, the tempo lane with its tempo ruler at the left, and the
// controls that edit them (the Master switch for the fixed tempo, Tempo,
// Curve, Insert Curve, Signature). Its Undo and Redo see only the project's
// tempo and signature edits.

#include "collect/FSharedHolder.h"
#include "timeedit/MTimeEditor.h"

#include <cstdint>

class FDefaults;
class GFilteredActionProcessor;
class MEditContext;
class PSignatureView;
class PTempoScaleView;
class PTempoTrack;
class PTempoViewer;
class TSignatureValue;
class TTempoValue;
class UIntValue;
class UScale;
class UStringListValue;
class UValue;

class PMasterTrackEditor : public MTimeEditor {
    TARVEX_CLASS(PMasterTrackEditor)

    static constexpr std::int32_t masterTag { 10000 };
    static constexpr std::uint32_t windowStyle { 2048 };
    static constexpr const char* settingsKey { "tempotrackeditor" };
    static constexpr int rulerWidth { 25 };
    static constexpr int controlRow { 30 };
    static constexpr int tempoDisplayHeight { 20 };
    static constexpr int signatureTop { 20 };
    static constexpr int laneTop { 40 };
    // The tempo lane's vertical zoom.
    static constexpr double lowestZoom { 1.0 };
    static constexpr double highestZoom { 100.0 };
    // Keys of the window's stored state beside its size and location.
    static constexpr const char* verticalZoomKey { "Vertical Zoom" };
    static constexpr const char* verticalScrollKey { "Vertical Scroll" };

    // For the class factory: no content.
    PMasterTrackEditor() = default;
    // Takes over the caller's reference on the node; retains the context.
    PMasterTrackEditor(PTempoTrack* node, MEditContext* context);
    ~PMasterTrackEditor() override;

    // A new editor on the root's tempo node and a context of its own.
    static PMasterTrackEditor* openForRoot(MRoot* root);

    GActionProcessorBase* getActionProcessor() const override;
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    // The first show brings back the state the last editor left.
    bool show() override;
    // Keeps the window's state for the next editor, in this run and the next.
    void destroy() override;
    bool layoutSubviews(const URect& oldClientRect) override;

    // The settings section of the window's state; null without a settings store.
    static FDefaults* stateSection();

    PTempoViewer* getTempoLane() const { return tempoLane; }
    PSignatureView* getSignatureLane() const { return signatureLane; }
    PTempoScaleView* getTempoRuler() const { return tempoRuler; }
    UValue* getMasterValue() const { return master.get(); }
    TTempoValue* getTempoValue() const { return tempo.get(); }
    UStringListValue* getCurveValue() const { return curve.get(); }
    UStringListValue* getInsertCurveValue() const { return insertCurve.get(); }
    TSignatureValue* getSignatureValue() const { return signature.get(); }
    UScale* getVerticalZoom() const { return zoom.get(); }

private:
    void build(PTempoTrack* node, MEditContext* context);
    void buildControls();
    void buildMenuBar();
    void restoreState();
    void storeState();
    void selectFirsts(PTempoTrack* node);
    void masterChanged();

    PTempoViewer* tempoLane { nullptr };  // panes of the editor
    PSignatureView* signatureLane { nullptr };
    PTempoScaleView* tempoRuler { nullptr };
    FSharedHolder<GFilteredActionProcessor> history;
    FSharedHolder<UValue> master;
    FSharedHolder<TTempoValue> tempo;
    FSharedHolder<UStringListValue> curve;
    FSharedHolder<UStringListValue> insertCurve;
    FSharedHolder<TSignatureValue> signature;
    FSharedHolder<UIntValue> tempoShown;
    FSharedHolder<UScale> zoom;
    bool shownBefore { false };
};
