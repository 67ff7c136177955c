#include "audioprocess/processes/PSkelvorithPitchView2.h"

#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PSkelvorithPitchProcess.h"
#include "audioprocess/processes/SkCurveEditor.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FTerminator.h"
#include "collect/UTranslationRecord.h"
#include "engine/MFramedSpline.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPoint.h"
#include "gui/application/UController.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UIconSwitch.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/URadioGroup.h"
#include "gui/controls/USlider.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UValueBox.h"
#include "gui/resources/UBitmapSet.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/ULabel.h"
#include "program/PPresetPointer.h"
#include "program/ProgramBitmaps.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(PSkelvorithPitchView2, UView, 0)

namespace {

UTranslationRecord envelopeTitle { "Envelope" };
UTranslationRecord envelopeReset { "Reset" };
UTranslationRecord envelopeKind { "Curve Kind" };
UTranslationRecord envelopeSettings { "Pitch Shift Settings" };
UTranslationRecord envelopeMode { "Pitch Shift Mode" };
UTranslationRecord envelopeRange { "Range:" };
UTranslationRecord envelopeTranspose { "Transpose:" };
UTranslationRecord envelopeSemitones { "Semitones" };
UTranslationRecord envelopeFineTune { "Fine Tune" };
UTranslationRecord envelopeCents { "cents" };
UTranslationRecord envelopeAccuracy { "Accuracy" };
UTranslationRecord envelopeSound { "Sound" };
UTranslationRecord envelopeRhythm { "Rhythm" };
UTranslationRecord envelopeAlgorithm { "Algorithm" };
UTranslationRecord envelopeFormant { "Formant Mode" };
UTranslationRecord envelopeTimeCorrection { "Time Correction" };
UTranslationRecord envelopeSpline { "Spline Interpolation" };
UTranslationRecord envelopeLinear { "Linear Interpolation" };
const char* const envelopeQualities[] = { "Quick", "Standard", "High", "MPEX Algorithm", nullptr };
constexpr int envelopeRow { 18 };
constexpr int envelopeKindButton { 20 };
// The icon switches keep the chosen one pressed, as a radio button.
constexpr std::uint16_t envelopeKindButtonStyle { 2 };
constexpr int envelopeEditorTop { 26 };
constexpr int envelopeEditorHeight { 130 };
constexpr std::uint32_t envelopeSliderStyle { 0x8000 };

URect envelopeRect(int left, int top, int w) {
    return URect(left, top, left + w, top + envelopeRow);
}

UBitmapSet<2>& envelopeIcons() {
    static UBitmapSet<2> held({ PSkelvorithPitchView2::splineIconId, PSkelvorithPitchView2::linearIconId });
    return held;
}

const FInitializer envelopeIconsStart(&PSkelvorithPitchView2::loadIcons, PSkelvorithPitchView2::hookName);
const FTerminator envelopeIconsEnd(&PSkelvorithPitchView2::releaseIcons, PSkelvorithPitchView2::hookName);

}  // namespace

bool PSkelvorithPitchView2::loadIcons() {
    envelopeIcons().load();
    return true;
}

bool PSkelvorithPitchView2::releaseIcons() {
    envelopeIcons().release();
    return true;
}

UBitmap* PSkelvorithPitchView2::kindIcon(int curveKind) {
    return envelopeIcons().get(curveKind == linearKind ? linearIconId : splineIconId);
}

PSkelvorithPitchView2::PSkelvorithPitchView2() : UView(URect(0, 0, width, 300), getTranslatedString(&envelopeTitle)) {
}

