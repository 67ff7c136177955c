#pragma once

// The single-curve fade panel: the interpolation kind switch, a curve editor
// over the weighted audio, a row of shape buttons and, optionally, a preset
// view. The fade editor, the auto fade editor and the offline fade and
// envelope processes are built on it.

#include "gui/views/UView.h"
#include "program/PPresetPointer.h"

#include <cstdint>

class MInterpolator;
class PAudioClip;
class PFadeCurveEditor;
class PPresetView;
class URadioGroup;

class PFadeEditView : public UView {
    TARVEX_CLASS(PFadeEditView)

    // Kinds.
    static constexpr int fadeOutKind { 0 };
    static constexpr int fadeInKind { 1 };
    static constexpr int envelopeKind { 2 };
    // Tags of the kind switch and the first shape button.
    static constexpr std::int32_t kindTag { 100 };
    static constexpr std::int32_t firstShapeTag { 1000 };
    static constexpr int curveWidth { 300 };
    static constexpr int curveHeight { 100 };
    static constexpr int presetViewWidth { 100 };
    static constexpr int presetGap { 10 };
    static constexpr int curveGap { 5 };
    static constexpr int shapeRowOffset { 103 };
    static constexpr int kindLabelWidth { 150 };
    static constexpr int extraHeight { 134 };
    static constexpr std::uint16_t shapeButtonStyle { 3 };
    static constexpr std::uint16_t kindButtonStyle { 2 };
    // The envelope editing mode of the curve editor.
    static constexpr std::int16_t envelopeEndpointMode { 2 };
    static constexpr const char* splineTooltip { "Spline Interpolation" };
    static constexpr const char* linearTooltip { "Linear Interpolation" };
    static constexpr const char* kindLabel { "Curve Kind" };
    static constexpr const char* restoreTooltip { "Restore" };
    static constexpr const char* asDefaultText { "As Default" };
    static constexpr const char* fadeOutCategory { "FadeOutPreset" };
    static constexpr const char* fadeInCategory { "FadeInPreset" };
    static constexpr const char* envelopeCategory { "EnvelopePreset" };

    PFadeEditView() = default;
    PFadeEditView(PAudioClip* clip, MInterpolator* curve, int kind, bool withPresetView);
    PFadeEditView(const PFadeEditView&) = delete;
    PFadeEditView& operator=(const PFadeEditView&) = delete;
    ~PFadeEditView() override;

    CmObject* clone() const override { return nullptr; }
    // The curve (replaced or edited) sets the kind switch; shape buttons and the switch act.
    void update(CmObject* sender, FChangeMessage message) override;

    // The clip range shown under the curve, in sample frames of the clip.
    void setStart(std::int64_t frame);
    void setLength(std::int64_t frames);
    void setMinPointCount(int count);
    void setShowDry(bool on);
    void addRestoreButton(CmObject* client, std::int32_t tag);
    void addAsDefaultButton(CmObject* client, std::int32_t tag);
    // Swaps the curve for all who share it for a linear or a spline one with
    // the same points and frame, unless it already is of that class.
    void setCurveKind(bool linear);
    // Another curve in place of the one shown, for all who share it.
    void replaceCurve(MInterpolator* replacement);

    int getKind() const { return kind; }
    MInterpolator* getCurve() const;
    PFadeCurveEditor* getCurveEditor() const { return curveEditor; }
    URadioGroup* getKindSwitch() const { return kindSwitch; }
    PPresetView* getPresetView() const { return presetView; }
    // The shape buttons' frames begin here: a standard icon button's side.
    static int iconButtonSize();

private:
    void addKindSwitch(int border, int size);
    void addShapeButtons(int border, int size);
    void followCurveKind();

    URadioGroup* kindSwitch { nullptr };
    PFadeCurveEditor* curveEditor { nullptr };
    PPresetView* presetView { nullptr };
    int kind { fadeInKind };
    PPresetPointer curve;
};
