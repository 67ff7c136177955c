#include "audioprocess/processes/PEvtDetectionView.h"

#include "audio/PDbValue.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/processes/PEvtdetection.h"
#include "audioprocess/processes/PStripAudioClipViewer.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextEdit.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/ULabel.h"
#include "gui/views/USeparator.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PEvtDetectionView, UView, 0)

namespace {

UTranslationRecord detectViewTitle { "Detect Silence" };
UTranslationRecord detectFirstCount { "0  Regions Detected" };
UTranslationRecord detectCountFormat { "%d Regions Detected" };
UTranslationRecord detectOpenLabel { "Open Threshold" };
UTranslationRecord detectLinkedLabel { "Linked" };
UTranslationRecord detectCloseLabel { "Close Threshold" };
UTranslationRecord detectMinOpenLabel { "Min. Opening Time" };
UTranslationRecord detectMinCloseLabel { "Min. Closing Time" };
UTranslationRecord detectPreRollLabel { "Pre-Roll" };
UTranslationRecord detectPostRollLabel { "Post-Roll" };
UTranslationRecord detectButtonTitle { "Detect" };
UTranslationRecord detectAddRegionsLabel { "Add as Regions" };
UTranslationRecord detectStripLabel { "Strip Silence" };
UTranslationRecord detectNameLabel { "Regions Name" };
UTranslationRecord detectNumberLabel { "Auto Number Start" };
constexpr int detectViewWidth { 500 };
constexpr int detectViewHeight { 320 };
constexpr int detectMargin { 8 };
constexpr int detectRow { 18 };
constexpr int detectStep { 24 };
constexpr int detectViewerHeight { 130 };
constexpr int detectInset { 2 };
constexpr int detectColumn { 245 };
constexpr int detectLabelWidth { 110 };

}  // namespace

PEvtDetectionView::PEvtDetectionView()
    : UView(URect(0, 0, detectViewWidth, detectViewHeight), getTranslatedString(&detectViewTitle)) {
}

PEvtDetectionView::PEvtDetectionView(PEvtDetectionSettings* settings, PEvtdetection* work)
    : UView(URect(0, 0, detectViewWidth, detectViewHeight), getTranslatedString(&detectViewTitle)),
      settings(settings),
      work(work) {
    build();
}

PEvtDetectionView::~PEvtDetectionView() {
    for (UValue* value : { static_cast<UValue*>(openValue.get()), static_cast<UValue*>(closeValue.get()),
                           static_cast<UValue*>(linked.get()), static_cast<UValue*>(detect.get()),
                           static_cast<UValue*>(addRegion.get()), static_cast<UValue*>(addEvent.get()) })
        if (value) value->setClient(nullptr, 0);
}

void PEvtDetectionView::build() {
    const auto tagged = [this](UValue* value, std::int32_t tag) {
        value->setClient(this, tag);
        return value;
    };
    openValue.reset(new PDbValue(-144.0f, 0.0f));
    openValue->setGain(static_cast<float>(settings->openThreshold * 0.001));
    closeValue.reset(new PDbValue(-144.0f, 0.0f));
    closeValue->setGain(
        static_cast<float>((settings->modeLinked ? settings->openThreshold : settings->closeThreshold) * 0.001));
    linked.reset(new UIntValue(0, 1));
    linked->setValue(settings->modeLinked != 0 ? 1 : 0);
    minOpen.reset(new UIntValue(1, 60000));
    minOpen->setValue(settings->minOpen);
    minClose.reset(new UIntValue(0, 60000));
    minClose->setValue(settings->minClose);
    preRoll.reset(new UIntValue(0, 1000));
    preRoll->setValue(settings->preRoll);
    postRoll.reset(new UIntValue(0, 1000));
    postRoll->setValue(settings->postRoll);
    detect.reset(new UValue);
    addRegion.reset(new UIntValue(0, 1));
    addRegion->setValue(settings->addRegion ? 1 : 0);
    addEvent.reset(new UIntValue(0, 1));
    addEvent->setValue(settings->addEvent ? 1 : 0);
    regionName.reset(new UStringValue(settings->regionName.getChars()));
    autoNumber.reset(new UIntValue(0, 10000));
    autoNumber->setValue(settings->autoNumberStart);

    const int right = detectViewWidth - detectMargin;
    auto* viewerFrame = new UFrame(URect(detectMargin, detectMargin, right, detectMargin + detectViewerHeight),
                                   UFrame::etchedStyle, nullptr);
    clipViewer = new PStripAudioClipViewer(
        URect(detectInset, detectInset, right - detectMargin - detectInset, detectViewerHeight - detectInset),
        work ? work->getSource() : nullptr, openValue.get(), closeValue.get());
    if (work) {
        clipViewer->setStart(work->getStart());
        clipViewer->setLength(work->getLength());
    }
    viewerFrame->addSubview(clipViewer);
    addSubview(viewerFrame);
    int top = 2 * detectMargin + detectViewerHeight;
    auto* countFrame = new UFrame(URect(detectMargin, top, detectColumn - detectMargin, top + detectRow + 4),
                                  UFrame::etchedStyle, nullptr);
    countText = getTranslatedString(&detectFirstCount);
    countLabel =
        new ULabel(URect(2, 2, detectColumn - 2 * detectMargin - 2, detectRow + 2), countText.getChars(), 0, 0);
    countFrame->addSubview(countLabel);
    addSubview(countFrame);
    const auto left = [&](UView* control, int row) {
        control->setFrame(URect(detectMargin, top + row * detectStep, detectColumn - detectMargin,
                                top + row * detectStep + detectRow),
                          false);
        addSubview(control);
    };
    const auto rightColumn = [&](UView* control, int row) {
        control->setFrame(URect(detectColumn, top + row * detectStep, right, top + row * detectStep + detectRow),
                          false);
        addSubview(control);
    };
    left(new UValueBox(URect(), 0, tagged(openValue.get(), openTag), getTranslatedString(&detectOpenLabel),
                       detectLabelWidth),
         1);
    left(new UCheckBox(URect(), tagged(linked.get(), linkedTag), getTranslatedString(&detectLinkedLabel)), 2);
    left(new UValueBox(URect(), 0, tagged(closeValue.get(), closeTag), getTranslatedString(&detectCloseLabel),
                       detectLabelWidth),
         3);
    rightColumn(new UValueBox(URect(), 0, minOpen.get(), getTranslatedString(&detectMinOpenLabel), detectLabelWidth),
                0);
    rightColumn(new UValueBox(URect(), 0, minClose.get(), getTranslatedString(&detectMinCloseLabel), detectLabelWidth),
                1);
    rightColumn(new UValueBox(URect(), 0, preRoll.get(), getTranslatedString(&detectPreRollLabel), detectLabelWidth),
                2);
    rightColumn(new UValueBox(URect(), 0, postRoll.get(), getTranslatedString(&detectPostRollLabel), detectLabelWidth),
                3);
    const int buttonTop = top + 4 * detectStep;
    addSubview(new UTextButton(URect(right - 80, buttonTop, right, buttonTop + detectRow), 0,
                               tagged(detect.get(), detectTag), getTranslatedString(&detectButtonTitle)));
    top = buttonTop + detectStep;
    addSubview(new USeparator(URect(detectMargin, top, right, top + 2)));
    top += detectMargin;
    left(new UCheckBox(URect(), tagged(addRegion.get(), addRegionTag), getTranslatedString(&detectAddRegionsLabel)), 0);
    left(new UCheckBox(URect(), tagged(addEvent.get(), addEventTag), getTranslatedString(&detectStripLabel)), 1);
    rightColumn(new UTextEdit(URect(), 0, regionName.get(), getTranslatedString(&detectNameLabel), detectLabelWidth),
                0);
    rightColumn(new UValueBox(URect(), 0, autoNumber.get(), getTranslatedString(&detectNumberLabel), detectLabelWidth),
                1);
    enableNaming();
}

