#pragma once

// The time the transport device shows: where a relocate while stopped goes.

class TTime;

class TTransportDisplay {
public:
    virtual ~TTransportDisplay() = default;
    virtual TTime getDisplayTime() const = 0;
};
