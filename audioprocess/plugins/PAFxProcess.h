#pragma once

// "Process Plugin": renders the work range of a clip through an effect plug-in
// offline, at the engine's block size, with its latency compensated, and
// writes the result back like every process (wet and dry, tail, crossfades).
// A plug-in that changes the length of the audio (variable input and output)
// writes what it produces, which replaces the whole range.

#include "audio/PClipPluginProcess.h"
#include "audioprocess/PAudioProcess.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <atomic>
#include <cstdint>

class ANEffect;
class FDefaults;

class PAFxProcess : public PAudioProcess, public PClipPluginProcess {
    TARVEX_CLASS(PAFxProcess)

    static constexpr const char* hookName { "PAFxProcess" };
    static constexpr const char* hookAfter { "ZSPMixerDevice" };
    // Mix in place, tail, crossfades and the default bit; wet and dry apart.
    static constexpr std::int32_t pluginFlags { 29 };
    static constexpr const char* programKey { "program" };
    // A larger program is kept in the archive but not in the settings.
    static constexpr std::int64_t largestStoredProgram { 16255 };
    static constexpr const char* foreignDisplayPrefix { "LV2-" };
    static constexpr const char* noInputAlert { "Sorry, but the plug-in %s must have at least 1 input!" };
    static constexpr const char* notInstalledAlert { "Sorry, but the plug-in %s could not be installed." };
    static constexpr const char* updateParameterMessage { "Update Parameter" };
    static constexpr std::int32_t initialBlockSize { 2 };
    // Output blocks of a variable input/output plug-in hold this many plug-in blocks.
    static constexpr int variableOutputBlocks { 3 };
    static constexpr int parameterRows { 8 };

    PAFxProcess();
    // Installs the plug-in of that stored (menu) name and loads its settings.
    explicit PAFxProcess(const char* storedName);
    PAFxProcess(const PAFxProcess&) = delete;
    PAFxProcess& operator=(const PAFxProcess&) = delete;
    ~PAFxProcess() override;

    // A new instance of the same plug-in with the same program and options.
    CmObject* clone() const override;
    // The process record, then the plug-in's program as a memory stream (class version 1).
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // The display name.
    const CmText& getNameText() const override { return displayName; }
    void setName(const char* newName) override { displayName.assign(newName ? newName : ""); }

    bool install();
    // Takes the engine's block size; true with an instance.
    bool prepare() override;
    bool prepareInstance();
    bool beginProcessing() override;
    bool finishProcessing() override;
    bool processRange(AudioAccessor* reader, AudioAccessor* writer) override;
    // A variable input/output result replaces the whole range: the in-place mix is off meanwhile.
    bool apply(FNPath* folder) override;
    UView* createView(int flags) override;
    int handleMessage(FMessage* message) override;
    void update(CmObject* sender, FChangeMessage message) override;
    void loadSettings() override;
    void storeSettings() override;
    bool hasParameters() const override { return true; }

    // PClipPluginProcess
    void setPluginName(const char* name) override;
    const char* getFullPluginName() const override;

    ANEffect* getInstance() const { return instance; }
    std::int32_t getBlockSize() const { return blockSize; }
    UView* getView() const { return view.get(); }

    // Names of foreign plug-ins answer their "Use Plugin" switch; all others are usable.
    static bool isPluginUsable(const char* menuName);
    // While on, a process read from an archive does not install its plug-in.
    static void setSuppressInstall(bool on) { suppressInstall.store(on); }
    static bool isInstallSuppressed() { return suppressInstall.load(); }
    static bool registerPluginDefaults();

private:
    void removeInstance();
    FDefaults* settingsSection() const;
    void alertFor(const char* format) const;

    ANEffect* instance { nullptr };
    // Retained: parameter changes reach it until the process goes.
    FSharedHolder<UView> view;
    CmText displayName;
    std::int32_t blockSize { initialBlockSize };
    // The plug-in's active inputs and outputs on the current clip.
    int usedInputs { 0 };
    int usedOutputs { 0 };
    std::int32_t flagsBeforeApply { pluginFlags };
    // A variable result leaves the in-place mix off until the apply has spliced it in.
    bool applying { false };

    static inline std::atomic<bool> suppressInstall { false };
};
