#pragma once

// The studio audio device's hold on the engine: opening and closing it, choosing its driver
// (noticing when the engine fell back to another one), measuring the driver's latencies and
// telling the plug-in host when the engine's driver ports come and go.

#include <cstdint>
#include <string>

class ZSPDeckSettings;

class ZSPDeckEngine {
public:
    static constexpr const char* notStartedText { "The Audio Engine could not be started" };
    static constexpr const char* driverFailedText { "Audio Engine Error: Could not activate QORN Driver %s." };
    static constexpr int driverNameSize { 32 };

    ZSPDeckEngine() = default;
    ZSPDeckEngine(const ZSPDeckEngine&) = delete;
    ZSPDeckEngine& operator=(const ZSPDeckEngine&) = delete;
    ~ZSPDeckEngine();

    // Names the driver to open; empty leaves the engine's own choice.
    void setDriverChoice(const std::string& name) { choice = name; }
    const std::string& getDriverChoice() const { return choice; }

    // False with the alert text set when the engine does not open. An open engine whose
    // chosen driver failed runs on the fallback and sets the alert text all the same.
    bool open(const ZSPDeckSettings& settings, int portPairs, std::intptr_t window);
    void close();
    bool isOpen() const { return opened; }

    // Swaps the open engine's driver; empty opens the current choice again. False with
    // the alert text set when the named driver is not the one running afterwards.
    bool switchDriver(const std::string& name, std::intptr_t window);

    // The running driver's name, and its latencies in samples as measured when it opened.
    std::string currentDriverName() const;
    int getInputLatency() const { return inputLatency; }
    int getOutputLatency() const { return outputLatency; }

    // The text the device shows in its alert after a failure; empty after a success.
    const std::string& getAlertText() const { return alertText; }

private:
    std::string choice {};
    std::string alertText {};
    bool opened { false };
    int inputLatency { 0 };
    int outputLatency { 0 };

    bool runsChoice();
    void noteDriverFailure();
    void driverReady();
    void driverGone();
};
