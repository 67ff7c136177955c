#pragma once

// A record listener for tests: writes each punch in and out it hears, with its time.

#include "transport/TRecordListener.h"

#include <string>
#include <vector>

class PunchLog : public TRecordListener {
public:
    void punchIn(double time) override { events.push_back("in " + std::to_string(time)); }
    void punchOut(double time) override { events.push_back("out " + std::to_string(time)); }
    std::vector<std::string> events;
};
