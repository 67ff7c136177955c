#pragma once

// The non-modal dialog that shapes the fade-in or the fade-out curve of one
// audio event over the audio it fades: a private copy of the curve is edited,
// restored, stored as the default, and applied as one undoable step (through
// the opening editor when it takes it). One editor per kind is open; opening
// one for another event retargets it.

#include "audio/editors/PFadeEditorLink.h"
#include "collect/FSharedHolder.h"
#include "gui/windows/UDialog.h"
#include "program/PPresetPointer.h"

#include <cstdint>

class MFade;
class MInterpolator;
class PFadeEditView;
class UTextButton;

class PFadeEditor : public UDialog, public PFadeEditorLink {
    TARVEX_CLASS(PFadeEditor)

    // Kinds.
    static constexpr int fadeInKind { 0 };
    static constexpr int fadeOutKind { 1 };
    // Tags of the dialog's buttons.
    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t applyTag { 1000 };
    static constexpr std::int32_t restoreTag { 1002 };
    static constexpr std::int32_t asDefaultTag { 1003 };
    static constexpr const char* fadeInTitle { "Fade In: " };
    static constexpr const char* fadeOutTitle { "Fade Out: " };
    static constexpr const char* applyTitle { "Set Fade Curve" };
    static constexpr const char* fadeInHelp { "audio/fade in" };
    static constexpr const char* fadeOutHelp { "audio/fade out" };
    // The curve is edited in this frame, both ways.
    static constexpr double editFrame { 100.0 };

    // An empty dialog (the class factory's); editEvent fills it.
    PFadeEditor();
    PFadeEditor(MAudioEvent* event, MContext* context, int kind);
    PFadeEditor(const PFadeEditor&) = delete;
    PFadeEditor& operator=(const PFadeEditor&) = delete;
    ~PFadeEditor() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    // "Close" closes the dialog; it is posted, never sent from inside a change notification.
    // Return is OK, Escape is Cancel, as in any dialog.
    bool keyDown(const UKeyCode& key) override;

    // Shows another event's fade of the dialog's kind.
    void setEvent(MAudioEvent* event, MContext* context);
    // Sends the curve to the owner window, else performs the curve command.
    void apply();

    // What the opener asks.
    MAudioEvent* getEditedEvent() const override { return event; }
    int getFadeKind() const override { return kind; }
    void editEvent(MAudioEvent* event, MContext* context, int kind) override;

    MInterpolator* getCurve() const;
    PFadeEditView* getView() const { return view; }
    MInterpolator* getRestoreCopy() const { return restoreCopy.get(); }

private:
    void build(MAudioEvent* event, MContext* context);
    void closeOtherEditorsOfKind();
    void showTitle();
    void follow(MContext* newContext);
    // Leaves the node and lets go of the context and the restore copy.
    void detach();
    // A rescaled copy of the event's fade curve of the dialog's kind, or null.
    MInterpolator* editCopyOfFade() const;
    MFade* fadeOf(const MAudioEvent* of) const;
    void syncRange();
    void layOut();
    void nodeChanged();
    void valueChanged(std::int32_t tag);
    void restore();
    void storeAsDefault();
    bool applyThroughOwner();
    // Gives the keys back to OK, so that Return stays OK after another button was clicked.
    void focusOk();

    PPresetPointer curve;
    int kind { fadeInKind };
    MAudioEvent* event { nullptr };  // not retained: the node holds it
    PFadeEditView* view { nullptr };  // a subview
    UTextButton* okButton { nullptr };  // a subview
    FSharedHolder<MContext> context;
    FSharedHolder<MInterpolator> restoreCopy;
};
