#pragma once

// A piece of an audio clip: one of its regions, or a plain frame range. What
// the clipboard, drag and drop, the pool and the sample editor pass around.

#include "collect/FShared.h"
#include "collect/FSharedHolder.h"

#include <cstdint>

class MRegionMarker;
class PAudioClip;

class PRegionClip : public FShared {
    TARVEX_CLASS(PRegionClip)

    PRegionClip() = default;
    // Retains the clip; the region is not retained (the clip's event list holds it).
    PRegionClip(PAudioClip* clip, MRegionMarker* region, std::int32_t start, std::int32_t length);
    PRegionClip(const PRegionClip& other);
    ~PRegionClip() override;

    CmObject* clone() const override { return new PRegionClip(*this); }
    // The same clip, and the same region when both have one, else the same start and length.
    bool isEqual(const CmObject* other) const override;

    PAudioClip* getClip() const { return clip; }
    MRegionMarker* getRegion() const { return region; }
    // Frames: the region's when there is one, else the stored ones.
    std::int32_t getStart() const;
    std::int32_t getLength() const;
    // Seconds on the recording's time line.
    double getOriginTime() const;

private:
    PAudioClip* clip { nullptr };  // retained
    MRegionMarker* region { nullptr };
    std::int32_t start { 0 };
    std::int32_t length { 0 };
};
