#pragma once

// The regions of audio clips for the pool (installed at load as the pool's
// region answer): region markers of a clip, as region clips.

#include "media/PPoolRegions.h"

class PAudioClipRegions : public PPoolRegions {
public:
    bool holdsRegions(PMediaDescriptor* medium) override;
    bool listRegions(PMediaDescriptor* medium, std::vector<MEvent*>& regions) override;
    CmObject* makeRegion(PMediaDescriptor* medium, MEvent* region) override;
    PMediaDescriptor* getClipOf(CmObject* object) override;
    MEvent* getRegionOf(CmObject* object) override;
    bool getRange(CmObject* object, std::int64_t& start, std::int64_t& length) override;
    double getOriginTime(CmObject* object) override;
};
