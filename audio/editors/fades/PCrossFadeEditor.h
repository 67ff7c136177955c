#pragma once

// The non-modal dialog of one crossfade: both curves over their clips, the
// mix, previews, the length in a chosen time format, Restore, and Apply as
// one undoable step (through the opening editor when it takes it).

#include "audio/editors/PFadeEditorLink.h"
#include "collect/FSharedHolder.h"
#include "gui/windows/UDialog.h"

#include <cstdint>

class MCrossFade;
class PCrossFadeEditView;
class PCurveLink;
class TTimeDomainValue;

class PCrossFadeEditor : public UDialog, public PFadeEditorLink {
    TARVEX_CLASS(PCrossFadeEditor)

    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t restoreTag { 1000 };
    static constexpr std::int32_t applyTag { 1001 };
    static constexpr std::int32_t lengthTag { 1002 };
    static constexpr const char* titleText { "Crossfade: " };
    static constexpr const char* titleArrow { " -> " };
    static constexpr const char* applyTitle { "Set Crossfade Curve" };
    static constexpr const char* helpTopic { "audio/crossfade" };
    static constexpr double editFrame { 100.0 };

    // An empty dialog (the class factory's); editEvent fills it.
    PCrossFadeEditor();
    // The format value is the opening editor's display format, followed while the dialog lives.
    PCrossFadeEditor(MAudioEvent* leftEvent, MContext* context, TTimeDomainValue* formatValue);
    PCrossFadeEditor(const PCrossFadeEditor&) = delete;
    PCrossFadeEditor& operator=(const PCrossFadeEditor&) = delete;
    ~PCrossFadeEditor() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    // Return is OK, Escape is Cancel, as in any dialog.
    bool keyDown(const UKeyCode& key) override;

    void setEvent(MAudioEvent* leftEvent, MContext* context);
    void apply();
    // Sets the viewers' ranges from the crossfade; with redraw the dialog paints at once.
    void syncViews(bool redraw);

    MAudioEvent* getEditedEvent() const override { return event; }
    int getFadeKind() const override { return 0; }
    void editEvent(MAudioEvent* event, MContext* context, int kind) override;

    PCrossFadeEditView* getView() const { return view; }
    MAudioEvent* getPartner() const { return partner; }
    bool isAppliedByMe() const { return appliedByMe; }
    bool isLengthChanged() const { return lengthChanged; }

private:
    void build(MAudioEvent* leftEvent, MContext* context);
    void follow(MContext* newContext);
    void detach();
    void showTitle();
    // A link of both crossfade curves rescaled to 0..100 × 0..100 (a new reference), or null.
    PCurveLink* editCopyOfCurves() const;
    void layOut();
    void nodeChanged();
    void valueChanged(std::int32_t tag);
    bool applyThroughOwner();
    MCrossFade* crossFade() const;

    MAudioEvent* event { nullptr };  // not retained: the node holds it
    MAudioEvent* partner { nullptr };
    FSharedHolder<MContext> context;
    FSharedHolder<TTimeDomainValue> formatValue;
    FSharedHolder<PCurveLink> restoreCopy;
    PCrossFadeEditView* view { nullptr };  // a subview
    bool appliedByMe { false };
    bool lengthChanged { false };
};
