#pragma once

// What the automatic fades at event edges and between following events do:
// which kinds are on, their length and their four curves. A project root
// holds one; the defaults store keeps the program's default.

#include "collect/FSharedHolder.h"
#include "engine/MRootMember.h"

#include <cstdint>

class MInterpolator;

class MAutoFadeSetting : public MRootMember {
    TARVEX_CLASS(MAutoFadeSetting)

    static constexpr std::uint16_t autoFadeIn { 0x1 };
    static constexpr std::uint16_t autoFadeOut { 0x2 };
    static constexpr std::uint16_t autoCrossFades { 0x4 };
    static constexpr double defaultLength { 0.03 };
    static constexpr const char* defaultsSection { "Auto Fade Settings" };
    static constexpr const char* defaultsKey { "Set" };
    static constexpr const char* startUpHookName { "MAutoFadeSetting" };

    // Flags off, the default length, no curves.
    MAutoFadeSetting() = default;
    // Flags and length, and a clone of each curve.
    MAutoFadeSetting(const MAutoFadeSetting& other);
    MAutoFadeSetting& operator=(const MAutoFadeSetting&) = delete;

    CmObject* clone() const override { return new MAutoFadeSetting(*this); }
    // Same flags and length, and each curve absent in both or equal in both.
    bool isEqual(const CmObject* other) const override;
    // int16 flags, double length, then fade-in, fade-out, crossfade right and left curves.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    std::uint16_t getFlags() const { return flags; }
    void setFlags(std::uint16_t value) { flags = value; }
    bool hasFlag(std::uint16_t flag) const { return (flags & flag) != 0; }
    // Seconds.
    double getLength() const { return length; }
    void setLength(double seconds) { length = seconds; }

    // Each takes the caller's reference over.
    void setFadeInCurve(MInterpolator* curve);
    void setFadeOutCurve(MInterpolator* curve);
    void setCrossFadeRightCurve(MInterpolator* curve);
    void setCrossFadeLeftCurve(MInterpolator* curve);
    MInterpolator* getFadeInCurve() const { return fadeIn.get(); }
    MInterpolator* getFadeOutCurve() const { return fadeOut.get(); }
    MInterpolator* getCrossFadeRightCurve() const { return crossFadeRight.get(); }
    MInterpolator* getCrossFadeLeftCurve() const { return crossFadeLeft.get(); }

    // A copy into the defaults store; false unless all four curves exist.
    bool storeAsDefault() const;
    // The stored default (a new reference when copied, else the store's own); null when none.
    static MAutoFadeSetting* getDefaultSetting(bool copy);
    // Stores the default of a new program when the store holds none.
    static bool startUp();

private:
    static void replaceCurve(FSharedHolder<MInterpolator>& held, MInterpolator* curve);

    std::uint16_t flags { 0 };
    double length { defaultLength };
    FSharedHolder<MInterpolator> fadeIn;
    FSharedHolder<MInterpolator> fadeOut;
    FSharedHolder<MInterpolator> crossFadeRight;
    FSharedHolder<MInterpolator> crossFadeLeft;
};