void PEvtDetectionView::enableNaming() {
    const bool on = addRegion->getValue() != 0;
    regionName->setEnabled(on);
    autoNumber->setEnabled(on);
}

void PEvtDetectionView::setCount(int count) {
    char text[64];
    std::snprintf(text, sizeof text, getTranslatedString(&detectCountFormat), count);
    countText = text;
    if (countLabel) countLabel->setTitle(text);
}

void PEvtDetectionView::showRegion(MRegionMarker* region) {
    if (clipViewer) clipViewer->addRegion(region);
    setCount(work ? static_cast<int>(work->getRegions().size()) : 0);
}

void PEvtDetectionView::update(CmObject* sender, FChangeMessage message) {
    if (settings && message == UValue::valueChanged) {
        const bool isLinked = linked->getValue() != 0;
        if (sender == closeValue.get()) {
            if (isLinked)
                openValue->setFloat(closeValue->getFloat());
            else if (closeValue->getGain() > openValue->getGain())
                openValue->setFloat(closeValue->getFloat());
        } else if (sender == openValue.get()) {
            if (isLinked)
                closeValue->setFloat(openValue->getFloat());
            else if (closeValue->getGain() > openValue->getGain())
                closeValue->setFloat(openValue->getFloat());
        } else if (sender == linked.get()) {
            if (isLinked) closeValue->setFloat(openValue->getFloat());
        } else if (sender == addRegion.get()) {
            enableNaming();
            if (addRegion->getValue() == 0 && addEvent->getValue() == 0) addEvent->setValue(1);
        } else if (sender == addEvent.get()) {
            if (addEvent->getValue() == 0 && addRegion->getValue() == 0) addRegion->userSetValue(1);
        } else if (sender == detect.get()) {
            if (clipViewer) clipViewer->clearRegions();
            if (work) work->handleCommand(PEvtdetection::computeCommand);
        }
    }
    UView::update(sender, message);
}

int PEvtDetectionView::handleMessage(FMessage* message) {
    if (settings && message->isNamed(PAudioProcessDialog::valueTestMessage)) {
        settings->mode = 0;
        settings->modeLinked = linked->getValue() != 0 ? 1 : 0;
        settings->closeThreshold = static_cast<std::int32_t>(closeValue->getGain() * 1000.0);
        settings->openThreshold = static_cast<std::int32_t>(openValue->getGain() * 1000.0);
        settings->minOpen = minOpen->getValue();
        settings->minClose = minClose->getValue();
        settings->preRoll = preRoll->getValue();
        settings->postRoll = postRoll->getValue();
        settings->autoNumberStart = autoNumber->getValue();
        settings->addEvent = addEvent->getValue() != 0;
        settings->addRegion = addRegion->getValue() != 0;
        settings->regionName = regionName->getText().getChars();
        return 1;
    }
    return UView::handleMessage(message);
}
