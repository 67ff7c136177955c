#pragma once

// The base of "Fade In", "Fade Out" and "Envelope": a gain curve drawn by the
// user, mapped onto the work range and onto gain 0..1, applied frame by frame.
// An edit of the curve restarts a running preview pass.

#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/PAudioProcess.h"
#include "collect/FSharedHolder.h"
#include "program/PComponentClass.h"
#include "program/PPresetPointer.h"

#include <mutex>

class MInterpolator;

class PFadeProcess : public PAudioProcess {
    TARVEX_CLASS(PFadeProcess)

    static constexpr const char* curveKey { "Curve" };
    static constexpr const char* curveClass { "MInterpolator" };
    static constexpr int blockSize { 16384 };
    // The frame of a default curve, in x and y.
    static constexpr double frameTop { 100.0 };
    // The curve editor shows at least this many points and the dry audio under the curve.
    static constexpr int viewMinPoints { 3 };
    static constexpr bool viewShowsDry { true };

    PFadeProcess();
    // The copy draws its own copy of the curve, so that a history entry keeps its shape.
    PFadeProcess(const PFadeProcess& other);
    ~PFadeProcess() override;

    CmObject* clone() const override { return new PFadeProcess(*this); }
    // The process record, then the curve as a shared object.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    PAudioBlockProcessor* createProcessor() override;
    // A change of the curve (an edit or a preset taking its place) restarts the pass.
    void update(CmObject* sender, FChangeMessage message) override;
    bool hasParameters() const override { return true; }
    // Stores a copy of the curve in the kind's section.
    void storeSettings() override;

    MInterpolator* getCurve() const;
    // The process points to the curve (retained; null lets go).
    void setCurve(MInterpolator* shape);

    // The kind's default curve: y at x = 0, 50 and 100 of a 0..100 frame.
    static MInterpolator* makeDefaultCurve(double first, double middle, double last);
    // Registers the kind and seeds its empty section with the default curve.
    static bool registerKind(const char* name, PComponentClass::Factory factory, MInterpolator* defaultCurve);

protected:
    // The kind's settings section and its curve view mode; none in the base.
    virtual const char* getSectionName() const { return nullptr; }
    virtual int getViewKind() const { return 0; }
    // Points to a copy of the curve stored in the kind's section, when there is one.
    void loadCurve();
    // The curve view of the kinds over the work range.
    UView* makeCurveView();

private:
    // A pass reads only what the GUI thread copied: the curve may be edited while it runs.
    void copyForPasses();

    PPresetPointer curve;
    mutable std::mutex passLock;
    FSharedHolder<MInterpolator> passCurve;
};

// Multiplies every frame of a block by the curve at its place in the range.
class PFadeProcessor : public PAudioBlockProcessor {
public:
    // Takes over the reference to the curve, already mapped onto the range and onto 0..1.
    PFadeProcessor(PAudioWork* work, MInterpolator* curve);
    ~PFadeProcessor() override;

    int process(float* frames, int count) override;

private:
    FSharedHolder<MInterpolator> curve;
};
