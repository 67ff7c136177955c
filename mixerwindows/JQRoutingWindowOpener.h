#pragma once

// The mixer's "Routing" panel opens the operator graph's window: the start-up
// hook gives the mixer device the maker (the graph's views sit below the
// mixer, the device cannot reach them itself).

class CmObject;
class ZSPMixerDevice;

class JQRoutingWindowOpener {
public:
    static constexpr const char* hookName { "JQRoutingWindowOpener" };

    // The window of the program's graph; null without a graph.
    static CmObject* open(ZSPMixerDevice* device);
    static bool startUp();
    static bool shutDown();
};
