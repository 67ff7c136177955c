#include "audioprocess/processes/PSkelvorithTimeView.h"

#include "audio/PAudioClip.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PSkelvorithTimeProcess.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/URationalValueBox.h"
#include "gui/controls/USlider.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/USchemeOrDefault.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/values/UFloatValue.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/ULabel.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TSignatureValue.h"
#include "transport/TTempoTrack.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

TARVEX_DEFINE_CLASS(PSkelvorithTimeView, UView, 0)

namespace {

UTranslationRecord timeViewTitle { "Time Stretch" };
UTranslationRecord timeSettingsTitle { "Settings" };
UTranslationRecord timeInputTitle { "Input" };
UTranslationRecord timeOutputTitle { "Output" };
UTranslationRecord timeLengthSamples { "Length in Samples" };
UTranslationRecord timeLengthSeconds { "Length in Seconds" };
UTranslationRecord timeTempoLabel { "Tempo in BPM:" };
UTranslationRecord timeBarsLabel { "Bars:" };
UTranslationRecord timeSamplesTitle { "Samples" };
UTranslationRecord timeSecondsTitle { "Seconds" };
UTranslationRecord timeRangeLabel { "Range:" };
UTranslationRecord timeLocatorsTitle { "Set to Locators Range" };
UTranslationRecord timeFactorTitle { "Time Stretch Factor" };
UTranslationRecord timeEffectTitle { "Effect" };
UTranslationRecord timeCompressLabel { "Compress" };
UTranslationRecord timeExpandLabel { "Expand" };
UTranslationRecord timeAccuracyTitle { "Accuracy" };
UTranslationRecord timeSoundLabel { "Sound" };
UTranslationRecord timeRhythmLabel { "Rhythm" };
UTranslationRecord timeQualityLabel { "Quality" };
const char* const timeQualities[] = { "Quick", "Standard", "High", "MPEX Algorithm", nullptr };

constexpr float timeLowestInputTempo { 10.000001f };
constexpr float timeHighestInputTempo { 300.0f };
constexpr float timeLowestOutputTempo { 1.000001f };
constexpr float timeHighestOutputTempo { 1000.0f };
constexpr double timeTicksPerSecondPerBpm { 8.0 };  // 480 ticks a quarter ÷ 60 seconds
constexpr int timeRow { 18 };
constexpr int timeMargin { 6 };
constexpr std::uint32_t timeSliderStyle { 0x8000 };

// Guards of reactions in progress, on the GUI thread only.
bool timeRefreshing { false };
bool timeRangeStartGuard { false };
bool timeRangeEndGuard { false };
bool timeBarsGuard { false };

URect timeRect(int left, int top, int w) {
    return URect(left, top, left + w, top + timeRow);
}

// Fields wide enough for their numbers ("1000.00", "120.00", "-5") with the box's arrows.
constexpr int timeFactorField { 70 };
constexpr int timeTempoField { 62 };
constexpr int timeAccuracyField { 40 };
// Room a title keeps after its text.
constexpr int timeTitleRoom { 6 };

// A label's or title's width: its text in the titles' font and a little room.
int titleWidth(const char* text) {
    return measureTextWidth(currentSchemeOrDefault().getFont(UTextDisplay::titleFontIndex), text) + timeTitleRoom;
}

// A value box whose title follows its field.
int boxWidth(int field, const char* title) {
    return field + UTextDisplay::titleGap + titleWidth(title);
}

}  // namespace

PSkelvorithTimeView::PSkelvorithTimeView() : UView(URect(0, 0, width, height), getTranslatedString(&timeViewTitle)) {
}

PSkelvorithTimeView::PSkelvorithTimeView(PSkelvorithTimeProcess* process)
    : UView(URect(0, 0, width, height), getTranslatedString(&timeViewTitle)), process(process) {
    build();
}

PSkelvorithTimeView::~PSkelvorithTimeView() {
    for (UValue* value : std::initializer_list<UValue*> {
             factor.get(), outSeconds.get(), inTempo.get(), outTempo.get(), effect.get(), factorSlider.get(),
             accuracySlider.get(), outSamples.get(), accuracy.get(), quality.get(), rangeStart.get(), rangeEnd.get(),
             bars.get(), signature.get(), locators.get() })
        if (value) value->setClient(nullptr, 0);
}

