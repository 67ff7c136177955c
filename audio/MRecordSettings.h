#pragma once

// The preference a track's recording follows: what a take across several cycle laps
// becomes. The program's preferences set it; deleting the events under a new take is the
// event editors' setting.

class MRecordSettings {
public:
    enum CycleRecordMode { createRegions = 0, createEvents = 1, createEventsAndRegions = 2 };
    static constexpr const char* cycleRecordModeKey { "Cycle Record Mode" };

    static int getCycleRecordMode() { return cycleRecordMode; }
    // Values outside the three modes are refused.
    static bool setCycleRecordMode(int mode);

private:
    static inline int cycleRecordMode { createEvents };
};
