#pragma once

// Where an output queue hands the items it sends: a driver port, as an
// output socket wraps it. Called under the queue's lock.

class PMidiEvent;

class PMidiSender {
public:
    virtual ~PMidiSender() = default;
    virtual void send(PMidiEvent* item) = 0;
    // Hands on what send buffered.
    virtual void flush() = 0;
    // Takes back what send handed on ahead of its time and the port has not
    // sent yet, but for its note-offs, which go at once.
    virtual void dropAhead() { }
};
