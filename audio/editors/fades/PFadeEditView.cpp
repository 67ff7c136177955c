#include "audio/editors/fades/PFadeEditView.h"

#include "audio/editors/fades/PClipInterpolatorView.h"
#include "audio/editors/fades/PFadeCurveEditor.h"
#include "audio/editors/fades/PFadeShapes.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MFramedSpline.h"
#include "engine/MLinearInterpolator.h"
#include "gui/controls/UIconSwitch.h"
#include "gui/controls/URadioGroup.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "program/PPresetView.h"
#include "program/PStdButton.h"
#include "program/ProgramBitmaps.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PFadeEditView, UView, 0)

namespace {

UTranslationRecord fadeSplineRecord { PFadeEditView::splineTooltip };
UTranslationRecord fadeLinearRecord { PFadeEditView::linearTooltip };
UTranslationRecord fadeKindLabelRecord { PFadeEditView::kindLabel };
UTranslationRecord fadeRestoreRecord { PFadeEditView::restoreTooltip };
UTranslationRecord fadeAsDefaultRecord { PFadeEditView::asDefaultText };

constexpr int fadeBorderMetric { 0 };

int borderOf(const UView* view) {
    const UScheme* scheme = view->getScheme();
    return scheme ? scheme->getMetric(fadeBorderMetric) : 0;
}

const char* categoryOf(int kind) {
    switch (kind) {
    case PFadeEditView::fadeOutKind: return PFadeEditView::fadeOutCategory;
    case PFadeEditView::fadeInKind: return PFadeEditView::fadeInCategory;
    default: return PFadeEditView::envelopeCategory;
    }
}

}  // namespace

int PFadeEditView::iconButtonSize() {
    return PStdButton::getStandardHeight();
}

PFadeEditView::PFadeEditView(PAudioClip* clip, MInterpolator* shared, int kind, bool withPresetView)
    : UView(URect(0, 0, 1, 1), nullptr), kind(kind) {
    const int b = borderOf(this);
    const int s = iconButtonSize();
    // At least as high as the row of shape buttons under the curve, whatever the buttons' height.
    const int shapeRowBottom = b + s + curveGap + shapeRowOffset + s + b;
    setFrame(URect(0, 0, (withPresetView ? curveWidth + presetGap + presetViewWidth : curveWidth) + 2 * b,
                   std::max(s + 2 * b + extraHeight, shapeRowBottom)),
             false);
    curve.assign(shared, this);
    addKindSwitch(b, s);
    const int editorTop = b + s + curveGap;
    curveEditor = new PFadeCurveEditor(URect(b, editorTop, b + curveWidth, editorTop + curveHeight), clip, shared, 1);
    curveEditor->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowRight | AutosizeFollowBottom);
    addSubview(curveEditor);
    if (kind == envelopeKind)
        curveEditor->setEndpointMode(envelopeEndpointMode);
    else
        addShapeButtons(b, s);
    if (withPresetView) {
        // Level with the curve editor: "As Default" may go above it.
        presetView = new PPresetView(UPoint(b + curveWidth + presetGap, editorTop), shared, categoryOf(kind));
        addSubview(presetView);
    }
}

PFadeEditView::~PFadeEditView() {
    curve.setPreset(nullptr);
}

void PFadeEditView::addKindSwitch(int b, int s) {
    kindSwitch = new URadioGroup(URect(b, b, b + 2 * s, b + s));
    UBitmap* frame = ProgramBitmaps::getStandardFrame();
    auto* spline = new UIconSwitch(URect(0, 0, s, s), frame, PFadeShapes::kindIcon(false), kindButtonStyle);
    spline->setTooltip(getTranslatedString(&fadeSplineRecord));
    // A switch takes its frame bitmap's size: the second follows the first as it came out.
    const int second = spline->getFrame().right;
    auto* linear =
        new UIconSwitch(URect(second, 0, second + s, s), frame, PFadeShapes::kindIcon(true), kindButtonStyle);
    linear->setTooltip(getTranslatedString(&fadeLinearRecord));
    kindSwitch->addSubview(spline);
    kindSwitch->addSubview(linear);
    const URect& last = linear->getFrame();
    kindSwitch->setFrame(URect(b, b, b + std::max(2 * s, last.right), b + std::max(s, last.bottom)), false);
    kindSwitch->setClient(this, kindTag);
    addSubview(kindSwitch);
    followCurveKind();
    const int labelLeft = kindSwitch->getFrame().right + curveGap;
    addSubview(new ULabel(URect(labelLeft, b, labelLeft + kindLabelWidth, b + s),
                          getTranslatedString(&fadeKindLabelRecord), 0, 0));
}

