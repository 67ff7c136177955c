#pragma once

// A MIDI interface on driver ports of platform/midi whose output sockets are
// served by the interface's own time-critical output thread (woken by every
// push) instead of the transport's tick. The thread hands each item to the
// driver a lead time before it is due: 0 for drivers that send at once, the
// look-ahead for drivers that place stamped messages themselves.

#include "midi/PMidiInterface.h"
#include "midi/PMidiOutputThread.h"

#include <memory>

class PMidiDriverOutSocket;

class PDriverMidiInterface : public PMidiInterface, private PMidiOutputThread::Outputs {
    TARVEX_CLASS(PDriverMidiInterface)

    PDriverMidiInterface() : PDriverMidiInterface(defaultName, 0.0) { }
    PDriverMidiInterface(const char* name, double lead);
    // Stops the output thread before the sockets go; the sockets wake it until then.
    ~PDriverMidiInterface() override;

    // Starts the output thread when there is an output socket.
    bool activate() override;
    // Joins the output thread first.
    bool deactivate() override;
    // The output thread sends; the transport's tick has nothing to do.
    void tick(int, double) override { }

    double getLead() const { return lead; }
    PMidiOutputThread* getOutputThread() const { return outputThread.get(); }

protected:
    // Adds the socket as an input port, registered with the studio, served by the thread.
    void addOutSocket(PMidiDriverOutSocket* socket);
    bool sendsWhileStopped() const override { return false; }

private:
    // Every open output socket, up to the lead ahead of the time.
    double processOutputs(double time) override;

    double lead { 0.0 };
    std::unique_ptr<PMidiOutputThread> outputThread;
};
