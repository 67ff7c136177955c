#include "audioprocess/analysis/PConvolutionView.h"

#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/PDbValue.h"
#include "audiofile/AIFFFileHandler.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioImage.h"
#include "audiofile/SDIIFileHandler.h"
#include "audiofile/WaveFileHandler.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/analysis/PClipInterpView.h"
#include "audioprocess/analysis/PConvolution.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/USlider.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UFloatValue.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/ULabel.h"
#include "media/PFilePreview.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "media/PPoolInteraction.h"
#include "storage/FNPath.h"
#include "storage/FSpecialFolders.h"

#include <cmath>
#include <cstdio>
#include <vector>

TARVEX_DEFINE_CLASS(PConvolutionView, UView, 0)

namespace {

UTranslationRecord stampViewTitle { "Acoustic Stamp" };
UTranslationRecord stampLoadTitle { PConvolutionView::loadTitle };
UTranslationRecord stampLoadButton { "Load Impulse" };
UTranslationRecord stampPlayButton { "Play Impulse" };
UTranslationRecord stampResetButton { "Reset" };
UTranslationRecord stampNameFormat { PConvolutionView::nameFormat };
UTranslationRecord stampMillisFormat { PConvolutionView::millisecondsFormat };
UTranslationRecord stampLeft { "Left" };
UTranslationRecord stampRight { "Right" };
UTranslationRecord stampMiddle { "Middle" };
UTranslationRecord stampStereo { "Stereo" };
UTranslationRecord stampLowBand { "LPF" };
UTranslationRecord stampMidBand { "BPF" };
UTranslationRecord stampHighBand { "HPF" };
UTranslationRecord stampFull { "100%" };
UTranslationRecord stampNone { "0%" };
UTranslationRecord stampFirstReflections { "First Reflections" };
UTranslationRecord stampFirstRefLength { "First Ref. Length" };
UTranslationRecord stampAfterHall { "After Hall" };
UTranslationRecord stampReverbLength { "Reverb. Length" };
UTranslationRecord stampGain { "Gain" };
UTranslationRecord stampPercent { "%" };
UTranslationRecord stampDb { "dB" };

constexpr int stampMargin { 8 };
constexpr int stampRow { 18 };
constexpr int stampRowStep { 22 };
constexpr int stampLetterWidth { 12 };
constexpr int stampDisplayLeft { 4 + stampLetterWidth };
constexpr int stampDisplayTop { 24 };
constexpr int stampDisplayWidth { 300 };
constexpr int stampDisplayHeight { 100 };
constexpr int stampSideLeft { 344 };
constexpr int stampSideRight { PConvolutionView::width - stampMargin };
constexpr int stampSliderThickness { 16 };
constexpr int stampBandTop { 98 };
constexpr int stampBandSliderLength { 90 };
constexpr int stampBandStep { 26 };
constexpr int stampRowsTop { stampDisplayTop + stampDisplayHeight + stampMargin };
constexpr int stampLabelWidth { 100 };
constexpr int stampRowSliderWidth { 100 };
constexpr int stampBoxWidth { 50 };
constexpr int stampUnitWidth { 22 };
constexpr int stampMillisWidth { 52 };
constexpr int stampButtonWidth { 80 };
constexpr std::uint32_t stampVerticalSlider { 1 };
constexpr std::uint32_t stampHorizontalSlider { 0 };
constexpr std::uint32_t stampRightAligned { 0x02 };
constexpr int stampLongestZoom { 1000 };
constexpr float stampLowestDb { -60.0f };
constexpr float stampHighestDb { 10.0f };
constexpr int stampGainSteps { 10 };
constexpr double stampPercent100 { 100.0 };
constexpr int stampTopLetter { 0 };
constexpr int stampMiddleLetter { 1 };
constexpr int stampBottomLetter { 2 };

UFloatValue* stampPercentValue(float minimum, float maximum, int decimals, double fraction) {
    auto* value = new UFloatValue(minimum, maximum);
    value->setDecimals(decimals);
    value->setFloat(static_cast<float>(fraction * stampPercent100));
    return value;
}

// The first letter of a translated text.
CmText stampInitial(UTranslationRecord* record) {
    const char* text = getTranslatedString(record);
    CmText letter;
    if (text && *text) letter.assign(text, 1);
    return letter;
}

}  // namespace

PConvolutionView::PConvolutionView() : UView(URect(0, 0, width, height), getTranslatedString(&stampViewTitle)) {
}