void PSkelvorithTimeView::build() {
    PAudioClip* clip = process->getSource();
    sourceSamples = static_cast<std::int32_t>(process->getLength());
    const double rate = clip ? clip->getSampleRate() : 44100.0;
    sourceSeconds = rate > 0.0 ? sourceSamples / rate : 0.0;
    if (TGTransport* transport = TGTransport::get()) tempo = transport->getTempoAtTime(transport->getPosition());
    const double f = process->getFactor();

    factor.reset(new UFloatValue(10.0f, 1000.0f));
    factor->setDecimals(2);
    outSeconds.reset(new UFloatValue(0.0f, 1e9f));
    inTempo.reset(new UFloatValue(timeLowestInputTempo, timeHighestInputTempo));
    outTempo.reset(new UFloatValue(timeLowestOutputTempo, timeHighestOutputTempo));
    // Tempi read as "120.00", whole in their fields.
    inTempo->setDecimals(2);
    outTempo->setDecimals(2);
    effect.reset(new UValue);
    factorSlider.reset(new UIntValue(wideRange.lowest, wideRange.highest));
    accuracySlider.reset(new UIntValue(-5, 5));
    outSamples.reset(new UIntValue(0, 0x7fffffff));
    accuracy.reset(new UIntValue(-5, 5));
    quality.reset(new UStringListValue(timeQualities));
    rangeStart.reset(new TTimeValue(TTimeDomain::secondsDomain, false));
    rangeEnd.reset(new TTimeValue(TTimeDomain::secondsDomain, false));
    signatureTrack.reset(new TSignatureTrack(4, 4));
    tempoTrack.reset(new TTempoTrack(120.0f));
    bars.reset(new TTimeValue(TTime(TTimeDomain(tempoTrack.get(), signatureTrack.get()), 0.0), false));
    signature.reset(new TSignatureValue);
    signature->setRational(4, 4);
    locators.reset(new UValue);

    effect->setValue(process->getEffect());
    quality->setValue(process->getQuality());
    accuracy->setValue(process->getAccuracy());
    accuracySlider->setValue(process->getAccuracy());
    updateRanges();
    factor->setFloat(static_cast<float>(f * 100.0));
    factorSlider->setValue(static_cast<int>(f * 1000.0));
    outSamples->setValue(static_cast<int>(f * sourceSamples));
    outSeconds->setFloat(static_cast<float>(f * sourceSeconds));
    inTempo->setFloat(static_cast<float>(tempo));
    outTempo->setFloat(static_cast<float>(tempo / f));
    bars->setTime(TTime(bars->getDomain(), std::trunc(sourceSeconds * tempo * timeTicksPerSecondPerBpm)));
    rangeStart->setTime(TTime(TTimeDomain::secondsDomain, 0.0));
    rangeEnd->setTime(TTime(TTimeDomain::secondsDomain, f * sourceSeconds));
    rangeStart->setFollowDisplayFormat(true);
    rangeEnd->setFollowDisplayFormat(true);
    const bool kit = process->getQuality() == PSkelvorithTimeProcess::kitQuality;
    accuracy->setEnabled(!kit);
    accuracySlider->setEnabled(!kit);

    const std::pair<UValue*, Tag> tagged[] = {
        { outSamples.get(), samplesTag },  { outSeconds.get(), secondsTag },
        { inTempo.get(), inputTempoTag },  { outTempo.get(), outputTempoTag },
        { factor.get(), factorTag },       { factorSlider.get(), factorSliderTag },
        { accuracy.get(), accuracyTag },   { accuracySlider.get(), accuracySliderTag },
        { quality.get(), qualityTag },     { rangeStart.get(), rangeStartTag },
        { rangeEnd.get(), rangeEndTag },   { bars.get(), barsTag },
        { signature.get(), signatureTag }, { effect.get(), effectTag },
        { locators.get(), locatorsTag },
    };
    for (const auto& [value, tag] : tagged) value->setClient(this, tag);
    buildSettings();
    buildControls();
}

