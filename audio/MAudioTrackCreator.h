#pragma once

// Makes new audio tracks: the "Audio" track type of the component registry
// and the track kind that takes a dropped audio object. Both make nothing
// while the studio has no audio device.

#include "engine/MTrackKindFactory.h"

class MAudioTrackFolder;

class MAudioTrackCreator : public MTrackKindFactory {
public:
    static constexpr const char* hookName { "MAudioTrack" };
    static constexpr const char* typeName { "Audio" };
    static constexpr int maximumInstances { 0x7FFFFFFF };
    static constexpr const char* audioDeviceClass { "PAudioDevice" };

    bool accepts(CmObject* templateObject, MRoot* root) override;
    // A new folder; a dropped event gives it the time domain of the event's list.
    MEvent* create(CmObject* templateObject, MRoot* root) override;

    // The registry's factory: the argument is the root when it is an MRoot.
    // A new folder on the studio's audio device, or null without one.
    static CmObject* createAudioTrack(CmObject* root);
    static MAudioTrackCreator& get();
    // The start-up hook: the track type and the track kind are registered.
    static bool registerTrackType();
};