PConvolutionView::PConvolutionView(PConvolution* process)
    : UView(URect(0, 0, width, height), getTranslatedString(&stampViewTitle)), process(process) {
    preview.reset(new PFilePreview(PFilePreview::playControls));
    makeValues();
    buildDisplay();
    buildSideControls();
    buildRows();
    if (FNPath* path = process->getImpulsePath(); path && setImpulse(path)) playValue->setEnabled(true);
    updateMilliseconds();
    sizeToFitSubviews(stampMargin, stampMargin);
}

PConvolutionView::~PConvolutionView() {
    for (UValue* value : { static_cast<UValue*>(firstReflections.get()), static_cast<UValue*>(afterHall.get()),
                           static_cast<UValue*>(firstReflectionLength.get()), static_cast<UValue*>(reverbLength.get()),
                           static_cast<UValue*>(gain.get()), static_cast<UValue*>(gainSlider.get()),
                           static_cast<UValue*>(channelChoice.get()), static_cast<UValue*>(loadValue.get()),
                           static_cast<UValue*>(playValue.get()), static_cast<UValue*>(resetValue.get()),
                           static_cast<UValue*>(bands[0].get()), static_cast<UValue*>(bands[1].get()),
                           static_cast<UValue*>(bands[2].get()) })
        if (value) value->setClient(nullptr, 0);
}

void PConvolutionView::makeValues() {
    const PConvolutionSettings& settings = process->getSettings();
    zoom.reset(new UIntValue(1, stampLongestZoom));
    zoom->setValue(static_cast<int>(settings.zoom));
    firstReflections.reset(stampPercentValue(0.0f, 100.0f, 1, settings.firstReflections));
    firstReflections->setClient(this, firstReflectionsTag);
    afterHall.reset(stampPercentValue(0.0f, 100.0f, 1, settings.afterHall));
    afterHall->setClient(this, afterHallTag);
    firstReflectionLength.reset(stampPercentValue(0.0f, 25.0f, 2, settings.firstReflectionLength));
    firstReflectionLength->setClient(this, firstReflectionLengthTag);
    reverbLength.reset(stampPercentValue(5.0f, 100.0f, 2, settings.reverbLength));
    reverbLength->setClient(this, reverbLengthTag);
    gain.reset(new PDbValue(stampLowestDb, stampHighestDb));
    gain->setDecimals(1);
    gain->setGain(static_cast<float>(settings.gain));
    gain->setClient(this, gainBoxTag);
    gainSlider.reset(new UIntValue(static_cast<int>(stampLowestDb) * stampGainSteps,
                                   static_cast<int>(stampHighestDb) * stampGainSteps));
    gainSlider->setValue(static_cast<int>(std::trunc(static_cast<double>(gain->getFloat()) * stampGainSteps)));
    gainSlider->setClient(this, gainSliderTag);
    const double weights[3] { settings.lowBand, settings.midBand, settings.highBand };
    for (int band = 0; band < 3; ++band) {
        bands[band].reset(new UIntValue(0, 100));
        bands[band]->setValue(static_cast<int>(weights[band]));
        bands[band]->setClient(this, lowBandTag + band);
    }
    const char* channelTexts[] { getTranslatedString(&stampLeft), getTranslatedString(&stampRight),
                                 getTranslatedString(&stampStereo), nullptr };
    channelChoice.reset(new UStringListValue(channelTexts));
    channelChoice->setValue(settings.channelMode);
    channelChoice->setClient(this, channelTag);
    loadValue.reset(new UValue);
    loadValue->setClient(this, loadTag);
    playValue.reset(new UValue);
    playValue->setEnabled(false);
    playValue->setClient(this, playTag);
    resetValue.reset(new UValue);
    resetValue->setClient(this, resetTag);
}