void PSkelvorithTimeView::buildSettings() {
    addSubview(new UFrame(URect(timeMargin, 0, width - timeMargin, 110), UFrame::groupStyle, nullptr));
    addSubview(
        new ULabel(timeRect(timeMargin * 2, 2, 60), getTranslatedString(&timeSettingsTitle), ULabel::alignLeft, 0));
    const int left = timeMargin * 2;
    const int right = width / 2 + 16;
    addSubview(new ULabel(timeRect(left, 20, 60), getTranslatedString(&timeInputTitle), ULabel::alignLeft, 0));
    addSubview(new ULabel(timeRect(right, 20, 60), getTranslatedString(&timeOutputTitle), ULabel::alignLeft, 0));
    char text[128];
    std::snprintf(text, sizeof text, "%s: %d", getTranslatedString(&timeLengthSamples), sourceSamples);
    addSubview(new ULabel(timeRect(left, 38, 200), text, ULabel::alignLeft, 0));
    std::snprintf(text, sizeof text, "%s: %.4f s", getTranslatedString(&timeLengthSeconds), sourceSeconds);
    addSubview(new ULabel(timeRect(left, 56, 200), text, ULabel::alignLeft, 0));
    const int tempoLabel = titleWidth(getTranslatedString(&timeTempoLabel));
    addSubview(new ULabel(timeRect(left, 74, tempoLabel), getTranslatedString(&timeTempoLabel), ULabel::alignLeft, 0));
    addSubview(new UValueBox(timeRect(left + tempoLabel, 74, boxWidth(timeTempoField, "BPM")), 0, inTempo.get(), "BPM",
                             timeTempoField));
    const int barsLabel = titleWidth(getTranslatedString(&timeBarsLabel));
    addSubview(new ULabel(timeRect(left, 92, barsLabel), getTranslatedString(&timeBarsLabel), ULabel::alignLeft, 0));
    addSubview(new UTextDisplay(timeRect(left + barsLabel, 92, 90), 0, bars.get(), nullptr));
    addSubview(new URationalValueBox(timeRect(left + barsLabel + 95, 92, 60), 0, nullptr, signature.get()));
    for (int row = 0; row < 3; ++row)
        addSubview(new ULabel(timeRect(width / 2 - 10, 38 + row * 18, 24), "=>", ULabel::alignLeft, 0));
    addSubview(
        new UValueBox(timeRect(right, 38, 180), 0, outSamples.get(), getTranslatedString(&timeSamplesTitle), 60));
    addSubview(
        new UValueBox(timeRect(right, 56, 180), 0, outSeconds.get(), getTranslatedString(&timeSecondsTitle), 60));
    const int rangeLabel = titleWidth(getTranslatedString(&timeRangeLabel));
    addSubview(new ULabel(timeRect(right, 74, rangeLabel), getTranslatedString(&timeRangeLabel), ULabel::alignLeft, 0));
    addSubview(new UTextDisplay(timeRect(right + rangeLabel, 74, 80), 0, rangeStart.get(), nullptr));
    addSubview(new UTextDisplay(timeRect(right + rangeLabel + 84, 74, 80), 0, rangeEnd.get(), nullptr));
    const int tempoBox = boxWidth(timeTempoField, "BPM");
    addSubview(new UValueBox(timeRect(right, 92, tempoBox), 0, outTempo.get(), "BPM", timeTempoField));
    const char* locatorsTitle = getTranslatedString(&timeLocatorsTitle);
    const int locatorsLeft = right + tempoBox + 4;
    addSubview(new UTextButton(URect(locatorsLeft, 92, width - timeMargin - 2, 92 + timeRow), 0, locators.get(),
                               locatorsTitle));
}

