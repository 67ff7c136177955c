#pragma once

// A curve editor that draws its curve over the audio the curve weighs: the
// clip view it owns (a subview that follows its size) draws into the editor's
// own painting, between the background and the curve.

#include "engine/MCurveEditor.h"

class PAudioClip;
class PClipInterpolatorView;

class PFadeCurveEditor : public MCurveEditor {
    TARVEX_CLASS(PFadeCurveEditor)

    PFadeCurveEditor() = default;
    // Framed, adding points on click, at least two points kept.
    PFadeCurveEditor(const URect& frame, PAudioClip* clip, MInterpolator* curve, std::int32_t backgroundColour);

    CmObject* clone() const override { return nullptr; }
    // The painting covers the clip view: it is never drawn on its own.
    bool drawSubviews(const URect& updateRect) override;

    PClipInterpolatorView* getClipView() const { return clipView; }

protected:
    void paint(UDrawPort& port) override;

private:
    PClipInterpolatorView* clipView { nullptr };  // a subview
};
