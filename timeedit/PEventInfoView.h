#pragma once

// The info line of one selected event: a row of labelled fields that show
// the event's values and turn what the user types into edit commands. The
// event kinds' lines derive from it; it lays out labels and fields, keeps the
// time fields in the editor's time format and passes on the project's changes.

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <cstdint>
#include <vector>

class MCommand;
class MDataNode;
class MRoot;
class UTranslationRecord;
class UValue;
class MEditContext;
class MEvent;
class MTimeEditor;
class MTimeView;
class PTimeScale;
class TTimeDomain;
class TTimeValue;
class UControl;

class PEventInfoView : public UView {
    TARVEX_CLASS(PEventInfoView)

    static constexpr int lineHeight { 20 };
    static constexpr int viewWidth { 200 };
    static constexpr int viewHeight { 28 };
    static constexpr int fieldWidth { 75 };
    static constexpr int narrowFieldWidth { 50 };
    static constexpr int fieldBottomGap { 2 };
    static constexpr int labelFont { 5 };
    static constexpr int labelColor { 2 };
    static constexpr int marginMetric { 0 };
    // Value flag: a relative time value shows an amount, not a position.
    static constexpr std::uint32_t relativeDisplayFlag { 0x80000 };

    PEventInfoView();
    // The older form: a line that follows one event's own change notices.
    PEventInfoView(const URect& frame, MEvent* event);
    // The line of an event the view shows: its context, editor and time scale are the view's.
    explicit PEventInfoView(MTimeView* view);
    ~PEventInfoView() override;

    MEvent* getEvent() const { return event; }
    // The values that show the event's start and end (a drag sizing the event
    // updates them live); none here.
    virtual TTimeValue* getStartValue() const { return nullptr; }
    virtual TTimeValue* getEndValue() const { return nullptr; }

    // Building the fields: label, then the control at the next frame, then addField.
    void addLabel(const char* text);
    URect nextFieldFrame(const URect& previous) const;
    void addField(UControl* control, std::int32_t tag, bool narrow);

    MEditContext* getEventContext() const { return eventContext.get(); }
    MDataNode* getNode() const { return node; }
    MTimeEditor* getEditor() const { return editor; }
    // The editor goes first: the line no longer names it.
    void forgetEditor() { editor = nullptr; }
    // Program-wide: the width of a time field, measured once.
    static int getTimeWidth() { return timeWidth; }
    // Whether the view can draw now (a window device reaches it).
    static bool hasDrawDevice(UView* view);

    // The display's time format, the project root and its tempo and
    // signature tracks; with the older form, the event's own notices.
    void update(CmObject* sender, FChangeMessage message) override;
    bool drawSubviews(const URect& updateRect) override;

protected:
    // Nothing here: the kinds show the event's values again.
    virtual void eventChanged() { }
    // Calls that edit the model may replace this view; it lives on until the
    // caller's scope ends.
    FSharedHolder<PEventInfoView> keepAlive();
    // The command as one undo step of the project titled with the translated text, or
    // done at once outside the history; the view's reference goes either way.
    void performEdit(MCommand* command, UTranslationRecord& title);
    void executeEdit(MCommand* command);
    MRoot* getRoot() const;
    // The event's track (the event context's event) has an edit lock.
    bool isTrackLocked() const;
    // Enables or disables the field with the value.
    void enableField(const UValue* value, bool on);

private:
    static void measureTimeWidth(UView* source);
    void takeDisplayDomain();
    bool isTimeSource(const CmObject* sender) const;
    void forwardToRelativeValues(CmObject* sender, FChangeMessage message);
    const TTimeDomain* displayDomain() const;

    static int timeWidth;

    MEvent* event { nullptr };
    bool followsEvent { false };  // the older form: retained and watched
    std::vector<CmText> labels;
    std::vector<UControl*> fields;  // subviews, in field order
    FSharedHolder<MEditContext> eventContext;
    FSharedHolder<PTimeScale> displayScale;
    MTimeEditor* editor { nullptr };
    MDataNode* node { nullptr };  // watched while the view lives
};
