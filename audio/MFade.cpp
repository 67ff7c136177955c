#include "audio/MFade.h"
#include "audio/PAudioClip.h"
#include "engine/MRoot.h"

#include "audio/InterpolatorClone.h"
#include "audio/MFadeFiles.h"
#include "audio/MFadeIn.h"
#include "audio/MFadeModifier.h"
#include "audio/MFadeOut.h"
#include "audio/MFadeUpdater.h"
#include "audiofile/AudioFile.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FJobThread.h"
#include "collect/FLock.h"
#include "engine/MEvent.h"
#include "engine/MInterpolator.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MListNode.h"
#include "storage/FDefaultPool.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS_NO_FACTORY(MFade, FShared, 1)

namespace {

MInterpolator* defaultCurve(const char* section, double startY, double endY) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    auto* stored =
        defaults ? dynamic_cast<MInterpolator*>(defaults->getObject(section, MFade::defaultCurveKey, "MInterpolator"))
                 : nullptr;
    return stored ? cloneOf(stored) : MLinearInterpolator::makeRamp(startY, endY);
}

void storeDefaultCurve(const char* section, const MInterpolator* curve) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (defaults && curve) defaults->setObject(section, MFade::defaultCurveKey, cloneOf(curve));
}

}  // namespace

MFade::MFade(MInterpolator* curve) : curve(curve) {
}

MFade::MFade(const MFade& other)
    : FShared(other),
      curve(cloneOf(other.curve.get())),
      spareCurve(cloneOf(other.spareCurve.get())),
      fadeFile(other.fadeFile),
      flags(other.fadeFile ? MFadeFiles::notOwnFile : 0),
      lastStart(other.lastStart) {
    if (fadeFile) fadeFile->retain();
}

MFade::~MFade() {
    MFadeFiles::letGo(fadeFile, flags);
}

FLock& MFade::getFadeLock() {
    static FLock lock;
    return lock;
}

// ---- Length and curve -----------------------------------------------------------------------

double MFade::getLength() const {
    return curve ? curve->getMaxX() : 0.0;
}

void MFade::fitCurve(double length) {
    curve->setRanges(0.0, length, 0.0, 1.0);
    curve->update();
}

void MFade::setLength(double length) {
    if (length == getLength()) return;
    flags |= MFadeFiles::mustRender;
    if (length <= 0.0) {
        if (curve) spareCurve.reset(curve.take());
        return;
    }
    if (!curve && spareCurve) curve.reset(spareCurve.take());
    if (curve) {
        fitCurve(length);
        return;
    }
    curve.reset(makeDefaultCurve(length));
    curve->updateBounds();
    curve->update();
}

bool MFade::setCurve(MInterpolator* newCurve) {
    if (!curve || newCurve == nullptr) return false;
    const bool intersects = newCurve->getMinX() <= curve->getMaxX() && curve->getMinX() <= newCurve->getMaxX() &&
                            newCurve->getMinY() <= curve->getMaxY() && curve->getMinY() <= newCurve->getMaxY();
    if (intersects) newCurve->update();
    if (newCurve != curve.get()) curve.reset(newCurve);
    return true;
}

void MFade::setOwnerEvent(const MEvent* event) {
    lastStart = getStart(event);
    const bool hasLength = getLength() > 0.0;
    if (hasLength != (fadeFile != nullptr))
        flags |= MFadeFiles::mustRender;
    else
        flags &= ~MFadeFiles::mustRender;
}

void MFade::invalidate() {
    flags |= MFadeFiles::mustRender;
}

bool MFade::isMarkedForRender() const {
    return (flags & MFadeFiles::mustRender) != 0;
}

// ---- File -----------------------------------------------------------------------------------

AudioFile* MFade::getFadeFile() const {
    if (!curve || (flags & MFadeFiles::fileMissing) != 0) return nullptr;
    return fadeFile;
}

void MFade::setFadeFile(AudioFile* file) {
    if (file) file->retain();
    if (fadeFile && (flags & MFadeFiles::notOwnFile) == 0) MFadeModifier::get().queueFileForDeletion(fadeFile);
    if (fadeFile) fadeFile->release();
    fadeFile = file;
    flags &= ~(MFadeFiles::notOwnFile | MFadeFiles::fileMissing);
}

bool MFade::relocateFile(const PPool* pool) {
    return MFadeFiles::relocate(fadeFile, flags, pool);
}

// ---- Rendering ------------------------------------------------------------------------------

void MFade::announceEvent(MEvent* event, bool mark) {
    MListNode* parent = event->getParent();
    if (parent == nullptr) return;
    parent->extendRangeByEvent(event, mark);
    parent->notifyRangeChange();
}

