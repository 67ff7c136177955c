#pragma once

// "Fade In": the range rises from silence along the curve.

#include "audioprocess/processes/PFadeProcess.h"

class PFadeIn : public PFadeProcess {
    TARVEX_CLASS(PFadeIn)

    static constexpr const char* hookName { "PFadeIn" };
    static constexpr const char* componentName { "Fade In" };

    PFadeIn();
    PFadeIn(const PFadeIn& other) = default;

    CmObject* clone() const override { return new PFadeIn(*this); }
    UView* createView(int flags) override;

    static bool startUp();

protected:
    const char* getSectionName() const override { return componentName; }
    int getViewKind() const override;
};
