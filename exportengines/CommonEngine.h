#pragma once

// The export engine that writes plain sample files: one AudioFile per output (one per
// channel when split), each block written as whole frames. Its subclasses differ in the
// file type and in what they attach to a new file (prepareFile).
//
// An interleaved export over an existing file goes to a replacement beside it, which takes
// the file's name only when the export succeeded (commitOutput); a failed or aborted export
// leaves the old file as it was.

#include "collect/UTranslationRecord.h"
#include "exportengines/CoderEngine.h"

#include <memory>
#include <vector>

class AudioFile;
class FFileStream;
class UControl;
class UMenu;

class CommonEngine : public CoderEngine {
    TARVEX_CLASS(CommonEngine)

    // Name suffixes of split files.
    static UTranslationRecord leftSuffix;
    static UTranslationRecord rightSuffix;
    static constexpr const char* numberSuffix { "%d." };
    // The option panel's popups and their tags.
    static constexpr int optionPanelHeight { 170 };
    static constexpr std::int32_t rateTag { 100 };
    static constexpr std::int32_t resolutionTag { 200 };
    static constexpr std::int32_t channelsTag { 300 };
    // The items of the Channels popup.
    enum ChannelItem : int { monoItem, stereoSplitItem, stereoInterleavedItem, manySplitItem, manyInterleavedItem };
    static constexpr int rateCount { 14 };
    static const std::uint32_t sampleRates[rateCount];
    static UTranslationRecord rateTexts[rateCount];
    static constexpr int resolutionCount { 4 };
    static const int resolutionBits[resolutionCount];
    static UTranslationRecord resolutionTexts[resolutionCount];
    static UTranslationRecord channelTexts[5];
    static UTranslationRecord channelsTitle;
    static UTranslationRecord resolutionTitle;
    static UTranslationRecord rateTitle;

    CommonEngine();
    // Settings, open flag and the output files (shared).
    CommonEngine(const CommonEngine& other);
    ~CommonEngine() override;

    // From 3 channels on, the export takes the output's channel count.
    bool initialize() override;
    bool openOutput(FNPath* path) override;
    bool closeOutput() override;
    // Puts every replacement under its target's name; false when one could not be.
    bool commitOutput() override;
    bool finish() override;
    // -1 when not open, for an index without a file or a frame size of 0.
    int writeSamples(int fileIndex, int byteCount, const void* data) override;
    // For each new file after its format is set and before it is created.
    virtual bool prepareFile(AudioFile* file);
    // The panel: Include and Import groups when asked, then Channels, Resolution and Sample Rate.
    UView* createOptionView(bool withIncludeBox) override;
    // The base's option tags, then the three popups.
    void update(CmObject* sender, FChangeMessage message) override;
    void enableChannelItem(int index, bool enabled);

    // What the popups start on: the channel layout, the resolution and the rate item.
    int channelItem() const;
    int resolutionItem() const;
    int rateItem() const;
    UControl* getPopup(std::int32_t tag) const;

    bool isOpen() const { return open; }
    bool allowsFloat() const { return floatAllowed; }
    int getOutputFileCount() const { return static_cast<int>(outputFiles.size()); }
    AudioFile* getOutputFile(int index) const;

protected:
    bool floatAllowed { true };

    // The panel's rows; answers the top of the row after them.
    int addIncludeRow(UView* panel, int top);
    void addFormatRow(UView* panel, int top);
    // Item 0 mono, 1 and 2 stereo split or interleaved, 3 and 4 every output channel.
    void takeChannelItem(int item);

private:
    struct Output;

    FSharedHolder<FNPath> pathForFile(FNPath* path, int file, int files) const;
    bool createFile(FNPath* path, bool replaceExisting);
    void dropOutputs();

    UControl* addPopup(UView* panel, int slot, int top, std::int32_t tag, UTranslationRecord& title, UMenu* menu,
                       int item);

    std::vector<std::unique_ptr<Output>> outputFiles;
    bool open { false };
    FSharedHolder<UControl> channelsPopup;
    FSharedHolder<UControl> resolutionPopup;
    FSharedHolder<UControl> ratePopup;
};
