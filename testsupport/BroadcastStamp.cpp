#include "testsupport/BroadcastStamp.h"

#include "testsupport/RunCommand.h"

#include <cstdio>
#include <ctime>
#include <sstream>

namespace testsupport {

// ffprobe names the chunk's origination date and time "date" and "creation_time".
BroadcastStamp broadcastStampOf(const std::string& path) {
    std::istringstream lines(runCommand("ffprobe -v error -show_entries format_tags=date,creation_time,time_reference "
                                        "-of default=noprint_wrappers=1 '" +
                                        path + "' 2>&1"));
    BroadcastStamp stamp;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "TAG:date") stamp.date = value;
        if (key == "TAG:creation_time") stamp.time = value;
        if (key == "TAG:time_reference") stamp.reference = std::stoll(value);
    }
    return stamp;
}

// The date's fields may be set apart by any one character.
double BroadcastStamp::seconds() const {
    std::tm local {};
    if (std::sscanf(date.c_str(), "%d%*c%d%*c%d", &local.tm_year, &local.tm_mon, &local.tm_mday) != 3 ||
        std::sscanf(time.c_str(), "%d:%d:%d", &local.tm_hour, &local.tm_min, &local.tm_sec) != 3)
        return -1.0;
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1;
    return static_cast<double>(std::mktime(&local));
}

bool BroadcastStamp::isTheSecondOf(double wallSeconds, double placing) const {
    const double stamped = seconds();
    return stamped >= 0.0 && stamped > wallSeconds - 1.0 - placing && stamped <= wallSeconds + placing;
}

}  // namespace testsupport
