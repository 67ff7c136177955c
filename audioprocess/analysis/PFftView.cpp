#include "audioprocess/analysis/PFftView.h"

#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/analysis/PFftSettings.h"
#include "audioprocess/analysis/PSpectrumScale.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"

#include <cmath>

TARVEX_DEFINE_CLASS(PFftView, UView, 0)

namespace {

UTranslationRecord viewTitle { "Spectrum Analyzer" };
UTranslationRecord sizeTitle { "Size in Samples" };
UTranslationRecord overlapTitle { "Size of Overlap" };
UTranslationRecord windowTitle { "Window used" };
UTranslationRecord normalizedTitle { "Normalized Values" };
UTranslationRecord stereoTitle { "From Stereo" };
UTranslationRecord windowNames[] { { "No window" }, { "Hamming" }, { "Hanning" }, { "Bartlett" } };
UTranslationRecord channelNames[] { { "Mono mix" }, { "Mono left" }, { "Mono right" }, { "Stereo" } };
constexpr int fftViewMargin { 8 };
constexpr int fftViewRowHeight { 18 };
constexpr int fftViewLabelWidth { 50 };
constexpr int fftViewMenuWidth { 100 };
constexpr int fftViewSizeMinimum { 128 };
constexpr int fftViewSizeMaximum { 8192 };

UStringListValue* fftViewListOf(UTranslationRecord* records) {
    const char* names[5] { nullptr };
    for (int i = 0; i < 4; ++i) names[i] = getTranslatedString(&records[i]);
    return new UStringListValue(names);
}

}  // namespace

PFftView::PFftView() : UView(URect(0, 0, 230, 200), getTranslatedString(&viewTitle)) {
}

PFftView::PFftView(PFftSettings* settings, int channelCount)
    : UView(URect(0, 0, 230, 200), getTranslatedString(&viewTitle)), settings(settings) {
    build(channelCount);
}

PFftView::~PFftView() {
    if (size) size->removeDependent(this);
}

void PFftView::build(int channelCount) {
    storedSize = settings->size;
    size.reset(new UIntValue(fftViewSizeMinimum, fftViewSizeMaximum));
    size->setValue(settings->size);
    size->setTag(sizeTag);
    size->addDependent(this);
    overlap.reset(new UIntValue(0, fftViewSizeMaximum));
    overlap->setValue(settings->overlap);
    overlap->setTag(overlapTag);
    window.reset(fftViewListOf(windowNames));
    window->setValue(settings->window);
    normalized.reset(new UIntValue(0, 1));
    normalized->setValue(settings->normalized != 0 ? 1 : 0);
    int top = fftViewMargin;
    const auto row = [&](UView* control) {
        addSubview(control);
        top += rowSpacing;
    };
    row(new UValueBox(URect(fftViewMargin, top, fftViewMargin + viewWidth, top + fftViewRowHeight), 0, size.get(),
                      getTranslatedString(&sizeTitle), fftViewLabelWidth));
    row(new UValueBox(URect(fftViewMargin, top, fftViewMargin + viewWidth, top + fftViewRowHeight), 0, overlap.get(),
                      getTranslatedString(&overlapTitle), fftViewLabelWidth));
    row(new UOptionMenu(URect(fftViewMargin, top, fftViewMargin + viewWidth, top + fftViewRowHeight), 0, window.get(),
                        getTranslatedString(&windowTitle), fftViewMenuWidth));
    row(new UCheckBox(URect(fftViewMargin, top, fftViewMargin + viewWidth, top + fftViewRowHeight), normalized.get(),
                      getTranslatedString(&normalizedTitle)));
    if (channelCount == 2) {
        channels.reset(fftViewListOf(channelNames));
        channels->setValue(settings->mode >= 0 && settings->mode <= 3 ? settings->mode : PFftSettings::bothChannels);
        row(new UOptionMenu(URect(fftViewMargin, top, fftViewMargin + viewWidth, top + fftViewRowHeight), 0,
                            channels.get(), getTranslatedString(&stereoTitle), fftViewMenuWidth));
    }
    // The rows stand a margin in from either side.
    setFrame(URect(0, 0, viewWidth + 2 * fftViewMargin, top - rowSpacing + fftViewRowHeight + fftViewMargin), false);
}

int PFftView::snappedSize(int typed, int stored) {
    int wanted = typed;
    if (typed == stored + 1)
        wanted = 2 * stored;
    else if (stored == typed + 1)
        wanted = typed / 2;
    return PSpectrumScale::nearestPowerOfTwo(wanted);
}

int PFftView::getSize() const {
    return size ? size->getValue() : 0;
}

int PFftView::getOverlap() const {
    return overlap ? overlap->getValue() : 0;
}

void PFftView::update(CmObject* sender, FChangeMessage message) {
    if (sender == size.get() && message == UValue::valueChanged) {
        const int snapped = snappedSize(size->getValue(), storedSize);
        storedSize = snapped;
        size->setValue(snapped);
        overlap->setValue(snapped / 8);
        return;
    }
    UView::update(sender, message);
}

int PFftView::handleMessage(FMessage* message) {
    if (settings && message->isNamed(PAudioProcessDialog::valueTestMessage)) {
        settings->size = size->getValue();
        settings->window = window->getValue();
        settings->overlap = overlap->getValue();
        settings->normalized = normalized->getValue();
        settings->method = 2;
        settings->mode = channels ? channels->getValue() : PFftSettings::monoSource;
        return 1;
    }
    return UView::handleMessage(message);
}
