#pragma once

// "Envelope": the level of the range follows the curve (flat at half level at first).

#include "audioprocess/processes/PFadeProcess.h"

class PEnvelope : public PFadeProcess {
    TARVEX_CLASS(PEnvelope)

    static constexpr const char* hookName { "PEnvelope" };
    static constexpr const char* componentName { "Envelope" };

    PEnvelope();
    PEnvelope(const PEnvelope& other) = default;

    CmObject* clone() const override { return new PEnvelope(*this); }
    UView* createView(int flags) override;

    static bool startUp();

protected:
    const char* getSectionName() const override { return componentName; }
    int getViewKind() const override;
};
