#pragma once

// The export engine of DTS: the mixdown goes through the encoder plug-in "TarvexDTSEncoder"
// into a ".dts" file (".cpt" when asked), or unchanged into a 16-bit stereo WAVE file whose
// header may state 44.1 kHz. With monitor files, the encoder's decoded channels go to one
// mono WAVE file each ("MixMonL.wav"...), which the export imports afterwards.

#include "codedaudio/CodedExportEngine.h"
#include "collect/UTranslationRecord.h"

#include <vector>

class DTSEngine : public CodedExportEngine {
    TARVEX_CLASS(DTSEngine)

    static constexpr const char* hookName { "DTSEngine" };
    static constexpr const char* defaultsSection { "DTSEngine" };
    static constexpr const char* pluginName { "TarvexDTSEncoder" };
    static constexpr const char* encoderAttribute { "DTSAOp Attributes" };
    static constexpr const char* rate441Attribute { "Use441SampleRate" };
    static constexpr const char* monitorAttribute { "Monitor" };
    static constexpr const char* monitorKey { "monitor" };
    static constexpr const char* cptKey { "cptExtension" };
    static constexpr const char* rate441Key { "use441SampleRate" };
    static constexpr const char* monitorNameFormat { "Mon%s" };
    static constexpr std::int32_t waveSelector { 0x44545369 };  // 'DTSi'
    static constexpr std::int32_t arrangementSelector { 0x4454536D };  // 'DTSm'
    static constexpr std::int32_t monitorTag { 10000 };
    static constexpr std::int32_t cptTag { 10004 };
    static constexpr std::int32_t rate441Tag { 10005 };
    static constexpr int secondColumn { 203 };
    static constexpr int rateCount { 2 };
    static const std::uint32_t rates[rateCount];
    static UTranslationRecord rateTexts[rateCount];
    static UTranslationRecord saveAsWaveTitle;
    static UTranslationRecord rate441Title;
    static UTranslationRecord monitorTitle;
    static UTranslationRecord cptTitle;

    DTSEngine() : DTSEngine(nullptr) { }
    explicit DTSEngine(CmObject* exportContext);
    ~DTSEngine() override;

    void loadSettings(const char* section) override;
    void storeSettings(const char* section) override;
    const FFileType* getFileType() const override;
    UView* createOptionView(bool withIncludeBox) override;
    void update(CmObject* sender, FChangeMessage message) override;
    bool prepareFile(AudioFile* file) override;
    // The coded file, then every monitor file.
    bool closeOutput() override;

    bool usesCptExtension() const { return cptExtension; }
    bool uses441Header() const { return use441SampleRate; }
    bool writesMonitorFiles() const { return monitor; }
    int getMonitorFileCount() const { return static_cast<int>(monitorFiles.size()); }
    UControl* getCheckBox(std::int32_t tag) const;

    static bool registerEngine();

protected:
    const char* encoderName() const override { return pluginName; }
    const char* sectionName() const override { return defaultsSection; }
    POptionDialog* createEncoderDialog(UView* view, bool* result) override;
    void prepareWaveEditor() override;
    void renameOutput(FNPath& path) const override;
    // The monitor files, when asked for.
    bool outputCreated(FNPath* chosen) override;

private:
    void createMonitorFiles(FNPath* chosen);
    void enableWaveBoxes();

    bool cptExtension { false };
    bool use441SampleRate { false };
    bool monitor { false };
    FSharedHolder<UControl> rate441Box;
    FSharedHolder<UControl> monitorBox;
    FSharedHolder<UControl> cptBox;
    std::vector<FSharedHolder<AudioFile>> monitorFiles;
};
