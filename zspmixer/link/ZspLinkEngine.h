#pragma once

// The engine calls the link device makes. The program's engine is the one behind the VE_
// calls; tests put several devices in one process, each on an engine of its own.

#include "zspdll/VE.h"

#include <cstdint>

class ZspLinkEngine {
public:
    virtual ~ZspLinkEngine() = default;

    virtual void setReceiverCallback(VE_ZspLinkReceiver callback, void* context) = 0;
    virtual void setEventCallback(VE_ZspLinkEventReceiver callback, void* context) = 0;
    virtual void setInput(int port) = 0;
    virtual void setOutput(int port) = 0;
    virtual void setActive(bool on) = 0;
    virtual void setOnline(bool on) = 0;
    virtual void setBitWidth(int bits) = 0;
    virtual void setTransmitTimecode(bool on) = 0;
    virtual void setTimeOffset(int offset) = 0;
    virtual std::uint32_t getUniqueId() = 0;
    virtual double getNanoSeconds() = 0;
    virtual void writePacket(const void* payload, int size, int type, int sender) = 0;
    virtual void writeEvent(double time, double sampleRate, const unsigned char* bytes, int running) = 0;
    virtual void getNumPorts(std::int32_t* inputs, std::int32_t* outputs) = 0;
    // info: 0 for a port that cannot be used.
    virtual void getPortInfo(int output, int index, char* name, std::int16_t* info) = 0;
    virtual void getSampleRate(std::int32_t* rate) = 0;
    virtual void getLatencies(std::int32_t* input, std::int32_t* output) = 0;
    virtual void getDriverName(char* buffer) = 0;

    // The program's engine.
    static ZspLinkEngine& program();
};
