#include "audioprocess/analysis/PSpectrogramView.h"

#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/analysis/PSpectrogramSettings.h"
#include "audioprocess/analysis/PSpectrumScale.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"

TARVEX_DEFINE_CLASS(PSpectrogramView, UView, 0)

namespace {

UTranslationRecord spectrogramViewTitle { "Spectrogram" };
UTranslationRecord sampleSizeTitle { "Size of Sample" };
UTranslationRecord overlapSizeTitle { "Size of Overlap" };
UTranslationRecord spectrogramMaximumTitle { "Max. frequency" };
UTranslationRecord windowUsedTitle { "Window used" };
UTranslationRecord spectrogramWindowNames[] { { "No window" }, { "Hamming" }, { "Hanning" }, { "Bartlett" } };
constexpr std::uint16_t windowMenuFlags { 1025 };

}  // namespace

PSpectrogramView::PSpectrogramView() : UView(URect(0, 0, 240, 130), getTranslatedString(&spectrogramViewTitle)) {
}

PSpectrogramView::PSpectrogramView(PSpectrogramSettings* settings)
    : UView(URect(0, 0, 240, 130), getTranslatedString(&spectrogramViewTitle)), settings(settings) {
    storedSize = settings->fftSize;
    size.reset(new UIntValue(PSpectrogramSettings::smallestSize, PSpectrogramSettings::largestSize));
    size->setValue(settings->fftSize);
    size->setTag(sizeTag);
    size->addDependent(this);
    overlap.reset(new UIntValue(0, PSpectrogramSettings::largestSize));
    overlap->setValue(settings->overlap);
    overlap->setTag(overlapTag);
    overlap->addDependent(this);
    maximum.reset(new UIntValue(1000, 22050));
    maximum->setValue(settings->maxFrequency);
    const char* names[5] { nullptr };
    for (int i = 0; i < 4; ++i) names[i] = getTranslatedString(&spectrogramWindowNames[i]);
    window.reset(new UStringListValue(names));
    window->setValue(settings->windowType);
    const auto row = [](int index) { return 10 + 30 * index; };
    addSubview(
        new UValueBox(URect(10, row(0), 230, row(0) + 20), 0, size.get(), getTranslatedString(&sampleSizeTitle), 50));
    addSubview(new UValueBox(URect(10, row(1), 230, row(1) + 20), 0, overlap.get(),
                             getTranslatedString(&overlapSizeTitle), 50));
    addSubview(new UValueBox(URect(10, row(2), 230, row(2) + 20), 0, maximum.get(),
                             getTranslatedString(&spectrogramMaximumTitle), 70));
    addSubview(new UOptionMenu(URect(10, row(3), 210, row(3) + 20), windowMenuFlags, window.get(),
                               getTranslatedString(&windowUsedTitle), 80));
}

PSpectrogramView::~PSpectrogramView() {
    if (size) size->removeDependent(this);
    if (overlap) overlap->removeDependent(this);
}

int PSpectrogramView::steppedSize(int boxValue, int storedSize) {
    int stored = storedSize;
    if (boxValue == storedSize + 1)
        stored = 2 * boxValue;
    else if (boxValue == storedSize - 1)
        stored = boxValue / 2;
    return PSpectrumScale::nearestPowerOfTwo(stored);
}

void PSpectrogramView::update(CmObject* sender, FChangeMessage message) {
    if ((sender == size.get() || sender == overlap.get()) && message == UValue::valueChanged) {
        if (sender == size.get() && size->getValue() != storedSize) {
            storedSize = steppedSize(size->getValue(), storedSize);
            size->setValue(storedSize);
        }
        if (overlap->getValue() > size->getValue() / 2) overlap->setValue(size->getValue() / 2);
        return;
    }
    UView::update(sender, message);
}

int PSpectrogramView::handleMessage(FMessage* message) {
    if (settings && message->isNamed(PAudioProcessDialog::valueTestMessage)) {
        settings->fftSize = size->getValue();
        settings->windowType = window->getValue();
        settings->overlap = overlap->getValue();
        settings->maxFrequency = maximum->getValue();
        return 1;
    }
    return UView::handleMessage(message);
}
