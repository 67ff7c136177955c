#pragma once

// The mixdown export ("Export Audio Mixdown"): the export path kept in the defaults, the
// export engines offered, and the render that runs the whole mixer offline through the
// engine and hands each block of the master to the chosen engine, which writes the files.
// Afterwards the files go into the pool or onto new tracks, or are deleted when the render
// failed or was aborted.

#include "collect/FShared.h"
#include "collect/FSharedHolder.h"
#include "storage/FNPath.h"

#include <cstdint>
#include <memory>
#include <vector>

class CoderEngine;
class EngineInfo;
class FFileType;
class PAudioExportHost;
class PAudioExportView;
struct ExportRenderState;

class PAudioExport : public FShared {
    TARVEX_CLASS(PAudioExport)

    static constexpr const char* defaultsSection { "PAudioExport" };
    static constexpr const char* exportPathKey { "Export Path" };
    static constexpr const char* hookName { "PAudioExport" };
    static constexpr const char* dialogTitle { "Export Audio Mixdown in" };
    static constexpr const char* progressTitle { "Export Audio: %s" };
    static constexpr const char* progressMessage { "%s / %s" };
    static constexpr const char* noTrackText { "There is no audio track to export!" };
    static constexpr const char* errorText { "An error occurred during the export!" };
    static constexpr const char* diskFullText { "Not enough space on disk available for export!" };
    static constexpr const char* locatorsText { "The left and right locators must be set!" };
    static constexpr const char* poolUsedText {
        "This file is already used in a pool!\nThe new name \"%s\" will be used."
    };
    // Longer renders show a progress dialog; its values count hundreds of frames.
    static constexpr std::int64_t progressThreshold { 100000 };
    static constexpr int progressUnit { 100 };
    static constexpr double diskReserve { 1.05 };

    // Loads the export path from the defaults.
    PAudioExport();
    explicit PAudioExport(const FNPath& path);
    PAudioExport(const PAudioExport& other);
    PAudioExport& operator=(const PAudioExport&) = delete;
    ~PAudioExport() override;

    CmObject* clone() const override { return new PAudioExport(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void loadExportPath();
    void saveExportPath() const;
    FNPath& getExportPath() { return exportPath; }

    // False for a null engine or type; the new entry becomes current when its type is the
    // export path's.
    bool addEngine(CoderEngine* engine, const FFileType* fileType);
    int getEngineCount() const { return static_cast<int>(engines.size()); }
    EngineInfo* getEngineInfo(int index) const;
    // The first entry when none is current yet.
    EngineInfo* getCurrentEngineInfo();
    CoderEngine* getCurrentEngine();
    // The first entry of that type's description, else the last.
    void selectEngineByFileType(const FFileType* fileType);
    // A new view for the file dialog, showing the current engine's options.
    PAudioExportView* createView();
    // Creates every export engine of the component registry for an output of that many
    // speakers (channel mask and order for the WAVE engine); answers how many were added.
    int addRegisteredEngines(int speakers, std::uint32_t channelMask, const int* channelOrder, double origin);
    // Every engine starts at the host's project format where the user stored no choice.
    void adoptProjectFormat(const PAudioExportHost& host);

    // The locator range to the export path, then the written files deleted or imported.
    // True on success and when the user aborted; false on failure.
    bool render(PAudioExportHost& host);
    // The same over a range (seconds), leaving the written files as they are.
    bool renderRange(PAudioExportHost& host, double start, double end);

    // The whole command: dialog, render, import and messages. Returns at once while an
    // export runs.
    static void exportAudioMixdown();
    // The command of the menus: with equal locators the message and -1, else the export and 1.
    static int exportCommand();
    static bool isExporting();
    // The start-up hook: the defaults always hold an export path, and the mixer's export
    // value starts the command.
    static bool registerExportPath();

private:
    struct Range;

    // The first entry of that type unless the current one is of it; without a match the
    // current entry stays.
    void selectEngineOfType(const FFileType* fileType);
    // When the chosen name's type is none an engine writes, the first engine whose extension the name has.
    void selectEngineOfExtension(FNPath& path);

    int renderFrames(PAudioExportHost& host, Range& range, bool collect);
    bool prepareState(ExportRenderState& state, PAudioExportHost& host, const Range& range);
    bool enoughDiskSpace(const ExportRenderState& state, const Range& range);
    int runEngine(ExportRenderState& state, PAudioExportHost& host, Range& range);
    static void finishFiles(CoderEngine* engine, PAudioExportHost& host, int result, double importTime);

    FNPath exportPath;
    EngineInfo* current { nullptr };
    std::vector<std::unique_ptr<EngineInfo>> engines;
};