void PSkelvorithTimeView::buildControls() {
    const int left = timeMargin * 2;
    // Titles stand left of their fields here, so that the unit follows the number it names.
    const char* factorTitle = getTranslatedString(&timeFactorTitle);
    const int factorBox = titleWidth(factorTitle) + timeFactorField;
    auto* factorValueBox = new UValueBox(timeRect(left, 116, factorBox), UTextDisplay::titleLeft, factor.get(),
                                         factorTitle, timeFactorField);
    addSubview(factorValueBox);
    // After the box as it fitted itself to its title.
    addSubview(new ULabel(timeRect(factorValueBox->getFrame().right + 2, 116, 16), "%", ULabel::alignLeft, 0));
    const char* effectTitle = getTranslatedString(&timeEffectTitle);
    addSubview(new UCheckBox(timeRect(left + factorBox + 30, 116, UCheckBox::boxRoom + titleWidth(effectTitle)),
                             effect.get(), effectTitle));
    const int compressLabel = titleWidth(getTranslatedString(&timeCompressLabel));
    const int expandLabel = titleWidth(getTranslatedString(&timeExpandLabel));
    const int sliderRight = width - timeMargin * 2 - expandLabel;
    addSubview(
        new ULabel(timeRect(left, 138, compressLabel), getTranslatedString(&timeCompressLabel), ULabel::alignLeft, 0));
    addSubview(
        new USlider(URect(left + compressLabel, 138, sliderRight, 138 + timeRow), timeSliderStyle, factorSlider.get()));
    addSubview(new ULabel(timeRect(sliderRight, 138, expandLabel), getTranslatedString(&timeExpandLabel),
                          ULabel::alignLeft, 0));
    const char* accuracyTitle = getTranslatedString(&timeAccuracyTitle);
    const int accuracyBox = titleWidth(accuracyTitle) + timeAccuracyField;
    addSubview(new UValueBox(timeRect(left, 164, accuracyBox), UTextDisplay::titleLeft, accuracy.get(), accuracyTitle,
                             timeAccuracyField));
    const int soundLeft = left + accuracyBox + timeMargin;
    const int soundLabel = titleWidth(getTranslatedString(&timeSoundLabel));
    const int rhythmLabel = titleWidth(getTranslatedString(&timeRhythmLabel));
    addSubview(
        new ULabel(timeRect(soundLeft, 164, soundLabel), getTranslatedString(&timeSoundLabel), ULabel::alignLeft, 0));
    addSubview(new USlider(timeRect(soundLeft + soundLabel, 164, 200), timeSliderStyle, accuracySlider.get()));
    addSubview(new ULabel(timeRect(soundLeft + soundLabel + 204, 164, rhythmLabel),
                          getTranslatedString(&timeRhythmLabel), ULabel::alignLeft, 0));
    const int qualityLabel = titleWidth(getTranslatedString(&timeQualityLabel));
    addSubview(
        new ULabel(timeRect(left, 192, qualityLabel), getTranslatedString(&timeQualityLabel), ULabel::alignLeft, 0));
    addSubview(new UOptionMenu(timeRect(left + qualityLabel, 192, 160), 0, quality.get(), nullptr, 0));
}

PSkelvorithTimeView::Range PSkelvorithTimeView::currentRange() const {
    if (effect->getValue() == 0) return narrowRange;
    return quality->getValue() == PSkelvorithTimeProcess::kitQuality ? kitRange : wideRange;
}

void PSkelvorithTimeView::updateRanges() {
    const Range r = currentRange();
    factorSlider->setMin(r.lowest);
    factorSlider->setMax(r.highest);
    factorSlider->setValue(factorSlider->constrain(factorSlider->getValue()));
    factor->setMinFloat(r.lowest * 0.1f);
    factor->setMaxFloat(r.highest * 0.1f);
    factor->setFloat(factor->constrainFloat(factor->getFloat()));
    outSeconds->setMinFloat(static_cast<float>(r.lowest * 0.001 * sourceSeconds));
    outSeconds->setMaxFloat(static_cast<float>(r.highest * 0.001 * sourceSeconds));
    outSeconds->setFloat(outSeconds->constrainFloat(outSeconds->getFloat()));
    outSamples->setMin(static_cast<int>(r.lowest * 0.001 * sourceSamples));
    outSamples->setMax(static_cast<int>(r.highest * 0.001 * sourceSamples));
    outSamples->setValue(outSamples->constrain(outSamples->getValue()));
}

void PSkelvorithTimeView::refresh() {
    timeRefreshing = true;
    const double f = factor->getFloat() * 0.01;
    factorSlider->setValue(static_cast<int>(f * 1000.0 + 0.5));
    outSeconds->setFloat(static_cast<float>(f * sourceSeconds));
    outSamples->setValue(static_cast<int>(sourceSamples * f + 0.5));
    outTempo->setFloat(static_cast<float>(tempo / f));
    rangeEnd->setTimeAndNotify(TTime(TTimeDomain::secondsDomain,
                                     rangeStart->getTime().getValueIn(TTimeDomain::secondsDomain) + f * sourceSeconds));
    timeRefreshing = false;
}

void PSkelvorithTimeView::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (process && value && value->getClient() == this && message == UValue::valueChanged) {
        if (!timeRefreshing) react(value->getTag());
        return;
    }
    UView::update(sender, message);
}

void PSkelvorithTimeView::restart() const {
    PAudioRunState::passRestart = true;
}

void PSkelvorithTimeView::takeFactor(double percent) {
    factor->setFloat(static_cast<float>(percent));
    refresh();
}

