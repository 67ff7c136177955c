#pragma once

// The regions of audio clips as the pool sees them: children of a clip's
// entry, finder results, insertion objects. Media know no audio clips; the
// audio library installs the answer at load, and without one clips show no
// regions.

#include <cstdint>
#include <vector>

class CmObject;
class MEvent;
class PMediaDescriptor;

class PPoolRegions {
public:
    // The class of the region objects.
    static constexpr const char* regionClass { "PRegionClip" };

    virtual ~PPoolRegions() = default;

    static PPoolRegions* get() { return installed; }
    // Not owned; the installer keeps it for the program's life. Answers the one it replaces.
    static PPoolRegions* install(PPoolRegions* regions) {
        PPoolRegions* former = installed;
        installed = regions;
        return former;
    }

    // Whether the medium can hold regions (an audio clip).
    virtual bool holdsRegions(PMediaDescriptor* medium) = 0;
    // The region events of the clip in its order; false when it holds none.
    virtual bool listRegions(PMediaDescriptor* medium, std::vector<MEvent*>& regions) = 0;
    // A new region object for the clip's region, retaining the clip; the caller owns it.
    virtual CmObject* makeRegion(PMediaDescriptor* medium, MEvent* region) = 0;
    // What a region object refers to; null for other objects.
    virtual PMediaDescriptor* getClipOf(CmObject* object) = 0;
    virtual MEvent* getRegionOf(CmObject* object) = 0;
    // Frames of the clip the region covers; false for other objects.
    virtual bool getRange(CmObject* object, std::int64_t& start, std::int64_t& length) = 0;
    // Seconds on the recording's time line.
    virtual double getOriginTime(CmObject* object) = 0;

    static bool isRegion(const CmObject* object);

private:
    static inline PPoolRegions* installed { nullptr };
};
