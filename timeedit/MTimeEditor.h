#pragma once
// The time editor window of the program: a time editor bound to the document
// model. It edits one event of a project through an edit context, adds the
// ruler row with its format menu, follows which project and which editor are
// active, gives an editor the play focus ("Solo") and follows the project's
// tempo, signature and the edited event.
#include "collect/FSharedHolder.h"
#include "timeedit/PTimeEditor.h"
#include <cstdint>

class MEditContext;
class MEvent;
class MRoot;
class PRangeSelection;
class PTimeScaleView;

class MTimeEditor : public PTimeEditor {
    TARVEX_CLASS(MTimeEditor)

    static constexpr int rulerHeight { 16 };
    static constexpr int rulerPaneHeight { 20 };
    static constexpr int formatBoxHeight { 19 };
    static constexpr int rulerFontIndex { 8 };
    static constexpr std::int32_t soloTag { 1000 };
    // "Zoom to Selection" leaves this share of the selection's length on each side.
    static constexpr double zoomMargin { 0.05 };
    // The smallest zoom: one twentieth of a sample per pixel.
    static constexpr double samplesPerPixelFloor { 20.0 };
    static constexpr const char* projectActivateMessage { "Project Activate" };
    static constexpr const char* projectDeactivateMessage { "Project Deactivate" };
    static constexpr const char* modelCompareMessage { "ModelCompare" };
    static constexpr const char* modelAttribute { "Model" };
    static constexpr const char* closeWindowMessage { "closeWindow" };
    static constexpr const char* startUpHookName { "MTimeEditor" };

    MTimeEditor();
    // Without a model an empty edit context is made.
    MTimeEditor(const URect& frame, std::uint32_t style, MEditContext* model);
    ~MTimeEditor() override;

    virtual MEditContext* getModel() const { return model.get(); }
    virtual bool setModel(MEditContext* context);
    // The earliest start and latest end of the program time views' selections.
    virtual bool getSelectionTimeRange(TTime& start, TTime& end);
    virtual void bindModel(bool activate);
    // The play-focus switch, made on first use.
    UValue* getSoloValue();
    bool hasSoloValue() const { return soloValue.get() != nullptr; }
    void setInfoView(UView* view) { infoView = view; }
    UView* getInfoView() const { return infoView; }
    MRoot* getModelRoot() const;
    // An editor of the root holds the play focus: that project plays.
    static bool playFocusIsIn(const MRoot* root);

    // A view with a range selection has the editor as a listener of it, so a
    // range changed in edit mode moves the song position.
    void addView(GViewer* view) override;
    void removeView(GViewer* view) override;
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    void focusLost() override { }
    void activate() override;
    GActionProcessorBase* getActionProcessor() const override;
    bool makeDisplayDomain(TTimeDomain& out, std::int32_t format) override;
    bool followPosition(const TTime& time) override;
    bool createTimeScale(const URect& contentRect) override;

    // "Open/Close Editor" on Return (the start-up hook).
    static bool registerKeyCommands();

private:
    static PRangeSelection* rangeSelectionOf(GViewer* view);
    void onSoloValue();
    void onTransport(FChangeMessage message);
    void onRangeSelection(CmObject* sender);
    void onRoot(FChangeMessage message);
    bool eventLost();
    MEvent* findReplacement(const MEvent* event) const;
    void rebindTo(MEvent* replacement);
    void refreshViews();
    int onEditAction(FMessage* message, bool query);
    int onZoomToSelection(bool query);
    int onSolo(bool query);
    int onOpenClose(bool query);
    int onLocate(FMessage* message);
    void activateProject(MRoot* root);
    // Not named deactivate: that is the window's losing the front, which keeps the play focus
    // (a dialog in front of the project must not silence it).
    void releasePlayFocus();
    void postClose();
    PTimeScaleView* ruler() const;
    double eventOffset() const;

    UView* infoView { nullptr };  // not owned
    FSharedHolder<MEditContext> model;
    MRoot* modelRoot { nullptr };  // retained with the model
    double recordedOffset { 0.0 };
    FSharedHolder<UValue> soloValue;
};
