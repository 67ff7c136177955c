#pragma once

// What records: told when the transport punches in and out (song seconds).

class TRecordListener {
public:
    virtual ~TRecordListener() = default;
    virtual void punchIn(double time) = 0;
    virtual void punchOut(double time) = 0;
};
