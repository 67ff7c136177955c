#pragma once

// What the monitoring and arming rules need of the host's input busses: each audio channel
// has an input index (its place among the active inputs), each input index a port, each
// port is active or not. The plug-in host's busses answer it; tests give their own.

class ZSPInputPorts {
public:
    virtual ~ZSPInputPorts() = default;
    // -1 when the channel has none.
    virtual int inputOf(int channel) const = 0;
    virtual int portOfInput(int input) const = 0;
    virtual bool isPortActive(int port) const = 0;
    virtual int activeInputCount() const = 0;
    // Moves the channel to another input; false when refused.
    virtual bool setInput(int channel, int input) = 0;

    int portOf(int channel) const {
        const int input = inputOf(channel);
        return input < 0 ? -1 : portOfInput(input);
    }
    bool hasActivePort(int channel) const {
        const int port = portOf(channel);
        return port >= 0 && isPortActive(port);
    }
};