void PSkelvorithTimeView::react(std::int32_t tag) {
    switch (tag) {
    case samplesTag: takeFactor(sourceSamples > 0 ? 100.0 * outSamples->getValue() / sourceSamples : 100.0); break;
    case secondsTag:
        restart();
        takeFactor(sourceSeconds > 0.0 ? 100.0 * outSeconds->getFloat() / sourceSeconds : 100.0);
        break;
    case inputTempoTag: tempoChanged(); break;
    case outputTempoTag:
        restart();
        if (!timeRangeEndGuard) takeFactor(100.0 * tempo / outTempo->getFloat());
        break;
    case factorTag:
        restart();
        process->setFactor(factor->getFloat() * 0.01f);
        refresh();
        break;
    case factorSliderTag:
        restart();
        factor->setFloat(factorSlider->getValue() * 0.1f);
        process->setFactor(factor->getFloat() * 0.01f);
        refresh();
        break;
    case accuracyTag:
        restart();
        accuracySlider->setValue(accuracy->getValue());
        break;
    case accuracySliderTag:
        restart();
        accuracy->setValue(accuracySlider->getValue());
        break;
    case qualityTag: takeQuality(); break;
    case rangeStartTag: rangeStartChanged(); break;
    case rangeEndTag: rangeEndChanged(); break;
    case barsTag: barsChanged(); break;
    case signatureTag: signatureChanged(); break;
    case effectTag:
        updateRanges();
        refresh();
        break;
    case locatorsTag: setToLocators(); break;
    default: break;
    }
}

void PSkelvorithTimeView::takeQuality() {
    restart();
    const bool kit = quality->getValue() == PSkelvorithTimeProcess::kitQuality;
    if (kit) PAudioRunState::cancelRequested = true;
    process->setPreviewEnabled(!kit);
    accuracy->setEnabled(!kit);
    accuracySlider->setEnabled(!kit);
    updateRanges();
    refresh();
}

void PSkelvorithTimeView::tempoChanged() {
    tempo = inTempo->getFloat();
    outTempo->setFloat(static_cast<float>(100.0 / factor->getFloat() * tempo));
    if (!timeBarsGuard) setBarsFromTempo();
}

void PSkelvorithTimeView::setBarsFromTempo() {
    bars->setTime(TTime(bars->getDomain(), std::trunc(sourceSeconds * tempo * timeTicksPerSecondPerBpm)));
}

void PSkelvorithTimeView::barsChanged() {
    if (sourceSeconds <= 0.0) return;
    timeBarsGuard = true;
    const double ticks = bars->getTime().getValue();
    inTempo->userSetFloat(static_cast<float>(ticks / TTimeDomain::ticksPerQuarter * 60.0 / sourceSeconds));
    timeBarsGuard = false;
}

void PSkelvorithTimeView::signatureChanged() {
    signatureTrack->setSignature(0, signature->getNumerator(), signature->getDenominator());
    bars->changed(UValue::valueChanged);
}

void PSkelvorithTimeView::rangeStartChanged() {
    timeRangeStartGuard = true;
    const double from = rangeStart->getTime().getValueIn(TTimeDomain::secondsDomain);
    rangeEnd->setTimeAndNotify(TTime(TTimeDomain::secondsDomain, from + outSeconds->getFloat()));
    timeRangeStartGuard = false;
}

void PSkelvorithTimeView::rangeEndChanged() {
    restart();
    if (timeRangeStartGuard || sourceSeconds <= 0.0) return;
    timeRangeEndGuard = true;
    const double span = rangeEnd->getTime().getValueIn(TTimeDomain::secondsDomain) -
                        rangeStart->getTime().getValueIn(TTimeDomain::secondsDomain);
    takeFactor(span / sourceSeconds * 100.0);
    timeRangeEndGuard = false;
}

void PSkelvorithTimeView::setToLocators() {
    TGTransport* transport = TGTransport::get();
    if (transport == nullptr || sourceSeconds <= 0.0) return;
    const double left = transport->getLeftLocator().getValueIn(TTimeDomain::secondsDomain);
    const double right = transport->getRightLocator().getValueIn(TTimeDomain::secondsDomain);
    if (left >= right) return;
    const double span = right - left;
    if (span / sourceSeconds > narrowRange.highest * 0.001 && effect->getValue() == 0) effect->userSetValue(1);
    outSeconds->userSetFloat(static_cast<float>(span));
}

int PSkelvorithTimeView::handleMessage(FMessage* message) {
    if (process && message->isNamed(PAudioProcessDialog::valueTestMessage)) {
        process->setFactor(factor->getFloat() * 0.01f);
        process->setAccuracy(accuracy->getValue());
        process->setQuality(quality->getValue());
        process->setEffect(effect->getValue());
        return 1;
    }
    return UView::handleMessage(message);
}
