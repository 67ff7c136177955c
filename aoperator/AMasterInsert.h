#pragma once

// "Master Inserts": the place between the master mix and the master bus where the master
// insert chain goes. Until the chain is built here it passes its inputs on unchanged with
// no latency, feeding the master bus's inputs one to one.

#include "aoperator/AOperator.h"

class AMasterInsert : public AOperator {
    TARVEX_CLASS(AMasterInsert)
public:
    static constexpr const char* insertName { "Master Inserts" };
    static constexpr int defaultChannels { 8 };

    AMasterInsert() : AMasterInsert(defaultChannels) { }
    explicit AMasterInsert(int channels);

    bool createPorts() override;
    AOperator* instantiate() override;
    bool process(int slice) override;
    // Ports for count channels, the outputs wired to the master bus.
    void setChannelCount(int count);
    int getLatency() const override { return 0; }

private:
    void buildPorts();
    void routeToMaster();

    int channelCount { defaultChannels };
    int builtCount { -1 };
    bool instanceMade { false };
};
