#pragma once

// An integer position (0 to 10000) that carries a zoom factor on a
// square-law curve: a control moving the position linearly zooms finely
// at the small end.

#include "gui/values/UIntValue.h"

class UZoomValue : public UIntValue {
    TARVEX_CLASS(UZoomValue)

    static constexpr int positionRange { 10000 };

    // The factory's limits: 1 to 10.
    UZoomValue() : UZoomValue(1.0, 10) { }
    // Zoom 1.0, position 0.
    UZoomValue(double minimumZoom, int maximumZoom);
    UZoomValue(const UZoomValue& other) = default;

    CmObject* clone() const override { return new UZoomValue(*this); }

    // Constrained; the zoom follows the position on the curve.
    void setValue(int newValue) override;

    // Clamped to the limits; the position follows.
    void setZoom(double zoom);
    double getZoom() const { return zoom; }
    // The zoom is clamped to the new limits and the position follows, even
    // when the zoom itself stays.
    void setMaximumZoom(double limit);
    void setMinimumZoom(double limit);
    double getMinimumZoom() const { return minimumZoom; }
    double getMaximumZoom() const { return maximumZoom; }

private:
    double clampZoom(double requested) const;
    // Stores the zoom, moves the position onto it and notifies.
    void applyZoom(double clamped);

    double zoom { 1.0 };
    double minimumZoom { 1.0 };
    double maximumZoom { 10.0 };
};
