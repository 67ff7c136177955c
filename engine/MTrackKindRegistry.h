#pragma once

// The program-wide registry of track kinds: the time editors ask it for a
// new track that suits an object (an audio clip, a MIDI part, a video).
// Factories are asked in the order they registered; they are not owned.

#include <vector>

class CmObject;
class MEvent;
class MRoot;
class MTrackKindFactory;

class MTrackKindRegistry {
public:
    static void registerFactory(MTrackKindFactory* factory);
    static void unregisterFactory(MTrackKindFactory* factory);
    // The track event of the first factory that accepts; null when none does.
    static MEvent* createTrackFor(CmObject* templateObject, MRoot* root);
    static bool canCreateTrackFor(CmObject* templateObject, MRoot* root);

private:
    static std::vector<MTrackKindFactory*>& factories();
};
