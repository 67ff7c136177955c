#include "engine/MAutoFadeSetting.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "engine/MInterpolator.h"
#include "engine/MLinearInterpolator.h"
#include "storage/FDefaultPool.h"

TARVEX_DEFINE_CLASS(MAutoFadeSetting, MRootMember, 0)

namespace {

const FInitializer autoFadeHook(&MAutoFadeSetting::startUp, MAutoFadeSetting::startUpHookName);

MInterpolator* cloneOf(const FSharedHolder<MInterpolator>& curve) {
    return curve ? static_cast<MInterpolator*>(curve->clone()) : nullptr;
}

bool sameCurve(const FSharedHolder<MInterpolator>& one, const FSharedHolder<MInterpolator>& other) {
    if (!one || !other) return !one && !other;
    return one->isEqual(other.get());
}

MInterpolator* readCurve(FArchive* archive) {
    CmObject* object = archive->readObject("MInterpolator", false);
    auto* curve = dynamic_cast<MInterpolator*>(object);
    if (object && curve == nullptr) object->release();
    return curve;
}

}  // namespace

MAutoFadeSetting::MAutoFadeSetting(const MAutoFadeSetting& other)
    : MRootMember(other),
      flags(other.flags),
      length(other.length),
      fadeIn(cloneOf(other.fadeIn)),
      fadeOut(cloneOf(other.fadeOut)),
      crossFadeRight(cloneOf(other.crossFadeRight)),
      crossFadeLeft(cloneOf(other.crossFadeLeft)) {
}

bool MAutoFadeSetting::isEqual(const CmObject* other) const {
    const auto* setting = dynamic_cast<const MAutoFadeSetting*>(other);
    if (setting == nullptr) return false;
    return flags == setting->flags && length == setting->length && sameCurve(fadeIn, setting->fadeIn) &&
           sameCurve(fadeOut, setting->fadeOut) && sameCurve(crossFadeRight, setting->crossFadeRight) &&
           sameCurve(crossFadeLeft, setting->crossFadeLeft);
}

bool MAutoFadeSetting::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return stream->writeInt16(static_cast<std::int16_t>(flags)) && stream->writeDouble(length) &&
           archive->writeObject(fadeIn.get(), false) && archive->writeObject(fadeOut.get(), false) &&
           archive->writeObject(crossFadeRight.get(), false) && archive->writeObject(crossFadeLeft.get(), false) &&
           archive->getError() == 0;
}

bool MAutoFadeSetting::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int16_t storedFlags = 0;
    if (!stream->readInt16(storedFlags) || !stream->readDouble(length)) return false;
    flags = static_cast<std::uint16_t>(storedFlags);
    fadeIn.reset(readCurve(archive));
    fadeOut.reset(readCurve(archive));
    crossFadeRight.reset(readCurve(archive));
    crossFadeLeft.reset(readCurve(archive));
    return archive->getError() == 0;
}

void MAutoFadeSetting::replaceCurve(FSharedHolder<MInterpolator>& held, MInterpolator* curve) {
    if (curve == held.get()) return;
    held.reset(curve);
}

void MAutoFadeSetting::setFadeInCurve(MInterpolator* curve) {
    replaceCurve(fadeIn, curve);
}

void MAutoFadeSetting::setFadeOutCurve(MInterpolator* curve) {
    replaceCurve(fadeOut, curve);
}

void MAutoFadeSetting::setCrossFadeRightCurve(MInterpolator* curve) {
    replaceCurve(crossFadeRight, curve);
}

void MAutoFadeSetting::setCrossFadeLeftCurve(MInterpolator* curve) {
    replaceCurve(crossFadeLeft, curve);
}

bool MAutoFadeSetting::storeAsDefault() const {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!fadeIn || !fadeOut || !crossFadeRight || !crossFadeLeft || defaults == nullptr) return false;
    return defaults->setObject(defaultsSection, defaultsKey, clone());
}

MAutoFadeSetting* MAutoFadeSetting::getDefaultSetting(bool copy) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (defaults == nullptr) return nullptr;
    auto* stored =
        dynamic_cast<MAutoFadeSetting*>(defaults->getObject(defaultsSection, defaultsKey, "MAutoFadeSetting"));
    if (stored == nullptr || !copy) return stored;
    return static_cast<MAutoFadeSetting*>(stored->clone());
}

bool MAutoFadeSetting::startUp() {
    if (getDefaultSetting(false) != nullptr) return true;
    MAutoFadeSetting setting;
    setting.setFadeInCurve(MLinearInterpolator::makeRamp(0.0, 1.0));
    setting.setFadeOutCurve(MLinearInterpolator::makeRamp(1.0, 0.0));
    setting.setCrossFadeRightCurve(cloneOf(setting.fadeIn));
    setting.setCrossFadeLeftCurve(cloneOf(setting.fadeOut));
    setting.storeAsDefault();
    return true;
}
