#pragma once

// The info line of the project window: a strip above the time scale that
// tells what the event selection of the track lanes holds.

#include "collect/UTranslationRecord.h"
#include "gui/controls/UTextDisplay.h"

class GViewer;
class UStringValue;

class PArrangeInfoStrip : public UTextDisplay {
    TARVEX_CLASS(PArrangeInfoStrip)

    static UTranslationRecord noObjectText;
    static UTranslationRecord multipleObjectsText;

    PArrangeInfoStrip();
    explicit PArrangeInfoStrip(const URect& frame);
    ~PArrangeInfoStrip() override;

    CmObject* clone() const override { return nullptr; }
    // The viewer whose selection is shown (not retained).
    void setViewer(GViewer* viewer);
    // Takes the text of the viewer's selection now; true when it changed.
    bool refresh();

private:
    GViewer* viewer { nullptr };
    UStringValue* text { nullptr };  // retained
};
