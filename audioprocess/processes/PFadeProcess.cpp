#include "audioprocess/processes/PFadeProcess.h"

#include "audio/editors/fades/PFadeEditView.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PProcessSupport.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "engine/MFramedSpline.h"
#include "engine/MInterpolator.h"
#include "engine/MPoint.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(PFadeProcess, PAudioProcess, 0)

namespace {

// A new reference to a copy of the curve; null for none.
MInterpolator* fadeCopyOf(const MInterpolator* shape) {
    return shape ? static_cast<MInterpolator*>(shape->clone()) : nullptr;
}

}  // namespace

PFadeProcess::PFadeProcess() : curve(nullptr, this) {
    // No option panel: the result replaces the range as the curve made it.
    setFlags(0);
    setMix(1.0f, 0.0f);
}

PFadeProcess::PFadeProcess(const PFadeProcess& other) : PAudioProcess(other), curve(nullptr, this) {
    const FSharedHolder<MInterpolator> copy(fadeCopyOf(other.getCurve()));
    setCurve(copy.get());
}

PFadeProcess::~PFadeProcess() {
    curve.setPreset(nullptr);
}

MInterpolator* PFadeProcess::getCurve() const {
    return dynamic_cast<MInterpolator*>(curve.getPreset());
}

void PFadeProcess::setCurve(MInterpolator* shape) {
    curve.setPreset(shape);
    copyForPasses();
}

void PFadeProcess::copyForPasses() {
    FSharedHolder<MInterpolator> copy(fadeCopyOf(getCurve()));
    const std::lock_guard<std::mutex> held(passLock);
    passCurve = std::move(copy);
}

void PFadeProcess::update(CmObject* sender, FChangeMessage message) {
    if (sender != nullptr && sender == curve.getPreset()) {
        copyForPasses();
        PAudioRunState::passRestart = true;
        return;
    }
    PAudioProcess::update(sender, message);
}

PAudioBlockProcessor* PFadeProcess::createProcessor() {
    // Outside a preview this is the GUI thread, and the curve as it is now counts.
    if (!PAudioRunState::previewRunning) copyForPasses();
    FSharedHolder<MInterpolator> mapped;
    {
        const std::lock_guard<std::mutex> held(passLock);
        mapped.reset(fadeCopyOf(passCurve.get()));
    }
    if (!mapped) return nullptr;
    mapped->setXRange(0.0, static_cast<double>(length));
    mapped->setYRange(0.0, 1.0);
    mapped->update();
    auto* processor = new PFadeProcessor(this, mapped.get());
    mapped.take();
    processor->setBlockSize(blockSize);
    return processor;
}

bool PFadeProcess::readFrom(FArchive* archive) {
    if (!PAudioProcess::readFrom(archive)) return false;
    const bool read = curve.readPreset(archive, curveClass);
    copyForPasses();
    return read;
}

bool PFadeProcess::writeTo(FArchive* archive) const {
    return PAudioProcess::writeTo(archive) && curve.writePreset(archive);
}

void PFadeProcess::loadCurve() {
    const char* name = getSectionName();
    FDefaults* section = name ? processsupport::section(name) : nullptr;
    if (section == nullptr) return;
    const auto* stored = dynamic_cast<MInterpolator*>(section->getObject(curveKey, curveClass));
    if (stored == nullptr) return;
    const FSharedHolder<MInterpolator> copy(fadeCopyOf(stored));
    setCurve(copy.get());
}

void PFadeProcess::storeSettings() {
    const char* name = getSectionName();
    FDefaults* section = name ? processsupport::section(name) : nullptr;
    MInterpolator* shape = getCurve();
    if (section == nullptr || shape == nullptr) return;
    section->setObject(curveKey, fadeCopyOf(shape));
}

UView* PFadeProcess::makeCurveView() {
    auto* view = new PFadeEditView(source, getCurve(), getViewKind(), true);
    view->setStart(start);
    view->setLength(length);
    view->setMinPointCount(viewMinPoints);
    view->setShowDry(viewShowsDry);
    view->setTitle(getNameText().getChars());
    return view;
}

MInterpolator* PFadeProcess::makeDefaultCurve(double first, double middle, double last) {
    auto* made = new MFramedSpline;
    made->setRanges(0.0, frameTop, 0.0, frameTop);
    made->addPoint(MPoint(0.0, first));
    made->addPoint(MPoint(frameTop / 2, middle));
    made->addPoint(MPoint(frameTop, last));
    made->update();
    return made;
}

bool PFadeProcess::registerKind(const char* name, PComponentClass::Factory factory, MInterpolator* defaultCurve) {
    const FSharedHolder<MInterpolator> seed(defaultCurve);
    processsupport::registerProcess(name, factory);
    if (FDefaults* section = processsupport::section(name); section && section->isEmpty())
        section->setObject(curveKey, fadeCopyOf(seed.get()));
    return true;
}

PFadeProcessor::PFadeProcessor(PAudioWork* work, MInterpolator* curve) : PAudioBlockProcessor(work), curve(curve) {
}

PFadeProcessor::~PFadeProcessor() = default;

int PFadeProcessor::process(float* frames, int count) {
    const int channels = getChannelCount();
    const auto first = static_cast<double>(getPosition());
    for (int i = 0; i < count; ++i) {
        const auto gain = static_cast<float>(curve->getValue(first + i));
        float* frame = frames + static_cast<std::ptrdiff_t>(i) * channels;
        for (int c = 0; c < channels; ++c) frame[c] *= gain;
    }
    return goOn;
}
