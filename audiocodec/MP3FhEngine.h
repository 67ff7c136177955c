#pragma once

// The export engine of MP3 files: opens the Layer III encoder for the export's rate,
// channels and quality, encodes the 16-bit blocks into a replacement beside the target,
// appends its ID3 tag when asked and puts the file in place on commit. An export that
// is not committed leaves the target as it was.

#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "exportengines/CoderEngine.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CodecMp3Encoder;
class FFileStream;
class ID3Tag;
class UControl;

class MP3FhEngine : public CoderEngine {
    TARVEX_CLASS(MP3FhEngine)

    static constexpr const char* defaultsSection { "MP3FhEngine" };
    static constexpr const char* hookName { "MP3FhEngine" };
    static constexpr const char* formatKey { "MP3 Format" };
    static constexpr const char* qualityKey { "MP3 Quality" };
    static constexpr int bufferSize { 8192 };
    static constexpr int highestQuality { 2 };

    MP3FhEngine();
    MP3FhEngine(const MP3FhEngine& other);
    ~MP3FhEngine() override;

    CmObject* clone() const override { return new MP3FhEngine(*this); }
    bool initialize() override { return true; }
    bool finish() override;
    void loadSettings(const char* section) override;
    void storeSettings(const char* section) override;
    // The coder engine's contents, then the format index.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // False when the encoder does not take the rate or channels, or the chosen format is
    // not among its formats; no file is made then. The blocks asked for are 16-bit, the
    // encoder's input, whatever size the project records at.
    bool openOutput(FNPath* path) override;
    // The coded bytes written by this call, -1 on a failed create, write or encode. A
    // byte count of 0 drains the encoder.
    int writeSamples(int channel, int byteCount, const void* data) override;
    // Drains, appends the tag when its insert flag is set and flushes.
    bool closeOutput() override;
    // The replacement takes the target's name.
    bool commitOutput() override;

    // Value tags the engine answers.
    enum : std::int32_t {
        dialogOkTag = 1,
        rateTag = 100,
        monoTag = 1000,
        stereoTag = 1001,
        formatTag = 1002,
        qualityTag = 1003,
    };

    static constexpr int rateCount { 7 };
    static const int popupRates[rateCount];
    static UTranslationRecord rateTexts[rateCount];
    static UTranslationRecord qualityTexts[3];
    static UTranslationRecord attributesLabel;
    static UTranslationRecord qualityLabel;
    static UTranslationRecord channelsTitle;
    static UTranslationRecord rateTitle;
    static constexpr int optionPanelHeight { 170 };
    static constexpr int topGroupHeight { 100 };

    // Format and quality, the Include group when asked, Channels, Sample Rate and the
    // Options button; one reference for the caller.
    UView* createOptionView(bool withIncludeBox) override;
    // The format popup's items anew; the format count.
    int fillFormatPopup();
    UControl* getControl(std::int32_t tag) const;

    // The tag editor of the engine's tag; one reference for the caller.
    UView* createExtraOptionView() override;
    // The options dialog's OK keeps the tag's texts as the defaults; the Options button
    // starts the editor on them; the format and quality popups choose.
    void update(CmObject* sender, FChangeMessage message) override;

    // "MPEG Layer 3 File".
    const FFileType* getFileType() const override;

    // The encoder for the engine's rate, channels and quality with its fixed options.
    std::unique_ptr<CodecMp3Encoder> openEncoder() const;
    // The texts of the formats for the current rate and channels; the count.
    int listFormats(std::vector<std::string>& texts);
    // The index, at most the format count; the format count.
    int selectFormat(int index);
    // 0 "Fast", 1 "Medium", 2 "Highest"; other values change nothing.
    void setQuality(int value);

    int getQuality() const { return quality; }
    int getFormatIndex() const { return formatIndex; }
    int getFormatCount() const { return formatCount; }
    ID3Tag* getTag() const { return tag.get(); }

protected:
    // The Layer III encoder itself, or null for a rate or channel count it refuses.
    virtual std::unique_ptr<CodecMp3Encoder> createEncoder(int rate, int channels, int quality) const;

private:
    void discardOutput();
    void takeRateItem(int item);
    void takeChannels(int channels);

    std::unique_ptr<CodecMp3Encoder> encoder;
    FSharedHolder<FNPath> outputPath;
    FFileStream* outputFile { nullptr };
    int formatCount { 0 };
    int formatIndex { -1 };
    int quality { highestQuality };
    // Values of the encoder's option fields 2, 4, 8, 9, 7 and 5, in this order.
    std::array<std::int32_t, 6> optionValues { 0, 0, 0, 1, 0, 1 };
    std::vector<unsigned char> buffer;
    FSharedHolder<ID3Tag> tag;
    FSharedHolder<UControl> formatPopup;
    FSharedHolder<UControl> qualityPopup;
    FSharedHolder<UControl> ratePopup;
    FSharedHolder<UControl> monoButton;
    FSharedHolder<UControl> stereoButton;
};
