#include "audio/MCrossFade.h"
#include "audio/PAudioClip.h"
#include "engine/MRoot.h"

#include "audio/InterpolatorClone.h"
#include "audio/MCrossFadeUpdateChecker.h"
#include "audio/MCrossFadeUpdater.h"
#include "audio/MFade.h"
#include "audio/MFadeFiles.h"
#include "audio/MFadeModifier.h"
#include "audio/MFadedEvent.h"
#include "audio/Retained.h"
#include "audiofile/AudioFile.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FLock.h"
#include "collect/FStream.h"
#include "engine/MContext.h"
#include "engine/MEvent.h"
#include "engine/MInterpolator.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MListNode.h"
#include "storage/FDefaultPool.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(MCrossFade, FShared, 1)

namespace {

MInterpolator* storedCurve(const char* key, double startY, double endY) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    auto* stored =
        defaults ? dynamic_cast<MInterpolator*>(defaults->getObject(MCrossFade::defaultsSection, key, "MInterpolator"))
                 : nullptr;
    MInterpolator* curve = stored ? cloneOf(stored) : MLinearInterpolator::makeRamp(startY, endY);
    curve->setYRange(0.0, 1.0);
    return curve;
}

bool replaceCurve(FSharedHolder<MInterpolator>& held, MInterpolator* curve) {
    if (!held || curve == nullptr) return false;
    const MInterpolator* old = held.get();
    const bool intersects = curve->getMinX() <= old->getMaxX() && old->getMinX() <= curve->getMaxX() &&
                            curve->getMinY() <= old->getMaxY() && old->getMinY() <= curve->getMaxY();
    if (intersects) curve->update();
    if (curve != old) held.reset(curve);
    return true;
}

MInterpolator* readCurve(FArchive* archive) {
    CmObject* object = archive->readObject("MInterpolator", false);
    auto* curve = dynamic_cast<MInterpolator*>(object);
    if (object && curve == nullptr) object->release();
    return curve;
}

MEvent* leftEventOf(const MEvent* right) {
    const auto* faded = dynamic_cast<const MFadedEvent*>(right);
    return faded ? faded->getCrossFadeLeftEvent() : nullptr;
}

}  // namespace

MCrossFade::MCrossFade(MEvent* rightEvent) : rightEvent(retained(rightEvent)) {
    MInterpolator* left = nullptr;
    MInterpolator* right = nullptr;
    getDefaultCurves(left, right);
    leftCurve.reset(left);
    rightCurve.reset(right);
}

MCrossFade::MCrossFade(const MCrossFade& other)
    : FShared(other),
      leftCurve(cloneOf(other.leftCurve.get())),
      rightCurve(cloneOf(other.rightCurve.get())),
      rightEvent(retained(other.rightEvent.get())),
      fadeFile(retained(other.fadeFile)),
      flags(other.flags | (other.fadeFile ? MFadeFiles::notOwnFile : 0)),
      lastLength(other.lastLength),
      lastRightOffset(other.lastRightOffset),
      lastStart(other.lastStart) {
}

MCrossFade::~MCrossFade() {
    MFadeFiles::letGo(fadeFile, flags);
}

void MCrossFade::setRightEvent(MEvent* event) {
    rightEvent.reset(retained(event));
}

// ---- Positions ------------------------------------------------------------------------------

double MCrossFade::getLength(const MContext* context) const {
    const MEvent* left = leftEventOf(rightEvent.get());
    if (left == nullptr) return 0.0;
    return context->getEnd(left) - context->getStart(rightEvent.get());
}

double MCrossFade::getStart(const MContext* context) const {
    const MEvent* left = leftEventOf(rightEvent.get());
    if (left == nullptr) return 0.0;
    return context->getLength(left) + context->getOffset(left) - getLength(context);
}

double MCrossFade::getRightOffset(const MContext* context) const {
    return rightEvent ? context->getOffset(rightEvent.get()) : 0.0;
}

bool MCrossFade::setLeftCurve(MInterpolator* curve) {
    return replaceCurve(leftCurve, curve);
}

bool MCrossFade::setRightCurve(MInterpolator* curve) {
    return replaceCurve(rightCurve, curve);
}

void MCrossFade::updatePositions(const MContext* context) {
    lastLength = getLength(context);
    lastRightOffset = getRightOffset(context);
    lastStart = getStart(context);
    if ((lastLength > 0.0) != (fadeFile != nullptr))
        flags |= MFadeFiles::mustRender;
    else
        flags &= ~MFadeFiles::mustRender;
}

void MCrossFade::invalidate() {
    flags |= MFadeFiles::mustRender;
}

bool MCrossFade::isMarkedForRender() const {
    return (flags & MFadeFiles::mustRender) != 0;
}

// ---- File and rendering ---------------------------------------------------------------------

AudioFile* MCrossFade::getFadeFile() const {
    if (!leftCurve || !rightCurve || (flags & MFadeFiles::fileMissing) != 0) return nullptr;
    return fadeFile;
}

void MCrossFade::setFadeFile(AudioFile* file) {
    if (file) file->retain();
    if (fadeFile && (flags & MFadeFiles::notOwnFile) == 0) MFadeModifier::get().queueFileForDeletion(fadeFile);
    if (fadeFile) fadeFile->release();
    fadeFile = file;
    flags &= ~(MFadeFiles::notOwnFile | MFadeFiles::fileMissing);
}

bool MCrossFade::relocateFile(const PPool* pool) {
    return MFadeFiles::relocate(fadeFile, flags, pool);
}

