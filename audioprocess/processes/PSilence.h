#pragma once

// "Silence": replaces the range by silence in the clip's edit list; no file is
// written, no dialog shown.

#include "audioprocess/PAudioProcess.h"

class PSilence : public PAudioProcess {
    TARVEX_CLASS(PSilence)

    static constexpr const char* hookName { "PSilence" };
    static constexpr const char* componentName { "Silence" };

    PSilence();
    PSilence(const PSilence& other) = default;

    CmObject* clone() const override { return new PSilence(*this); }
    bool apply(FNPath* folder) override;

    static bool startUp();
};
