#pragma once

// The operator graph's view of the program-wide host busses: the driver's active outputs,
// the group channels, and the bus table entries the graph's busses register. Without host
// busses it answers as the graph's defaults do.

#include "aoperator/AGraphEnvironment.h"

class AHostGraphEnvironment : public AGraphEnvironment {
public:
    int activeOutputCount() const override;
    int groupChannelCount() const override;
    int addBus(const char* name, int kind, int mode, float* first, float* second, int number) override;
    void removeBus(int handle) override;
    bool engineWritesBusses() const override { return true; }
    void setBusBuffers(int handle, float* first, float* second) override;
    void renameBus(int handle, const char* name) override;
    // The engine bus a bus-list entry feeds, and a channel sent to an engine bus.
    int busPortIndex(int handle, bool output) const override;
    void routeChannel(int channel, int port) override;
    // The mixer's speaker arrangement.
    int speakerCount() const override;
    bool speakerName(int index, char* name, int size) const override;
    bool fillSpeakerArrangement(void* record) const override;
};
