#pragma once

// The mix of a merge: a relation slider between the clip's own audio
// ("Orig.") and the clipboard's ("Copy "), on a copy the merger takes at
// "ValueTest".

#include "gui/views/UView.h"

class PAudioMerger;
class PRelationSliderView;

class PMergeView : public UView {
    TARVEX_CLASS(PMergeView)

    PMergeView();
    // The merger is not owned and must outlive the view.
    explicit PMergeView(PAudioMerger* merger);

    CmObject* clone() const override { return nullptr; }
    int handleMessage(FMessage* message) override;

    PRelationSliderView* getRelationView() const { return relationView; }
    double getRelationCopy() const { return relation; }

private:
    PAudioMerger* merger { nullptr };
    double relation { 0.5 };
    PRelationSliderView* relationView { nullptr };
};
