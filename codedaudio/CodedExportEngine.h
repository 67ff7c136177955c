#pragma once

// The common body of the export engines that code the mixdown through an encoder
// plug-in of the program's own format (Dolby Digital, DTS). The engine loads the
// plug-in by name, keeps its bank and program in the engine's defaults, shows its
// parameters in the options dialog, and writes every channel as 32-bit floats into one
// AudioFile whose format handler drives the plug-in. The coded file is not imported after
// the export; an existing file of that name is replaced only when the export succeeds.

#include "collect/FSharedHolder.h"
#include "exportengines/CommonEngine.h"

#include <cstdint>

class ANEffect;
class AudioFile;
class FDefaults;
class FFileStream;
class FNPath;
class POptionDialog;
class UControl;
class UMenu;

class CodedExportEngine : public CommonEngine {
    TARVEX_CLASS(CodedExportEngine)

    static constexpr const char* bankKey { "bank" };
    static constexpr const char* programKey { "programIndex" };
    static constexpr const char* saveAsWaveKey { "saveaswave" };
    static constexpr const char* encoderAttributeChannel { "Channel" };
    static constexpr const char* maxChannelAttribute { "MaxChannel" };
    static constexpr const char* waveHeaderAttribute { "AddWaveHeader" };
    static constexpr int largestChannelCount { 8 };
    static constexpr int codedSampleSize { 4 };
    static constexpr std::int32_t saveAsWaveTag { 9999 };
    static constexpr std::int32_t dialogCancelTag { -1 };
    static constexpr int editorMode { 2 };
    static constexpr std::int32_t originSelector { 0x4F725469 };  // 'OrTi'
    static constexpr std::int32_t bitRateSelector { 0x42695261 };  // 'BiRa'

    // The modifier keys held now (Shift, Alt, Control bits of UController); the
    // controller's by default, null restores it.
    using ModifierSource = int (*)();
    static void setModifierSource(ModifierSource source);

    CodedExportEngine() = default;
    explicit CodedExportEngine(CmObject* exportContext);
    ~CodedExportEngine() override;

    // Binds the encoder plug-in; false when it cannot be loaded, so the type is not offered.
    bool initialize() override;
    bool finish() override;
    void setSampleRate(std::uint32_t rate) override;
    void setTimeReference(double seconds) override;
    double getTimeReference() const override { return timeReference; }
    bool describeFormat(CmText& text) const override;
    // "CancelClicked" cancels; "OkClicked" runs the encoder's dialog and takes the
    // compression ratio from the encoder's bit rate.
    int handleMessage(FMessage* message) override;
    // The encoder's parameters; null without an encoder.
    UView* createExtraOptionView() override;
    bool openOutput(FNPath* path) override;
    bool closeOutput() override;
    // Puts a replacement under the chosen name; keeps the paths of the files to import.
    bool commitOutput() override;
    int writeSamples(int channel, int byteCount, const void* data) override;
    void update(CmObject* sender, FChangeMessage message) override;

    // The compression ratio from the encoder's coded bytes per second; 1.0 when it does
    // not know them.
    void takeEncoderBitRate();
    // The encoder's dialog, modal; false without a view or when cancelled.
    bool openEncoderDialog();
    // The options dialog was cancelled or closed by its close box.
    void cancelExport() { cancelled = true; }

    ANEffect* getEncoder() const { return encoder; }
    AudioFile* getCodedFile() const { return outputFile.get(); }
    CmObject* getExportContext() const { return exportContext; }
    bool savesAsWave() const { return saveAsWave; }
    bool isOutputOpen() const { return outputOpen; }
    UControl* getRatePopup() const { return ratePopup.get(); }
    UControl* getCheckBox(std::int32_t tag) const;

protected:
    // The plug-in's name and the engine's defaults section.
    virtual const char* encoderName() const = 0;
    virtual const char* sectionName() const = 0;
    virtual POptionDialog* createEncoderDialog(UView* view, bool* result) = 0;
    // Before the editor is made, while saving as wave.
    virtual void prepareWaveEditor() = 0;
    // The name the coded file gets from the chosen one.
    virtual void renameOutput(FNPath& path) const = 0;
    // After the coded file was created; false fails the export.
    virtual bool outputCreated(FNPath* /*chosen*/) { return true; }

    // The encoder's bank and program from the defaults, unless a modifier key is held.
    void loadEncoderState(FDefaults* defaults);
    void storeEncoderState(FDefaults* defaults);
    std::intptr_t vendorCall(std::int32_t selector, float option = 0.0f);
    void setEncoderParameter(int index, float value);
    // The attributes every coded file carries: encoder, channel cap and wave flag.
    bool attachEncoder(AudioFile* file, const char* encoderAttribute);
    // The option panel's top: the Include group and the "Sample Rate" group with its
    // popup (tag 100) over the rate table; answers the bottom of the group.
    int addRateGroup(UView* panel, bool withIncludeBox, const std::uint32_t* rates, UTranslationRecord* texts,
                     int count);
    UControl* addCheckBox(UView* panel, int left, int top, int width, std::int32_t tag, UTranslationRecord& title,
                          bool on);
    void closeFiles();

    double timeReference { 0.0 };
    // Loaded for the engine; the plug-in host ends it.
    ANEffect* encoder { nullptr };
    FSharedHolder<AudioFile> outputFile;
    CmObject* exportContext { nullptr };
    bool saveAsWave { false };
    bool outputOpen { false };
    FSharedHolder<UControl> ratePopup;
    FSharedHolder<UControl> saveAsWaveBox;

private:
    void unbindEncoder();
    void discardReplacement();

    FSharedHolder<FNPath> replacedTarget;
    FFileStream* replacement { nullptr };
};
