#pragma once

// The info line of an editor: a strip that holds at most one view, chosen by
// the editor's selection: the info view registered for the one selected
// event's class, the panel of a range selection, or a short message.

#include "collect/UTranslationRecord.h"
#include "gui/drawing/UBrush.h"
#include "gui/views/UFrame.h"

#include <cstdint>

class CmObject;
class GSelection;
class PRangeSelection;
class TTimeValue;
class UView;

class PArrangeInfoView : public UFrame {
    TARVEX_CLASS(PArrangeInfoView)

    static constexpr std::int32_t infoViewKind { 207 };
    static constexpr int backgroundBrush { 8 };
    static constexpr int frameBrush { 12 };
    static constexpr int messageFont { 5 };
    static constexpr std::uint32_t fillAll { AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowRight |
                                             AutosizeFollowBottom };

    static UTranslationRecord noObjectText;
    static UTranslationRecord multipleObjectsText;
    static UTranslationRecord unknownObjectText;

    PArrangeInfoView() : PArrangeInfoView(URect(0, 0, 200, 28)) { }
    // Starts with "No Object Selected".
    explicit PArrangeInfoView(const URect& frame);
    ~PArrangeInfoView() override;

    CmObject* clone() const override { return nullptr; }

    // The one selected event and the view that shows it; no event with a view: several
    // are selected; neither: nothing is.
    void setInfo(CmObject* object, UView* view);
    // The panel of a range selection (none: "No Object Selected"); made again when the
    // selection differs from the shown one or when forced.
    void setRangeInfo(PRangeSelection* range, UView* view, bool force);
    // The shown event info view's start and end values, or null.
    TTimeValue* getStartValue() const;
    TTimeValue* getEndValue() const;

    CmObject* getShownObject() const { return shownObject; }
    UView* getShownView() const { return shownView; }
    PRangeSelection* getShownRange() const { return shownRange; }
    UView* getChild() const { return child; }
    // The text of the message label, or null while another view is shown.
    const char* getMessage() const;

    bool drawSubviews(const URect& updateRect) override;
    const UBrush& getBackgroundBrush() const override { return frameBackground; }
    // Passes the editor's notices on to the shown info view.
    void update(CmObject* sender, FChangeMessage message) override;

private:
    void replaceChild(UView* made);
    UView* makeInfoFor(CmObject* object, UView* view);
    UView* makeMessage(UTranslationRecord& text);

    CmObject* shownObject { nullptr };  // not retained
    UView* shownView { nullptr };  // not retained
    PRangeSelection* shownRange { nullptr };  // not retained
    UView* child { nullptr };  // a subview
    UBrush frameBackground;
};