PSkelvorithPitchView2::PSkelvorithPitchView2(PSkelvorithPitchProcess* process, MInterpolator* curve)
    : UView(URect(0, 0, width, 300), getTranslatedString(&envelopeTitle)),
      process(process),
      curveHolder(std::make_unique<PPresetPointer>(curve, this)) {
    const int r = process->getRange();
    transpose.reset(new UIntValue(-r, r));
    range.reset(new UIntValue(1, PSkelvorithPitchProcess::maxRange));
    range->setValue(r);
    cents.reset(new UIntValue(-99, 99));
    centsSlider.reset(new UIntValue(-99, 99));
    mode = std::make_unique<PSkelvorithModeValues>(*process, envelopeQualities);
    reset.reset(new UValue);
    mode->enableForMode();

    addSubview(new UTextButton(envelopeRect(width - 70, 2, 64), 0, reset.get(), getTranslatedString(&envelopeReset)));
    addKindSwitch(curve);
    addSubview(new ULabel(envelopeRect(6 + 2 * envelopeKindButton + 6, 2, 80), getTranslatedString(&envelopeKind),
                          ULabel::alignLeft, 0));
    editor = new SkCurveEditor(URect(0, envelopeEditorTop, width, envelopeEditorTop + envelopeEditorHeight),
                               process->getSource(), curve, process->getPositionValue());
    editor->setRangeStart(process->getStart());
    editor->setRangeLength(process->getLength());
    editor->setGridLineCount(2 * r - 1);
    editor->addDependent(this);
    addSubview(editor);

    const int top = envelopeEditorTop + envelopeEditorHeight + 6;
    addSubview(new UFrame(URect(0, top, 250, top + 100), UFrame::groupStyle, nullptr));
    addSubview(new ULabel(envelopeRect(6, top + 2, 160), getTranslatedString(&envelopeSettings), ULabel::alignLeft, 0));
    addSubview(new ULabel(envelopeRect(6, top + 22, 70), getTranslatedString(&envelopeRange), ULabel::alignLeft, 0));
    addSubview(
        new UValueBox(envelopeRect(80, top + 22, 130), 0, range.get(), getTranslatedString(&envelopeSemitones), 70));
    addSubview(
        new ULabel(envelopeRect(6, top + 44, 70), getTranslatedString(&envelopeTranspose), ULabel::alignLeft, 0));
    addSubview(new UValueBox(envelopeRect(80, top + 44, 130), 0, transpose.get(),
                             getTranslatedString(&envelopeSemitones), 70));
    addSubview(
        new UValueBox(envelopeRect(6, top + 66, 110), 0, cents.get(), getTranslatedString(&envelopeFineTune), 60));
    addSubview(new USlider(envelopeRect(120, top + 66, 90), envelopeSliderStyle, centsSlider.get()));
    addSubview(new ULabel(envelopeRect(212, top + 66, 36), getTranslatedString(&envelopeCents), ULabel::alignLeft, 0));
    const int left = 256;
    addSubview(new UFrame(URect(left, top, width, top + 120), UFrame::groupStyle, nullptr));
    addSubview(
        new ULabel(envelopeRect(left + 6, top + 2, 140), getTranslatedString(&envelopeMode), ULabel::alignLeft, 0));
    addSubview(new UValueBox(envelopeRect(left + 6, top + 22, 110), 0, mode->accuracy.get(),
                             getTranslatedString(&envelopeAccuracy), 70));
    addSubview(
        new ULabel(envelopeRect(left + 6, top + 44, 40), getTranslatedString(&envelopeSound), ULabel::alignLeft, 0));
    addSubview(new USlider(envelopeRect(left + 46, top + 44, 140), envelopeSliderStyle, mode->accuracySlider.get()));
    addSubview(
        new ULabel(envelopeRect(left + 190, top + 44, 50), getTranslatedString(&envelopeRhythm), ULabel::alignLeft, 0));
    addSubview(new ULabel(envelopeRect(left + 6, top + 66, 60), getTranslatedString(&envelopeAlgorithm),
                          ULabel::alignLeft, 0));
    addSubview(new UOptionMenu(envelopeRect(left + 70, top + 66, 150), 0, mode->quality.get(), nullptr, 0));
    addSubview(new UCheckBox(envelopeRect(left + 6, top + 90, 110), mode->formant.get(),
                             getTranslatedString(&envelopeFormant)));
    addSubview(new UCheckBox(envelopeRect(left + 120, top + 90, 120), mode->timeCorrection.get(),
                             getTranslatedString(&envelopeTimeCorrection)));

    const std::pair<UValue*, Tag> tagged[] = {
        { transpose.get(), transposeTag },
        { range.get(), rangeTag },
        { cents.get(), centsTag },
        { centsSlider.get(), centsSliderTag },
        { mode->quality.get(), qualityTag },
        { mode->timeCorrection.get(), timeCorrectionTag },
        { mode->formant.get(), formantTag },
        { mode->accuracy.get(), accuracyTag },
        { mode->accuracySlider.get(), accuracySliderTag },
        { reset.get(), resetTag },
        { kind.get(), kindTag },
    };
    for (const auto& [value, tag] : tagged) value->setClient(this, tag);
}

PSkelvorithPitchView2::~PSkelvorithPitchView2() {
    if (editor) editor->removeDependent(this);
    for (UValue* value : std::initializer_list<UValue*> { transpose.get(), range.get(), cents.get(), centsSlider.get(),
                                                          reset.get(), kind.get() })
        if (value) value->setClient(nullptr, 0);
    if (mode) mode->unbind();
    if (curveHolder) curveHolder->setOwner(nullptr);
}

