#pragma once

// Runs a plug-in library's entry and creation handshake in a child process (the probe
// program) before the host loads it: a library that crashes or hangs there takes only the
// child with it. Exit codes of the probe program are part of this contract.

#include <cstdint>
#include <string>
#include <vector>

class AFxProbe {
public:
    enum class Verdict {
        passed,
        // The library answered as a plug-in must not (the host refuses it the same way).
        refused,
        // The child died, hung or ended in an unexpected way.
        failed,
        // The probe program could not be started.
        unavailable
    };

    static constexpr const char* programName = "tarvex-plugin-probe";
    static constexpr int exitPassed = 0;
    static constexpr int exitRefused = 64;
    static constexpr int exitUsage = 65;
    static constexpr int defaultTimeoutMs = 10000;

    AFxProbe() = delete;

    // The probe program: beside the running executable unless set.
    static void setProgram(const std::string& path);
    static std::string program();
    static void setTimeout(int milliseconds);

    // Runs the probe on a library, handing idToHandOut to the plug-in's id question.
    static Verdict run(const std::string& library, std::int32_t idToHandOut);
    // Runs the translator library on the LV2 plug-in of that URI.
    static Verdict run(const std::string& translator, const std::string& uri);

private:
    static Verdict runWith(const std::vector<std::string>& words);
};
