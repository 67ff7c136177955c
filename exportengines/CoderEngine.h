#pragma once

// The base of every export file engine: the settings the mixdown export reads, their
// defaults section and archive form, and the operations the export drives in a fixed
// order (initialize, open, write block by block, close). A concrete engine owns its
// output files, their names, sample format, byte order and container.

#include "collect/FShared.h"
#include "collect/FSharedHolder.h"

#include <cstdint>
#include <vector>

class CmText;
class FFileType;
class POptionDialog;
class UControl;
class UFrame;
class UView;
class FNPath;
class FDefaults;
struct UTranslationRecord;

class CoderEngine : public FShared {
    TARVEX_CLASS(CoderEngine)

    static constexpr const char* defaultsSection { "CoderEngine" };
    // Defaults keys, in stored order.
    static constexpr const char* sampleSizeKey { "Sample Size In Bytes" };
    static constexpr const char* sampleRateKey { "Sample Rate" };
    static constexpr const char* channelsKey { "NbChannels" };
    static constexpr const char* splitKey { "Split" };
    static constexpr const char* automationKey { "Automation" };
    static constexpr const char* effectsKey { "Effects" };
    static constexpr const char* masterEffectsKey { "Master Effects" };
    static constexpr const char* importToPoolKey { "Import To Pool" };
    static constexpr const char* importToTrackKey { "Import To Track" };
    static constexpr int defaultSampleSize { 2 };
    static constexpr std::uint32_t defaultSampleRate { 44100 };
    static constexpr int defaultChannelCount { 2 };
    // Without a stored channel count an engine starts mono.
    static constexpr int storedChannelFallback { 1 };

    // Tags of the option values.
    enum : std::int32_t {
        optionsTag = 10,
        automationTag = 11,
        effectsTag = 12,
        masterEffectsTag = 13,
        poolTag = 14,
        trackTag = 15,
    };

    // File selector messages the engine closes its options dialog on.
    static constexpr const char* fileSelectorMessage { "FileSelector" };
    static constexpr const char* typeAttribute { "Type" };
    static constexpr const char* newFileTypeEvent { "NewFileType" };
    static constexpr const char* okClickedEvent { "OkClicked" };
    static constexpr const char* cancelClickedEvent { "CancelClicked" };

    // The format line's texts.
    static UTranslationRecord monoWord;
    static UTranslationRecord stereoWord;
    static UTranslationRecord channelsWord;
    static UTranslationRecord splitWord;
    static UTranslationRecord interleavedWord;
    static UTranslationRecord formatLine;
    // The option building blocks' titles.
    static UTranslationRecord includeTitle;
    static UTranslationRecord automationTitle;
    static UTranslationRecord effectsTitle;
    static UTranslationRecord importTitle;
    static UTranslationRecord poolTitle;
    static UTranslationRecord trackTitle;
    static UTranslationRecord optionsTitle;
    // The panels' width the groups share, and the Options button's width.
    static constexpr int panelWidth { 407 };
    static constexpr int optionsButtonWidth { 75 };
    // Scheme metrics: margin, button height, check box row height.
    static constexpr int marginMetric { 0 };
    static constexpr int buttonHeightMetric { 1 };
    static constexpr int buttonWidthMetric { 2 };
    static constexpr int rowHeightMetric { 9 };

    CoderEngine();
    // Every field; the copy shares the output paths.
    CoderEngine(const CoderEngine& other);
    CoderEngine& operator=(const CoderEngine&) = delete;
    ~CoderEngine() override;

    // Values with the option tags 11-15; other tags are the engine's.
    void update(CmObject* sender, FChangeMessage message) override;
    // Sample rate, size, channels (int32), then six booleans as 16-bit words.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // False: a concrete engine says whether it can be offered.
    bool initialize() override { return false; }
    int handleMessage(FMessage* message) override;

