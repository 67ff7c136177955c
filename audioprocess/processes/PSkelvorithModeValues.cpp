#include "audioprocess/processes/PSkelvorithModeValues.h"

#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PSkelvorithPitchProcess.h"

PSkelvorithModeValues::PSkelvorithModeValues(const PSkelvorithPitchProcess& process, const char* const* qualities)
    : formant(new UValue),
      timeCorrection(new UValue),
      accuracy(new UIntValue(-5, 5)),
      accuracySlider(new UIntValue(-5, 5)),
      quality(new UStringListValue(qualities)) {
    formant->setValue(process.getFormantMode() ? 1 : 0);
    timeCorrection->setValue(process.getTimeCorrection() ? 1 : 0);
    accuracy->setValue(process.getAccuracy());
    accuracySlider->setValue(process.getAccuracy());
    quality->setValue(process.getQuality());
}

bool PSkelvorithModeValues::kit() const {
    return quality->getValue() == PSkelvorithPitchProcess::kitQuality;
}

void PSkelvorithModeValues::enableForMode() {
    const bool on = timed();
    accuracy->setEnabled(on && !kit());
    accuracySlider->setEnabled(on && !kit());
    formant->setEnabled(on);
}

void PSkelvorithModeValues::formantChanged() const {
    if (timed()) PAudioRunState::passRestart = true;
}

void PSkelvorithModeValues::accuracyChanged() {
    if (timed()) PAudioRunState::passRestart = true;
    accuracySlider->setValue(accuracy->getValue());
}

void PSkelvorithModeValues::accuracySliderChanged() {
    if (timed()) PAudioRunState::passRestart = true;
    accuracy->setValue(accuracySlider->getValue());
}

void PSkelvorithModeValues::unbind() const {
    for (UValue* value : { static_cast<UValue*>(formant.get()), static_cast<UValue*>(timeCorrection.get()),
                           static_cast<UValue*>(accuracy.get()), static_cast<UValue*>(accuracySlider.get()),
                           static_cast<UValue*>(quality.get()) })
        value->setClient(nullptr, 0);
}

void PSkelvorithModeValues::writeTo(PSkelvorithPitchProcess& process) const {
    process.setQuality(quality->getValue());
    process.setAccuracy(accuracy->getValue());
    process.setFormantMode(formant->getValue() != 0);
    process.setTimeCorrection(timed());
}