void PConvolutionView::buildDisplay() {
    nameLabel = new ULabel(URect(stampDisplayLeft, 4, stampDisplayLeft + stampDisplayWidth, 4 + stampRow), "", 0, 0);
    addSubview(nameLabel);
    auto* frame = new UFrame(URect(stampDisplayLeft, stampDisplayTop, stampDisplayLeft + stampDisplayWidth,
                                   stampDisplayTop + stampDisplayHeight),
                             UFrame::etchedStyle, nullptr);
    // The frame's client area already lies inside its etched edge.
    display = new PClipInterpView(URect(0, 0, frame->getWidth(), frame->getHeight()), nullptr, zoom.get(),
                                  firstReflections.get(), afterHall.get(), firstReflectionLength.get(),
                                  reverbLength.get(), channelChoice->getValue());
    frame->addSubview(display);
    addSubview(frame);
    const int letterTops[3] { stampDisplayTop + 4, stampDisplayTop + (stampDisplayHeight - stampRow) / 2,
                              stampDisplayTop + stampDisplayHeight - stampRow - 4 };
    for (int index = 0; index < 3; ++index) {
        letters[index] =
            new ULabel(URect(4, letterTops[index], 4 + stampLetterWidth, letterTops[index] + stampRow), "", 0, 0);
        addSubview(letters[index]);
    }
}

void PConvolutionView::buildSideControls() {
    auto* zoomSlider = new USlider(URect(stampSideLeft - 22, stampDisplayTop, stampSideLeft - 22 + stampSliderThickness,
                                         stampDisplayTop + stampDisplayHeight),
                                   stampVerticalSlider, zoom.get());
    zoomSlider->setDefaultValue(zoom->getValue());
    addSubview(zoomSlider);
    int top = stampDisplayTop;
    playButton = nullptr;
    for (auto [value, title] :
         { std::pair { loadValue.get(), &stampLoadButton }, std::pair { playValue.get(), &stampPlayButton } }) {
        auto* button = new UTextButton(URect(stampSideLeft, top, stampSideRight, top + stampRow), 0, value,
                                       getTranslatedString(title));
        addSubview(button);
        if (value == playValue.get()) playButton = button;
        top += stampRow + 4;
    }
    channelMenu.reset(
        new UOptionMenu(URect(stampSideLeft, top, stampSideRight, top + stampRow), 0, channelChoice.get(), nullptr, 0));
    addSubview(new ULabel(URect(stampSideLeft, stampBandTop, stampSideRight, stampBandTop + 14),
                          getTranslatedString(&stampFull), 0, 0));
    const int sliderTop = stampBandTop + 16;
    const int sliderBottom = sliderTop + stampBandSliderLength;
    UTranslationRecord* names[3] { &stampLowBand, &stampMidBand, &stampHighBand };
    for (int band = 0; band < 3; ++band) {
        const int left = stampSideLeft + 4 + band * stampBandStep;
        auto* slider = new USlider(URect(left, sliderTop, left + stampSliderThickness, sliderBottom),
                                   stampVerticalSlider, bands[band].get());
        slider->setDefaultValue(100);
        addSubview(slider);
        addSubview(new ULabel(URect(left - 4, sliderBottom + 18, left - 4 + stampBandStep, sliderBottom + 32),
                              getTranslatedString(names[band]), 0, 0));
    }
    addSubview(new ULabel(URect(stampSideLeft, sliderBottom + 2, stampSideRight, sliderBottom + 16),
                          getTranslatedString(&stampNone), 0, 0));
    auto* resetButton = new UTextButton(
        URect(stampSideRight - stampButtonWidth, height - stampMargin - stampRow, stampSideRight, height - stampMargin),
        0, resetValue.get(), getTranslatedString(&stampResetButton));
    resetButton->setAutosizeFlags(AutosizeFollowRight | AutosizeFollowBottom);
    addSubview(resetButton);
}

void PConvolutionView::buildRows() {
    int top = stampRowsTop;
    top = addRow(top, getTranslatedString(&stampFirstReflections), firstReflections.get(), firstReflections.get(),
                 getTranslatedString(&stampPercent), nullptr);
    top = addRow(top, getTranslatedString(&stampFirstRefLength), firstReflectionLength.get(),
                 firstReflectionLength.get(), getTranslatedString(&stampPercent), &firstReflectionMillis);
    top = addRow(top, getTranslatedString(&stampAfterHall), afterHall.get(), afterHall.get(),
                 getTranslatedString(&stampPercent), nullptr);
    top = addRow(top, getTranslatedString(&stampReverbLength), reverbLength.get(), reverbLength.get(),
                 getTranslatedString(&stampPercent), &reverbMillis);
    addRow(top, getTranslatedString(&stampGain), gainSlider.get(), gain.get(), getTranslatedString(&stampDb), nullptr);
}

