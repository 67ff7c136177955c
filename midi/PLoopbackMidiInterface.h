#pragma once

// "Loopback MIDI": the interface on the loopback backend of platform/midi.
// Its output sockets record what they send, its input sockets take what
// tests feed them. Like every driver that sends at once, it sends from its
// own time-critical output thread instead of the transport's tick.

#include "midi/PMidiInterface.h"
#include "midi/PMidiOutputThread.h"

#include <memory>

class MidiLoopbackInput;
class MidiLoopbackOutput;
class PMidiDriverInSocket;
class PMidiDriverOutSocket;

class PLoopbackMidiInterface : public PMidiInterface, private PMidiOutputThread::Outputs {
    TARVEX_CLASS(PLoopbackMidiInterface)

    static constexpr const char* interfaceName { "Loopback MIDI" };
    static constexpr const char* outputPrefix { "Loopback Out " };
    static constexpr const char* inputPrefix { "Loopback In " };

    // One output and one input socket.
    PLoopbackMidiInterface() : PLoopbackMidiInterface(1, 1) { }
    // Sockets named "Loopback Out 1"... and "Loopback In 1"..., registered with the studio.
    PLoopbackMidiInterface(int outputCount, int inputCount);
    // Stops the output thread before the sockets go; the sockets wake it until then.
    ~PLoopbackMidiInterface() override;

    // Starts the output thread when there is an output socket.
    bool activate() override;
    // Joins the output thread first.
    bool deactivate() override;
    // The output thread sends; the transport's tick has nothing to do.
    void tick(int, double) override { }

    PMidiDriverOutSocket* getOutSocket(int index) const;
    PMidiDriverInSocket* getInSocket(int index) const;
    MidiLoopbackOutput* getLoopbackOutput(int index) const;
    MidiLoopbackInput* getLoopbackInput(int index) const;
    PMidiOutputThread* getOutputThread() const { return outputThread.get(); }

protected:
    bool sendsWhileStopped() const override { return false; }

private:
    // Every output socket, open or not.
    double processOutputs(double time) override;

    std::unique_ptr<PMidiOutputThread> outputThread;
};