    // End of life: a writing engine closes what is still open.
    virtual bool finish() { return false; }
    // Null names the engine's own section.
    virtual void loadSettings(const char* section);
    virtual void storeSettings(const char* section);
    // The format a new export starts from: each value (0 for none) replaces the engine's
    // own unless the last loadSettings found one the user stored.
    void adoptUnstoredFormat(std::uint32_t rate, int channels, int sampleBytes);
    virtual void setSampleRate(std::uint32_t rate) { sampleRate = rate; }
    virtual bool openOutput(FNPath* /*path*/) { return false; }
    virtual bool closeOutput() { return false; }
    // After a successful export, once the output is closed: the files take their final
    // names. Not called after a failure, whose files the export deletes.
    virtual bool commitOutput() { return true; }
    // One block of one output channel, or of all channels interleaved as channel 0; the
    // bytes taken, negative to stop the export.
    virtual int writeSamples(int /*channel*/, int /*byteCount*/, const void* /*data*/) { return 0; }
    virtual const FFileType* getFileType() const { return nullptr; }
    virtual bool describeFormat(CmText& text) const;
    virtual void setTimeReference(double /*seconds*/) { }
    virtual double getTimeReference() const { return 0.0; }
    virtual void setCompressionRatio(double ratio) { compressionRatio = ratio; }
    virtual double getCompressionRatio() const { return compressionRatio; }
    // The option panel shown in the file selector, with the Include group when asked; one
    // reference for the caller, null for an engine without options.
    virtual UView* createOptionView(bool /*withIncludeBox*/) { return nullptr; }
    // The view of the engine's options dialog; one reference for the caller, null without.
    virtual UView* createExtraOptionView() { return nullptr; }

    // The option building blocks, at (x, y) of the panel; the panel takes the reference.
    UFrame* createIncludeBox(int x, int y);
    UFrame* createImportBox(int x, int y);
    UControl* createOptionsButton(int x, int y);
    // Both import check boxes, those that exist.
    void setImportEnabled(bool enabled);
    // Runs the options dialog on the extra option view; false without a view or when the
    // dialog was cancelled.
    bool openOptionsDialog();
    POptionDialog* getOptionDialog() const { return optionDialog; }
    UControl* getOptionsButton() const { return optionsButton.get(); }
    UControl* getOptionBox(std::int32_t tag) const;
    // The options dialog went: the Options button takes clicks again.
    void optionDialogClosed();
    // A dialog scheme metric, with the program's values while no scheme exists.
    static int schemeMetric(int index);

    int getChannelCount() const { return channelCount; }
    void setChannelCount(int count) { channelCount = count; }
    int getSampleSize() const { return sampleSize; }
    void setSampleSize(int bytes) { sampleSize = bytes; }
    std::uint32_t getSampleRate() const { return sampleRate; }
    int getMaxChannels() const { return maxChannels; }
    void setMaxChannels(int count) { maxChannels = count; }
    std::int64_t getBytesWritten() const { return bytesWritten; }
    bool isSplit() const { return split; }
    void setSplit(bool on) { split = on; }
    bool isLittleEndian() const { return littleEndian; }
    bool isUnsignedEightBit() const { return unsignedEightBit; }
    bool includesAutomation() const { return includeAutomation; }
    bool includesEffects() const { return includeEffects; }
    bool importsToPool() const { return importToPool; }
    bool importsToTrack() const { return importToTrack; }
    bool isCancelled() const { return cancelled; }
    // Retained; the paths of every file the engine created in this export.
    void addOutputPath(FNPath* path);
    // Null past the end.
    FNPath* getOutputPath(int index) const;
    int getOutputPathCount() const { return static_cast<int>(outputPaths.size()); }

protected:
    // The defaults section of that name, or of this class's when null; null without a store.
    static FDefaults* sectionFor(const char* section, const char* own);
    void clearOutputPaths();
    void setOption(std::int32_t tag, bool on);
    static int groupWidth();
    UFrame* createSwitchGroup(int x, int y, UTranslationRecord& title, std::int32_t firstTag,
                              UTranslationRecord& firstTitle, UTranslationRecord& secondTitle);

    bool split { false };
    bool littleEndian { true };
    bool unsignedEightBit { false };
    bool includeAutomation { true };
    bool includeEffects { true };
    bool includeMasterEffects { true };
    bool importToPool { false };
    bool importToTrack { false };
    bool cancelled { false };
    std::vector<FSharedHolder<FNPath>> outputPaths;
    std::int32_t maxChannels { 0 };
    std::int32_t channelCount { defaultChannelCount };
    std::uint32_t sampleRate { defaultSampleRate };
    std::int32_t sampleSize { defaultSampleSize };
    double compressionRatio { 1.0 };
    // Which of rate, channels and sample size the last loadSettings found stored.
    bool rateStored { false };
    bool channelsStored { false };
    bool sampleSizeStored { false };
    std::int64_t bytesWritten { 0 };
    // The widgets belong to their panel; the engine keeps a reference while it may touch them.
    FSharedHolder<UControl> automationBox;
    FSharedHolder<UControl> effectsBox;
    FSharedHolder<UControl> poolBox;
    FSharedHolder<UControl> trackBox;
    FSharedHolder<UControl> optionsButton;
    POptionDialog* optionDialog { nullptr };
};
