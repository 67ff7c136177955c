#pragma once

// The master's speakers around the listener: each placed speaker on a circle, where its
// azimuth and radius put it. Dragging a speaker turns it around the circle; with the
// control modifier held the drag sets its radius instead.

#include "gui/geometry/UPoint.h"
#include "gui/views/UView.h"
#include "program/PPresetPointer.h"

class UDrawPort;
class ZSPSpeakerArrangement;
class ZSPSpeakerProperties;

class SpeakerArrangementView : public UView {
    TARVEX_CLASS(SpeakerArrangementView)

    // The plotting radius is this share of half the view's width.
    static constexpr double plotShare { 0.7 };
    static constexpr int speakerSize { 8 };
    // A press this close to a speaker picks it up.
    static constexpr int pickDistance { 4 };
    // The controller's modifier bit with which a drag sets the radius.
    static constexpr int radiusModifier { 4 };
    static constexpr float maxRadius { 1.4142135f };
    // From here on an azimuth places a speaker nowhere.
    static constexpr float unplacedAzimuth { 360.0f };

    SpeakerArrangementView() = default;
    // Retains the arrangement, which the view changes while the user drags.
    SpeakerArrangementView(const URect& frame, ZSPSpeakerArrangement* arrangement);
    ~SpeakerArrangementView() override;

    CmObject* clone() const override { return nullptr; }
    bool drawContent(const URect& updateRect) override;
    bool mouseDown(const UPoint& point) override;

    // Geometry in the view's own coordinates.
    UPoint getCentre() const;
    double getPlotRadius() const;
    // Null for an unplaced speaker.
    bool getSpeakerPoint(const ZSPSpeakerProperties& speaker, UPoint& out) const;
    // The placed speaker within the pick distance of a point, or -1.
    int speakerAt(const UPoint& point) const;
    // The drag's work: the speaker follows the point around the circle, or with the radius
    // modifier takes its distance from the centre as its radius; the arrangement announces it.
    void dragSpeaker(int index, const UPoint& point, int modifiers);
    ZSPSpeakerArrangement* getArrangement() const;

private:
    void drawSpeaker(UDrawPort& port, const ZSPSpeakerProperties& speaker) const;

    // Through a preset pointer: a preset chosen for the arrangement reaches the view too.
    PPresetPointer arrangement;
};
