#pragma once

// Lets the object converter turn an audio event into the audio it plays: a
// cluster over exactly the event's frames of its clip, so that events
// dragged from a track drop as audio wherever audio clusters are taken.

#include "gui/dragdrop/UObjectFilter.h"

class UClusterFilter : public UObjectFilter {
    TARVEX_CLASS(UClusterFilter)

    static constexpr const char* startUpHookName { "UClusterFilter" };
    static constexpr const char* eventClass { "MAudioEvent" };
    static constexpr const char* clusterClass { "AudioCluster" };

    UClusterFilter() : UObjectFilter(eventClass, clusterClass) { }
    CmObject* clone() const override { return new UClusterFilter(*this); }

    // An audio event that has a clip.
    bool accepts(const CmObject* object) const override;
    // A new sub-cluster of the clip's cluster, or null.
    CmObject* convert(const CmObject* object) override;

    // Adds one filter to the current converter, once.
    static bool startUp();
};
