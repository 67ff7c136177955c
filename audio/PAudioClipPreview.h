#pragma once

// Lets the engine's previewer play audio clips (the pool's and the file dialog's auditions):
// a start-up hook hands it the lookup from a clip to the cluster the clip reads.

class AudioCluster;
class CmObject;

class PAudioClipPreview {
public:
    static constexpr const char* startUpHookName { "PAudioClipPreview" };

    // The clip's cluster; null for anything else.
    static AudioCluster* clusterOf(CmObject* medium);
    static bool startUp();
    static bool shutDown();
};
