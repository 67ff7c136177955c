#pragma once

// The small panel that shows a range selection as start, end and length in
// its view's time format, and its first and last row, and changes the
// selection when a field is edited. Times are shown shifted by an offset so a
// window can count from an origin of its own.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

class PRangeSelection;
class PTimeScale;
class TDiffTimeValue;
class TTime;
class TTimeValue;
class UInverseIntValue;

class PRangeSelectionView : public UView {
    TARVEX_CLASS(PRangeSelectionView)

    // Tags of the five values.
    static constexpr std::int32_t startTag { 1 };
    static constexpr std::int32_t endTag { 2 };
    static constexpr std::int32_t lengthTag { 3 };
    static constexpr std::int32_t firstRowTag { 4 };
    static constexpr std::int32_t lastRowTag { 5 };
    static constexpr int maxRowNumber { 10000 };
    static constexpr int fieldFont { 5 };
    static constexpr int captionFont { 2 };
    static constexpr std::uint16_t timeDisplayFlags { 1 };
    static constexpr int captionLeft { 5 };
    static constexpr int captionWidth { 95 };

    PRangeSelectionView() = default;
    // Without a selection the panel has no fields.
    PRangeSelectionView(const URect& frame, PRangeSelection* selection, double offsetSeconds);
    ~PRangeSelectionView() override;

    // From the selection: its fields are rewritten; from the time scale: the
    // time fields take its display format; from a field: the user's edit
    // goes to the selection.
    void update(CmObject* sender, FChangeMessage message) override;
    bool drawSubviews(const URect& updateRect) override;
    bool didDisappear(UView* superview) override;
    bool didAppear(UView* superview) override;

    TTimeValue* getStartValue() const { return startValue.get(); }
    TTimeValue* getEndValue() const { return endValue.get(); }
    TDiffTimeValue* getLengthValue() const { return lengthValue.get(); }
    // Null when the selection had no rows at construction.
    UInverseIntValue* getFirstRowValue() const { return firstRowValue.get(); }
    UInverseIntValue* getLastRowValue() const { return lastRowValue.get(); }
    PRangeSelection* getSelection() const { return selection.get(); }
    double getOffset() const { return offset; }

private:
    void addControls(const URect& frame);
    void showSelection();
    void takeDisplayDomain();
    void applyEdit(CmObject* sender);
    void applyFieldToSelection(CmObject* sender);
    PTimeScale* viewTimeScale() const;
    void watchTimeScale(bool on);
    // A time moved by seconds, in its own domain.
    static TTime shifted(const TTime& time, double seconds);

    FSharedHolder<TTimeValue> startValue;
    FSharedHolder<TTimeValue> endValue;
    FSharedHolder<TDiffTimeValue> lengthValue;
    FSharedHolder<UInverseIntValue> firstRowValue;
    FSharedHolder<UInverseIntValue> lastRowValue;
    FSharedHolder<PRangeSelection> selection;
    // The time scale the panel is a dependent of while shown.
    FSharedHolder<PTimeScale> watchedScale;
    double offset { 0.0 };
};
