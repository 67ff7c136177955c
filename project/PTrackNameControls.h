#pragma once

// The header panel every track kind gets until it brings its own: the
// track's frame and name.

#include "timeedit/PTrackControls.h"

class PTrackNameControls : public PTrackControls {
    TARVEX_CLASS(PTrackNameControls)

    static constexpr int nameFontIndex { 5 };
    static constexpr int nameMargin { 4 };
    static constexpr int nameHeight { 16 };

    PTrackNameControls() = default;
    PTrackNameControls(const URect& frame, MTrackEvent* track) : PTrackControls(frame, track) { }

    CmObject* clone() const override { return nullptr; }
    bool drawContent(const URect& updateRect) override;

    // Registers the plain lane and this header for every track event (kinds 201 and 202),
    // behind the views the track kinds register for their own classes.
    static void registerDefaultViews();
};
