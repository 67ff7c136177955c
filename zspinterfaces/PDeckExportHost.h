#pragma once

// The mixdown export's hold on the program while the engine driver has the engine open: the
// global transport and its locators, the driver's rate, the engine mixer's automation and
// monitoring switches, the plug-in manager's effects, and alerts. The host link installs
// it when the engine opens and takes it back before the engine closes.

#include "zspinterfaces/PAudioExportHost.h"

class ZSPDeck;

class PDeckExportHost : public PAudioExportHost {
public:
    static constexpr double normalSpeed { 1.0 };

    // A mixer channel of kind audio.
    bool hasAudioToExport() const override;
    double leftLocator() const override;
    double rightLocator() const override;
    double projectStart() const override;
    double projectSampleRate() const override;
    double engineSampleRate() const override;
    int masterChannelCount() const override;
    // The active project's record format.
    int recordSampleBits() const override;

    void stopTransport() override;
    double songPosition() const override;
    void locate(double seconds) override;
    void setOfflineMode(bool offline) override;
    void advanceOfflineClock(double seconds) override;

    void suspendAutomation() override;
    void resumeAutomation() override;
    void suspendMonitoring() override;
    void resumeMonitoring() override;
    // Every loaded effect is switched off and on again, so it starts from silence.
    void resetActiveEffects() override;
    void idle() override;
    void alert(const std::string& text) override;
    std::string projectName() const override;

    // Into the active project: its pool takes the files as files the program made; onto
    // tracks, its time editor inserts them on new tracks at the time, one undoable edit.
    void importToTracks(const std::vector<FNPath*>& files, double time) override;
    void importToPool(const std::vector<FNPath*>& files) override;

private:
    static ZSPDeck* deck();
};