int PConvolutionView::addRow(int top, const char* label, UValue* slider, UValue* box, const char* unit,
                             ULabel** millis) {
    int left = stampMargin;
    addSubview(new ULabel(URect(left, top, left + stampLabelWidth, top + stampRow), label, 0, 0));
    left += stampLabelWidth;
    auto* control =
        new USlider(URect(left, top, left + stampRowSliderWidth, top + stampRow), stampHorizontalSlider, slider);
    // The reset values: full level and length, 5 % of first reflection length, 0 dB.
    control->setDefaultValue(slider == firstReflectionLength.get() ? 5 : slider == gainSlider.get() ? 0 : 100);
    addSubview(control);
    left += stampRowSliderWidth + 4;
    addSubview(new UValueBox(URect(left, top, left + stampBoxWidth, top + stampRow), 0, box, nullptr, 0));
    left += stampBoxWidth + 2;
    addSubview(new ULabel(URect(left, top, left + stampUnitWidth, top + stampRow), unit, 0, 0));
    left += stampUnitWidth;
    if (millis) {
        *millis = new ULabel(URect(left, top, left + stampMillisWidth, top + stampRow), "", stampRightAligned, 0);
        addSubview(*millis);
    }
    return top + stampRowStep;
}

void PConvolutionView::setText(ULabel* label, CmText& text, const char* value) {
    text.assign(value);
    if (label) label->setTitle(value);
}

CmText PConvolutionView::getLetter(int index) const {
    return letterTexts[index];
}

bool PConvolutionView::showsChannelMenu() const {
    return channelMenu && channelMenu->getSuperview() == this;
}

std::int64_t PConvolutionView::impulseBlockLength(std::int64_t frames) {
    if (frames < 1) return 0;
    const int exponent = static_cast<int>(std::log2(static_cast<double>(frames)) + 0.5);
    return std::int64_t { 1 } << exponent;
}

int PConvolutionView::lengthMilliseconds(double percent, std::int64_t length, double rate) {
    if (!(rate > 0.0)) return 0;
    return static_cast<int>(std::lround(percent * 10.0 * static_cast<double>(length) / rate));
}

double PConvolutionView::sampleRate() const {
    PAudioClip* source = process ? process->getSource() : nullptr;
    return source ? source->getSampleRate() : 44100.0;
}

void PConvolutionView::updateMilliseconds() {
    char text[64];
    std::snprintf(text, sizeof text, getTranslatedString(&stampMillisFormat),
                  lengthMilliseconds(firstReflectionLength->getFloat(), blockLength, sampleRate()));
    setText(firstReflectionMillis, firstReflectionText, text);
    std::snprintf(text, sizeof text, getTranslatedString(&stampMillisFormat),
                  lengthMilliseconds(reverbLength->getFloat(), blockLength, sampleRate()));
    setText(reverbMillis, reverbText, text);
}

void PConvolutionView::showChannels(int channels) {
    const bool stereo = channels == 2;
    const CmText none;
    letterTexts[stampTopLetter] = stereo ? stampInitial(&stampRight) : none;
    letterTexts[stampMiddleLetter] = stereo ? none : stampInitial(&stampMiddle);
    letterTexts[stampBottomLetter] = stereo ? stampInitial(&stampLeft) : none;
    for (int index = 0; index < 3; ++index) letters[index]->setTitle(letterTexts[index].getChars());
    if (stereo && !showsChannelMenu()) {
        channelMenu->retain();
        addSubview(channelMenu.get());
    } else if (!stereo && showsChannelMenu()) {
        removeSubview(channelMenu.get());
        channelMenu->release();
    }
}

bool PConvolutionView::setImpulse(FNPath* path) {
    CmText full;
    if (!display || !path || !path->getFullPath(full) || full.getLength() == 0) return false;
    FSharedHolder<PMediaDescriptor> made(PPool::makeMedium(path, PMediaDescriptor::audioClipClass));
    auto* clip = dynamic_cast<PAudioClip*>(made.get());
    AudioCluster* cluster = clip && clip->getFrameCount() > 0 ? clip->getAudioCluster() : nullptr;
    if (!cluster || !PConvolution::acceptsImpulse(cluster->getSourceFile(), true)) return false;
    // An impulse lasts seconds at most: its peaks are read at once, so the display never waits for them.
    if (PAudioImage* image = clip->getAudioImage(true); image && image->getPeakData() && !image->isValid())
        image->getPeakData()->build(0, 0);
    display->setClip(clip);
    display->setStart(0);
    display->setLength(clip->getFrameCount());
    display->redraw();
    blockLength = impulseBlockLength(clip->getFrameCount());
    char text[FNPath::fullPathCapacity + 64];
    std::snprintf(text, sizeof text, getTranslatedString(&stampNameFormat), path->getNameText().getChars());
    setText(nameLabel, nameText, text);
    showChannels(clip->getChannelCount());
    updateMilliseconds();
    return true;
}

