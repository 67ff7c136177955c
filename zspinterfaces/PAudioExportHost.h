#pragma once

// What the mixdown export needs of the program around it: the transport and locators, the
// project's rate and pool, the engine mixer's switches, the stored speaker arrangement,
// the dialogs and the import of the results. The engine driver installs it while the
// engine is open; without one there is nothing to export.

#include <cstdint>
#include <string>
#include <vector>

class CmContainer;
class FNPath;
class UProgressDialog;
class UView;
class ZSPSpeakerArrangement;

class PAudioExportHost {
public:
    PAudioExportHost() = default;
    PAudioExportHost(const PAudioExportHost&) = delete;
    PAudioExportHost& operator=(const PAudioExportHost&) = delete;
    virtual ~PAudioExportHost();

    // A mixer device with channels, a studio and an engine driver.
    virtual bool hasAudioToExport() const = 0;
    // Seconds on the project's time line.
    virtual double leftLocator() const = 0;
    virtual double rightLocator() const = 0;
    virtual double projectStart() const { return 0.0; }
    virtual double projectSampleRate() const = 0;
    virtual double engineSampleRate() const = 0;
    // The driver's stored arrangement (not owned), null when none is stored.
    virtual const ZSPSpeakerArrangement* speakerArrangement() const { return nullptr; }
    // What the project's own files are made of, 0 when unknown: the master's channels and
    // the bits of a recording. The export starts from them where the user chose nothing.
    virtual int masterChannelCount() const { return 0; }
    virtual int recordSampleBits() const { return 0; }

    // Transport.
    virtual void stopTransport() { }
    virtual double songPosition() const { return 0.0; }
    virtual void locate(double /*seconds*/) { }
    // Offline play (true) renders as fast as the engine can; the clock is then advanced
    // by the render.
    virtual void setOfflineMode(bool /*offline*/) { }
    virtual void advanceOfflineClock(double /*seconds*/) { }

    // The mixer's switches for the run; each suspend is undone by the matching resume.
    virtual void suspendAutomation() { }
    virtual void resumeAutomation() { }
    virtual void suspendEffects() { }
    virtual void resumeEffects() { }
    virtual void suspendMonitoring() { }
    virtual void resumeMonitoring() { }
    // Every active plug-in switched off and on again, so that it starts from silence.
    virtual void resetActiveEffects() { }
    // The plug-in manager's idle pass.
    virtual void idle() { }

    // Messages and questions.
    virtual void alert(const std::string& /*text*/) { }
    // Continue (true) or Cancel.
    virtual bool askToContinue(const std::string& /*text*/) { return false; }
    // The save dialog: the types offered, the preselected index, the proposed path and the
    // view the dialog shows below its fields. The chosen path with one reference for the
    // caller, or null. The program's file selector by default.
    virtual FNPath* choosePath(const char* title, CmContainer* types, int typeIndex, FNPath* proposed,
                               UView* accessory);
    virtual bool isUsedInPool(FNPath* /*path*/) const { return false; }
    // The base name of the active project's file; empty while the project is untitled.
    virtual std::string projectName() const { return {}; }

    // The progress dialog of long renders, with its Abort button; false from setProgress
    // once the user aborted. The program's progress dialog by default.
    virtual void beginProgress(const std::string& title, const std::string& message, std::int64_t minimum,
                               std::int64_t maximum);
    virtual bool setProgress(std::int64_t value);
    virtual void endProgress();
    UProgressDialog* getProgressDialog() const { return progressDialog; }

    // The written files: onto new tracks at the time (seconds) as one undo step, or into
    // the pool (files already there are not added twice).
    virtual void importToTracks(const std::vector<FNPath*>& /*files*/, double /*time*/) { }
    virtual void importToPool(const std::vector<FNPath*>& /*files*/) { }

    // The installed host, or null.
    static PAudioExportHost* current();
    static void install(PAudioExportHost* host);

private:
    UProgressDialog* progressDialog { nullptr };
    bool progressAborted { false };
};
