#pragma once

// The mode settings both pitch pages show: accuracy with its slider, quality, formants and
// time correction. They start from the process's settings and are written back to it; the
// pages share how they enable each other and when a change restarts the preview pass.

#include "collect/FSharedHolder.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UValue.h"

#include <cstdint>

class CmObject;
class PSkelvorithPitchProcess;

class PSkelvorithModeValues {
public:
    PSkelvorithModeValues(const PSkelvorithPitchProcess& process, const char* const* qualities);

    bool timed() const { return timeCorrection->getValue() != 0; }
    bool kit() const;
    // Accuracy needs time correction and another quality than the kit's; formants need time correction.
    void enableForMode();
    // A formant or accuracy change restarts a timed pass; the value and its slider follow each other.
    void formantChanged() const;
    void accuracyChanged();
    void accuracySliderChanged();
    void writeTo(PSkelvorithPitchProcess& process) const;
    // The values report to no one any more.
    void unbind() const;

    FSharedHolder<UValue> formant;
    FSharedHolder<UValue> timeCorrection;
    FSharedHolder<UIntValue> accuracy;
    FSharedHolder<UIntValue> accuracySlider;
    FSharedHolder<UStringListValue> quality;
};