void PConvolutionView::load() {
    PAudioRunState::cancelRequested = true;
    PPoolInteraction* interaction = PPoolInteraction::current();
    if (!interaction) return;
    const std::vector<const FFileType*> types { WaveFileHandler::waveFileType(WaveFileHandler::waveKind),
                                                AIFFFileHandler::aiffFileType(AIFFFileHandler::aiffKind),
                                                AIFFFileHandler::aiffFileType(AIFFFileHandler::aifcKind),
                                                SDIIFileHandler::sdiiFileType(SDIIFileHandler::sdiiKind) };
    std::vector<const FFileType*> offered;
    for (const FFileType* type : types)
        if (type) offered.push_back(type);
    FSharedHolder<FNPath> start(new FNPath(FNPath::folderKind));
    if (!start->loadDefaultPath(impulseDirKey))
        start.reset(new FNPath("", FSpecialFolders::applicationFolder, FNPath::folderKind, impulseFolderName, true));
    bool extract = false;
    std::vector<FNPath*> chosen;
    interaction->chooseFilesToOpen(getTranslatedString(&stampLoadTitle), offered, start.get(), false, extract, chosen);
    if (!chosen.empty()) {
        FSharedHolder<FNPath> folder(new FNPath(*chosen.front()));
        folder->ascend();
        folder->storeAsDefaultPath(impulseDirKey);
        process->setImpulsePath(chosen.front());
        if (setImpulse(chosen.front())) playValue->setEnabled(true);
    }
    for (FNPath* path : chosen) path->release();
}

void PConvolutionView::play() {
    if (FNPath* path = process->getImpulsePath()) {
        FSharedHolder<FNPath> copy(new FNPath(*path));
        preview->togglePreview(copy.get());
    }
}

void PConvolutionView::reset() {
    firstReflections->setFloat(100.0f);
    afterHall->setFloat(100.0f);
    reverbLength->setFloat(100.0f);
    firstReflectionLength->setFloat(5.0f);
    gainSlider->setValue(0);
    gain->setFloat(0.0f);
    for (auto& band : bands) band->setValue(100);
    updateMilliseconds();
}

void PConvolutionView::storeIntoProcess() {
    PConvolutionSettings& settings = process->getSettings();
    settings.zoom = zoom->getValue();
    settings.firstReflections = firstReflections->getFloat() * 0.01;
    settings.afterHall = afterHall->getFloat() * 0.01;
    settings.firstReflectionLength = firstReflectionLength->getFloat() * 0.01;
    settings.reverbLength = reverbLength->getFloat() * 0.01;
    settings.gain = gain->getGain();
    settings.channelMode = channelChoice->getValue();
    if (PAudioClip* clip = display->getClip()) process->setImpulseClip(clip);
    settings.lowBand = bands[0]->getValue();
    settings.midBand = bands[1]->getValue();
    settings.highBand = bands[2]->getValue();
}

void PConvolutionView::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!process || !value || message != UValue::valueChanged || value->getClient() != this) {
        UView::update(sender, message);
        return;
    }
    const std::int32_t tag = value->getTag();
    if (tag == playTag) {
        play();
        return;
    }
    switch (tag) {
    case loadTag: load(); break;
    case gainSliderTag: gain->setFloat(static_cast<float>(gainSlider->getValue()) / stampGainSteps); break;
    case gainBoxTag:
        gainSlider->setValue(static_cast<int>(std::trunc(static_cast<double>(gain->getFloat()) * stampGainSteps)));
        break;
    case channelTag: display->setChannelMode(channelChoice->getValue()); break;
    case firstReflectionLengthTag:
    case reverbLengthTag: updateMilliseconds(); break;
    case resetTag: reset(); break;
    default: break;
    }
    PAudioRunState::passRestart = true;
}

int PConvolutionView::handleMessage(FMessage* message) {
    if (process && message->isNamed(PAudioProcessDialog::valueTestMessage)) {
        storeIntoProcess();
        return 1;
    }
    return UView::handleMessage(message);
}
