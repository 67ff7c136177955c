#pragma once

// What a kind of track (audio, MIDI, video) offers the registry of track
// kinds: whether it takes an object, and a new track event for it.

class CmObject;
class MEvent;
class MRoot;

class MTrackKindFactory {
public:
    virtual ~MTrackKindFactory() = default;
    // A new track event (one reference for the caller), or null.
    virtual MEvent* create(CmObject* templateObject, MRoot* root) = 0;
    virtual bool accepts(CmObject* templateObject, MRoot* root) = 0;
};
