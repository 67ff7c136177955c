#pragma once

// The origination stamp and time reference of a Broadcast Wave file's "bext" chunk, as
// ffprobe reads them, so that a test checks what the program stamped with an outside
// reader.

#include <string>

namespace testsupport {

struct BroadcastStamp {
    // As the chunk holds them, e.g. "2024:03:07" and "12:54:00"; empty when ffprobe shows none.
    std::string date;
    std::string time;
    // The file's first sample counted in samples since the song's start; -1 when none shows.
    long long reference { -1 };

    // The stamp's local time in seconds since the epoch; -1 when the stamp does not read
    // as a date and a time.
    double seconds() const;
    // Whether the stamp is the whole second of a time within placing seconds of wallSeconds:
    // the stamp counts whole seconds, and the program times a sample by the block that took
    // it in, which lies a period or so from the time a feeding client gives the sample.
    bool isTheSecondOf(double wallSeconds, double placing) const;
};

BroadcastStamp broadcastStampOf(const std::string& path);

}  // namespace testsupport