void MCrossFade::announceEvents(MEvent* leftEvent, bool mark) {
    MListNode* parent = leftEvent->getParent();
    if (parent == nullptr) return;
    parent->extendRangeByEvent(leftEvent, mark);
    if (rightEvent) parent->extendRangeByEvent(rightEvent.get(), mark);
    parent->notifyRangeChange();
}

void MCrossFade::render(MEvent* leftEvent, const MContext* context) {
    FLockHolder held(MFade::getFadeLock());
    const double length = getLength(context);
    const double rightOffset = getRightOffset(context);
    const double start = getStart(context);
    const bool changed = std::fabs(length - lastLength) > changeTolerance ||
                         std::fabs(rightOffset - lastRightOffset) > changeTolerance ||
                         std::fabs(start - lastStart) > changeTolerance;
    if (!isMarkedForRender() && !changed) return;
    lastLength = length;
    lastRightOffset = rightOffset;
    lastStart = start;
    flags &= ~MFadeFiles::mustRender;
    if ((flags & MFadeFiles::fileMissing) != 0) flags = (flags & ~MFadeFiles::fileMissing) | MFadeFiles::notOwnFile;
    cancelRenders();
    announceEvents(leftEvent, false);
    if (length <= 0.0) {
        setFadeFile(nullptr);
        return;
    }
    FSharedHolder<MCrossFadeUpdater> job(new MCrossFadeUpdater(this, leftEvent, context));
    if (!job->isValid()) return;
    addJob(job.get());
    if (!job->createOutputFile() || !MFadeRenderJob::queue(job.get())) job->abandon();
}

bool MCrossFade::isRenderPending() const {
    FLockHolder held(MFade::getFadeLock());
    return !jobs.empty();
}

void MCrossFade::cancelRenders() {
    FLockHolder held(MFade::getFadeLock());
    for (MCrossFadeUpdater* job : jobs) job->stop();
}

void MCrossFade::addJob(MCrossFadeUpdater* job) {
    FLockHolder held(MFade::getFadeLock());
    jobs.push_back(job);
}

void MCrossFade::removeJob(MCrossFadeUpdater* job) {
    FLockHolder held(MFade::getFadeLock());
    jobs.erase(std::remove(jobs.begin(), jobs.end(), job), jobs.end());
}

void MCrossFade::queueRender() {
    if (rightEvent && rightEvent->getRoot()) MCrossFadeUpdateChecker::get().requestCheck(rightEvent->getRoot());
}

// ---- Defaults -------------------------------------------------------------------------------

void MCrossFade::getDefaultCurves(MInterpolator*& left, MInterpolator*& right) {
    left = storedCurve(leftCurveKey, 1.0, 0.0);
    right = storedCurve(rightCurveKey, 0.0, 1.0);
}

void MCrossFade::storeDefaultCurves(const MInterpolator* left, const MInterpolator* right) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (defaults == nullptr) return;
    if (left) defaults->setObject(defaultsSection, leftCurveKey, cloneOf(left));
    if (right) defaults->setObject(defaultsSection, rightCurveKey, cloneOf(right));
}

double MCrossFade::getDefaultLength() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    double seconds = defaultLength;
    if (defaults) defaults->readDouble(defaultsSection, lengthKey, seconds);
    return seconds;
}

bool MCrossFade::setDefaultLength(double seconds) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    return defaults && defaults->setDouble(defaultsSection, lengthKey, seconds);
}

AudioStream* MCrossFade::renderCrossFadeNow(const MInterpolator* leftCurve, AudioStream* leftSource,
                                            std::int64_t leftStart, const MInterpolator* rightCurve,
                                            AudioStream* rightSource, std::int64_t rightStart, std::int64_t length,
                                            bool inMemory, float leftGain, float rightGain) {
    if ((leftCurve == nullptr) != (rightCurve == nullptr) || length <= 0) return nullptr;
    MInterpolator* left = cloneOf(leftCurve);
    MInterpolator* right = cloneOf(rightCurve);
    if (left == nullptr) getDefaultCurves(left, right);
    MCrossFadeUpdater::Side leftSide { leftSource, left, leftStart, leftGain };
    MCrossFadeUpdater::Side rightSide { rightSource, right, rightStart, rightGain };
    MCrossFadeUpdater job(leftSide, rightSide, length);
    left->release();
    right->release();
    return job.renderAtOnce(inMemory);
}

// ---- Stored form ----------------------------------------------------------------------------

bool MCrossFade::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return archive->writeObject(leftCurve.get(), false) && archive->writeObject(rightCurve.get(), false) &&
           archive->writeSharedObject(rightEvent.get()) &&
           stream->writeInt32(static_cast<std::int32_t>(flags >> storedFlagsShift)) &&
           MFadeFiles::writeStoredFile(archive, fadeFile, const_cast<MCrossFade*>(this)->flags) &&
           archive->getError() == 0;
}

bool MCrossFade::readFrom(FArchive* archive) {
    const int version = archive->getVersion();
    leftCurve.reset(readCurve(archive));
    rightCurve.reset(readCurve(archive));
    CmObject* object = archive->readSharedObject(rightEventClass);
    auto* event = dynamic_cast<MEvent*>(object);
    if (object && event == nullptr) object->release();
    rightEvent.reset(event);
    std::int32_t stored = 0;
    if (!archive->getStream()->readInt32(stored)) return false;
    MFadeFiles::letGo(fadeFile, flags);
    fadeFile = nullptr;
    flags = (static_cast<std::uint32_t>(stored) << storedFlagsShift) | MFadeFiles::mustRender;
    if (version < 1) return MFadeFiles::skipOldStoredFile(archive);
    return MFadeFiles::readStoredFile(archive, fadeFile, flags) && archive->getError() == 0;
}