void PFadeEditView::addShapeButtons(int b, int s) {
    const int top = b + s + curveGap + shapeRowOffset;
    const float step = static_cast<float>(s) + static_cast<float>(curveWidth - PFadeShapes::shapeCount * s) / 7.0f;
    UBitmap* frame = ProgramBitmaps::getAlternativeFrame();
    float x = static_cast<float>(b);
    for (int k = 0; k < PFadeShapes::shapeCount; ++k, x += step) {
        const int left = static_cast<int>(x);
        const int icon = (kind == fadeOutKind ? 0 : PFadeShapes::shapeCount) + k;
        auto* button =
            new UIconSwitch(URect(left, top, left + s, top + s), frame, PFadeShapes::shapeIcon(icon), shapeButtonStyle);
        button->setClient(this, firstShapeTag + k);
        button->setAutosizeFlags(AutosizeKeepLeft | AutosizeFollowBottom);
        addSubview(button);
    }
}

MInterpolator* PFadeEditView::getCurve() const {
    return dynamic_cast<MInterpolator*>(curve.getPreset());
}

void PFadeEditView::followCurveKind() {
    const int shown = PFadeShapes::curveKind(getCurve());
    if (shown >= 0 && kindSwitch && kindSwitch->getSelection() != shown) kindSwitch->setSelection(shown);
}

void PFadeEditView::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == curve.getPreset()) {
        followCurveKind();
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) {
        UView::update(sender, message);
        return;
    }
    const std::int32_t tag = value->getTag();
    if (tag == kindTag) {
        setCurveKind(value->getValue() == 1);
    } else if (tag >= firstShapeTag && tag < firstShapeTag + PFadeShapes::shapeCount && value->getValue() != 0 &&
               kind != envelopeKind) {
        PFadeShapes::applyTableShape(getCurve(), kind == fadeOutKind ? PFadeShapes::falling : PFadeShapes::rising,
                                     tag - firstShapeTag);
    }
}

void PFadeEditView::setCurveKind(bool linear) {
    MInterpolator* present = getCurve();
    if (!present || PFadeShapes::curveKind(present) == (linear ? 1 : 0)) return;
    FSharedHolder<MInterpolator> made(PFadeShapes::convertedCurve(present, linear));
    curve.replacePreset(made.get(), nullptr);
}

void PFadeEditView::replaceCurve(MInterpolator* replacement) {
    if (replacement && replacement != getCurve()) curve.replacePreset(replacement, nullptr);
}

void PFadeEditView::setStart(std::int64_t frame) {
    curveEditor->getClipView()->setStart(frame);
}

void PFadeEditView::setLength(std::int64_t frames) {
    curveEditor->getClipView()->setLength(frames);
}

void PFadeEditView::setMinPointCount(int count) {
    curveEditor->setMinPointCount(static_cast<std::int16_t>(count));
}

void PFadeEditView::setShowDry(bool on) {
    curveEditor->getClipView()->setShowDry(on);
}

void PFadeEditView::addRestoreButton(CmObject* client, std::int32_t tag) {
    const int b = borderOf(this);
    const int s = iconButtonSize();
    auto* button = new UIconSwitch(URect(b + curveWidth - s, b, b + curveWidth, b + s),
                                   ProgramBitmaps::getAlternativeFrame(), PFadeShapes::restoreIcon(), shapeButtonStyle);
    button->setTooltip(getTranslatedString(&fadeRestoreRecord));
    button->setClient(client, tag);
    addSubview(button);
}

void PFadeEditView::addAsDefaultButton(CmObject* client, std::int32_t tag) {
    if (!presetView) return;
    const int b = borderOf(this);
    const URect& area = presetView->getFrame();
    const int bottom = curveEditor->getFrame().top - b;
    auto* button =
        new UTextButton(URect(area.left, b, area.right, bottom), 0, nullptr, getTranslatedString(&fadeAsDefaultRecord));
    button->setClient(client, tag);
    addSubview(button);
}