// Two icon buttons in one group, whose selection is the kind: 0 the spline, 1 linear.
void PSkelvorithPitchView2::addKindSwitch(MInterpolator* curve) {
    const int s = envelopeKindButton;
    kindSwitch = new URadioGroup(URect(6, 1, 6 + 2 * s, 1 + s));
    UBitmap* frame = ProgramBitmaps::getStandardFrame();
    auto* spline = new UIconSwitch(URect(0, 0, s, s), frame, kindIcon(splineKind), envelopeKindButtonStyle);
    spline->setTooltip(getTranslatedString(&envelopeSpline));
    auto* linear = new UIconSwitch(URect(s, 0, 2 * s, s), frame, kindIcon(linearKind), envelopeKindButtonStyle);
    linear->setTooltip(getTranslatedString(&envelopeLinear));
    kindSwitch->addSubview(spline);
    kindSwitch->addSubview(linear);
    kind.reset(kindSwitch->getSelectionValue());
    kind->retain();
    kind->setValue(dynamic_cast<MFramedSpline*>(curve) ? splineKind : linearKind);
    addSubview(kindSwitch);
}

MInterpolator* PSkelvorithPitchView2::getCurve() const {
    return dynamic_cast<MInterpolator*>(curveHolder->getPreset());
}

void PSkelvorithPitchView2::restart() const {
    PAudioRunState::passRestart = true;
}

bool PSkelvorithPitchView2::timed() const {
    return mode->timed();
}

void PSkelvorithPitchView2::applyPointTranspose() {
    const double lowest = transpose->getMin();
    const double highest = transpose->getMax();
    const double span = highest - lowest;
    if (span <= 0.0) return;
    const double y = cents->getValue() / (span * 100.0) + (transpose->getValue() + highest) / span;
    editor->setSelectedPointY(std::clamp(y, 0.0, 1.0));
}

void PSkelvorithPitchView2::readSelectedPoint() {
    const double y = editor->getSelectedPointY();
    if (y < 0.0) return;
    const double highest = transpose->getMax();
    const double span = highest - transpose->getMin();
    const auto semitones = static_cast<int>(std::trunc(span * y - highest));
    const auto fine = static_cast<int>(std::trunc((span * y - (semitones + highest)) * 100.0));
    transpose->setValue(semitones);
    cents->setValue(fine);
    centsSlider->setValue(fine);
}

void PSkelvorithPitchView2::setCurveKind(int wanted) {
    MInterpolator* curve = getCurve();
    if (!curve) return;
    const bool spline = dynamic_cast<MFramedSpline*>(curve) != nullptr;
    if ((wanted == splineKind) == spline) return;
    MInterpolator* replacement = wanted == splineKind ? static_cast<MInterpolator*>(new MFramedSpline)
                                                      : static_cast<MInterpolator*>(new MLinearInterpolator);
    replacement->copyPoints(curve);
    replacement->setRangesFrom(curve);
    replacement->update();
    curveHolder->replacePreset(replacement, this);
    replacement->release();
    editor->setModel(getCurve());
}

void PSkelvorithPitchView2::update(CmObject* sender, FChangeMessage message) {
    if (process && sender == editor) {
        readSelectedPoint();
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (process && value && value->getClient() == this && message == UValue::valueChanged) {
        react(value->getTag());
        return;
    }
    UView::update(sender, message);
}

void PSkelvorithPitchView2::react(std::int32_t tag) {
    switch (tag) {
    case transposeTag: applyPointTranspose(); break;
    case rangeTag: takeRange(); break;
    case centsTag:
        centsSlider->setValue(cents->getValue());
        applyPointTranspose();
        break;
    case centsSliderTag:
        cents->setValue(centsSlider->getValue());
        applyPointTranspose();
        break;
    case qualityTag: takeQuality(); break;
    case timeCorrectionTag: takeTimeCorrection(); break;
    case formantTag: mode->formantChanged(); break;
    case accuracyTag: mode->accuracyChanged(); break;
    case accuracySliderTag: mode->accuracySliderChanged(); break;
    case resetTag:
        restart();
        editor->resetCurve(0.5);
        break;
    case kindTag: setCurveKind(kind->getValue()); break;
    default: break;
    }
}

void PSkelvorithPitchView2::takeRange() {
    const int r = range->getValue();
    transpose->setMin(-r);
    transpose->setMax(r);
    process->setRange(r);
    readSelectedPoint();
    editor->setGridLineCount(2 * r - 1);
}

void PSkelvorithPitchView2::takeQuality() {
    restart();
    const bool kit = mode->kit();
    if (kit) PAudioRunState::cancelRequested = true;
    process->setPreviewEnabled(!kit);
    mode->enableForMode();
}

void PSkelvorithPitchView2::takeTimeCorrection() {
    restart();
    mode->enableForMode();
}

int PSkelvorithPitchView2::handleMessage(FMessage* message) {
    if (process && message->isNamed(PAudioProcessDialog::valueTestMessage)) {
        mode->writeTo(*process);
        process->setRange(range->getValue());
        return 1;
    }
    if (process && message->isId(UController::idleTickMessage)) process->publishPosition();
    return UView::handleMessage(message);
}
