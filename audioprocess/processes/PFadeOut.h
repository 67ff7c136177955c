#pragma once

// "Fade Out": the range falls to silence along the curve.

#include "audioprocess/processes/PFadeProcess.h"

class PFadeOut : public PFadeProcess {
    TARVEX_CLASS(PFadeOut)

    static constexpr const char* hookName { "PFadeOut" };
    static constexpr const char* componentName { "Fade Out" };

    PFadeOut();
    PFadeOut(const PFadeOut& other) = default;

    CmObject* clone() const override { return new PFadeOut(*this); }
    UView* createView(int flags) override;

    static bool startUp();

protected:
    const char* getSectionName() const override { return componentName; }
    int getViewKind() const override;
};