void MFade::render(MEvent* event) {
    FLockHolder held(getFadeLock());
    const double start = getStart(event);
    const bool moved = std::fabs(start - lastStart) > startTolerance;
    if (!isMarkedForRender() && !moved) return;
    if (!isMarkedForRender() && fadeFile == nullptr && !curve) {
        lastStart = start;
        return;
    }
    lastStart = start;
    flags &= ~MFadeFiles::mustRender;
    if ((flags & MFadeFiles::fileMissing) != 0) flags = (flags & ~MFadeFiles::fileMissing) | MFadeFiles::notOwnFile;
    cancelRenders();
    if (getLength() < minimumLength) {
        if (fadeFile) {
            announceEvent(event, true);
            setFadeFile(nullptr);
        }
        return;
    }
    announceEvent(event, false);
    FSharedHolder<MFadeUpdater> job(new MFadeUpdater(this, event));
    if (!job->isValid()) return;
    addJob(job.get());
    if (!job->createOutputFile() || !MFadeUpdater::queue(job.get())) job->abandon();
}

bool MFade::isRenderPending() const {
    FLockHolder held(getFadeLock());
    return !jobs.empty();
}

void MFade::cancelRenders() {
    FLockHolder held(getFadeLock());
    for (MFadeUpdater* job : jobs) job->stop();
}

void MFade::addJob(MFadeUpdater* job) {
    FLockHolder held(getFadeLock());
    jobs.push_back(job);
}

void MFade::removeJob(MFadeUpdater* job) {
    FLockHolder held(getFadeLock());
    jobs.erase(std::remove(jobs.begin(), jobs.end(), job), jobs.end());
}

// ---- Defaults and renders at once -----------------------------------------------------------

MInterpolator* MFade::getDefaultFadeInCurve() {
    return defaultCurve(fadeInSection, 0.0, 1.0);
}

MInterpolator* MFade::getDefaultFadeOutCurve() {
    return defaultCurve(fadeOutSection, 1.0, 0.0);
}

void MFade::storeDefaultFadeInCurve(const MInterpolator* curve) {
    storeDefaultCurve(fadeInSection, curve);
}

void MFade::storeDefaultFadeOutCurve(const MInterpolator* curve) {
    storeDefaultCurve(fadeOutSection, curve);
}

AudioStream* MFade::renderFadeInNow(const MInterpolator* curve, AudioStream* source, std::int64_t start,
                                    std::int64_t length, bool inMemory) {
    if (length <= 0) return nullptr;
    MFadeIn fade(curve ? cloneOf(curve) : nullptr);
    fade.setLength(static_cast<double>(length));
    return renderNow(&fade, source, start, length, inMemory);
}

AudioStream* MFade::renderFadeOutNow(const MInterpolator* curve, AudioStream* source, std::int64_t start,
                                     std::int64_t length, bool inMemory) {
    if (length <= 0) return nullptr;
    MFadeOut fade(curve ? cloneOf(curve) : nullptr);
    fade.setLength(static_cast<double>(length));
    return renderNow(&fade, source, start, length, inMemory);
}

AudioStream* MFade::renderNow(MFade* fade, AudioStream* source, std::int64_t start, std::int64_t length,
                              bool inMemory) {
    // A given curve keeps its own x range until the length maps it.
    if (fade->curve) fade->fitCurve(static_cast<double>(length));
    MFadeUpdater job(fade, fade->curve.get(), source, start, length);
    return job.renderAtOnce(inMemory);
}

// ---- Stored form ----------------------------------------------------------------------------

bool MFade::writeTo(FArchive* archive) const {
    if (!archive->writeObject(curve.get(), false)) return false;
    return MFadeFiles::writeStoredFile(archive, fadeFile, const_cast<MFade*>(this)->flags) && archive->getError() == 0;
}

// The archive records the versions of the classes it stores, not of their
// bases: the fade kinds are at version 0 in either form, so only the current
// form (with the file's frame count and path) is read.
bool MFade::readFrom(FArchive* archive) {
    CmObject* object = archive->readObject("MInterpolator", false);
    auto* read = dynamic_cast<MInterpolator*>(object);
    if (object && read == nullptr) object->release();
    curve.reset(read);
    spareCurve.reset();
    MFadeFiles::letGo(fadeFile, flags);
    fadeFile = nullptr;
    flags = MFadeFiles::mustRender;
    return MFadeFiles::readStoredFile(archive, fadeFile, flags) && archive->getError() == 0;
}
