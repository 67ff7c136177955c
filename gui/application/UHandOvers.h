#pragma once

// The documents that later starts of the program hand over (win::InstanceChannel). The
// main loop gives them to the application one at a time between its messages, never a
// modal loop: opening one may show an alert, and starts answered inside each other's
// alerts would stack them without end. What a burst of hand-overs could not open is
// said once the starts stop coming: a single file's own alerts as it showed them, or
// for several files one alert that names the first of them and counts the rest.

#include "collect/UTranslationRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class UApplication;

class UHandOvers {
public:
    // A burst has ended once no hand-over came for this long (milliseconds),
    static constexpr std::uint32_t quietPeriod { 400 };
    // or once it lasted this long: a steady stream of starts still hears of its refusals.
    static constexpr std::uint32_t longestBurst { 30000 };
    // The files one alert names; the rest it counts.
    static constexpr std::size_t listedFiles { 10 };
    // "%d" is the number of files.
    static UTranslationRecord notOpenedText;
    static UTranslationRecord moreFilesText;

    // The path goes to the application as a command line (UController::commandLineMessage);
    // the notices its opening shows are kept, and the file counts as refused when there
    // were any. now is the controller's tick count.
    void open(const std::string& path, UApplication* application, std::uint32_t now);
    // Once the burst has ended, says what it could not open; false when nothing was due.
    bool sayRefusals(std::uint32_t now);
    bool hasRefusals() const { return refused > 0; }
    // The one alert's text for a burst of several refused files.
    std::string summary() const;

private:
    struct Refusal {
        std::string name;
        std::vector<std::string> notices;
    };

    // The first refused files, up to listedFiles.
    std::vector<Refusal> listed;
    std::size_t refused { 0 };
    std::uint32_t burstStart { 0 };
    std::uint32_t lastOpen { 0 };
};
