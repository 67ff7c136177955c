#pragma once

// The export engine of Dolby Digital (AC-3): the mixdown goes through the encoder plug-in
// "TarvexDolbyDigitalEncoder" into a ".ac3" file, or as IEC 61937 bursts into a 16-bit
// stereo WAVE file at 48 kHz.

#include "codedaudio/CodedExportEngine.h"
#include "collect/UTranslationRecord.h"

class DolbyDigitalEngine : public CodedExportEngine {
    TARVEX_CLASS(DolbyDigitalEngine)

    static constexpr const char* hookName { "DolbyDigitalEngine" };
    static constexpr const char* defaultsSection { "DolbyDigitalEngine" };
    static constexpr const char* pluginName { "TarvexDolbyDigitalEncoder" };
    static constexpr const char* encoderAttribute { "DolbyAOp Attributes" };
    static constexpr std::int32_t waveSelector { 0x41433369 };  // 'AC3i'
    static constexpr float waveParameterValue { 0.5f };
    static constexpr int rateCount { 3 };
    static constexpr int waveRateItem { 2 };
    static const std::uint32_t rates[rateCount];
    static UTranslationRecord rateTexts[rateCount];
    static UTranslationRecord saveAsWaveTitle;

    DolbyDigitalEngine() : DolbyDigitalEngine(nullptr) { }
    explicit DolbyDigitalEngine(CmObject* exportContext);

    void loadSettings(const char* section) override;
    void storeSettings(const char* section) override;
    const FFileType* getFileType() const override;
    UView* createOptionView(bool withIncludeBox) override;
    void update(CmObject* sender, FChangeMessage message) override;
    bool prepareFile(AudioFile* file) override;

    static bool registerEngine();

protected:
    const char* encoderName() const override { return pluginName; }
    const char* sectionName() const override { return defaultsSection; }
    POptionDialog* createEncoderDialog(UView* view, bool* result) override;
    void prepareWaveEditor() override;
    void renameOutput(FNPath& path) const override;
};
