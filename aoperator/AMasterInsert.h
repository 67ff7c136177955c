#pragma once

// "Master Inserts": the place between the master mix and the master bus where the master
// insert chain goes. Until the chain is built here it passes its inputs on unchanged with
// no latency, feeding the master bus's inputs one to one. It owns the eight virtual busses,
// one per master channel, each feeding the input of its channel.

#include "aoperator/AOperator.h"

#include <array>

class AOpVirtualBus;

class AMasterInsert : public AOperator {
    TARVEX_CLASS(AMasterInsert)
public:
    static constexpr const char* insertName { "Master Inserts" };
    static constexpr int defaultChannels { 8 };
    static constexpr int virtualBusCount { 8 };
    static constexpr const char* virtualBusNameFormat { "Virtual %d" };
    static constexpr int virtualBusX { 150 };
    static constexpr int virtualBusY { 200 };
    static constexpr int virtualBusSpacing { 30 };

    AMasterInsert() : AMasterInsert(defaultChannels) { }
    explicit AMasterInsert(int channels);
    ~AMasterInsert() override;

    bool createPorts() override;
    AOperator* instantiate() override;
    bool process(int slice) override;
    // Ports for count channels, the outputs wired to the master bus.
    void setChannelCount(int count);
    int getLatency() const override { return 0; }
    // Virtual bus index (0 to 7) as the graph holds it, or null.
    AOpVirtualBus* getVirtualBus(int index) const;

private:
    void buildPorts();
    void routeToMaster();
    void addVirtualBusses();
    void connectVirtualBusses();

    int channelCount { defaultChannels };
    int builtCount { -1 };
    bool instanceMade { false };
    AOpVirtualBus* virtualBusPrototype { nullptr };
    // Operator ids, which are never reused: a bus the graph already removed is not found.
    std::array<int, virtualBusCount> virtualBusIds { -1, -1, -1, -1, -1, -1, -1, -1 };
};
