#pragma once

// The export engine of Windows Media Audio files: the user picks one of the audio-only
// profiles, the PCM input's rate and channels follow from its bit rate, blocks of 16-bit
// samples go to the writer stamped by the bytes written before them, and the title,
// author and copyright texts go into the file's header.

#include "collect/CmText.h"
#include "collect/UTranslationRecord.h"
#include "exportengines/CoderEngine.h"

#include <cstdint>
#include <memory>

class CodecAsfWriter;
class FFileStream;
class UControl;

class WMAEngine : public CoderEngine {
    TARVEX_CLASS(WMAEngine)

    static constexpr const char* defaultsSection { "WMAEngine" };
    static constexpr const char* hookName { "WMAEngine" };
    static constexpr const char* formatKey { "WMA Format" };
    // The text keys are the MP3 tag's: one title, author and copyright for every coded export.
    static constexpr const char* tagSection { "ID3Tag" };
    static constexpr const char* titleKey { "ID3 Title" };
    static constexpr const char* authorKey { "ID3 Author" };
    static constexpr const char* copyrightKey { "ID3 Copyright" };
    static constexpr int maxListed { 256 };
    static constexpr int maxTextLength { 1024 };
    static constexpr const char* monoMark { "Mono" };
    static constexpr std::int64_t ticksPerMillisecond { 10000 };

    enum : std::int32_t { dialogOkTag = 1, titleTag = 1100, authorTag = 1101, copyrightTag = 1102, formatTag = 1002 };

    static UTranslationRecord fileDescription;
    static UTranslationRecord attributesLabel;
    static UTranslationRecord optionsTitle;
    static UTranslationRecord titleLabel;
    static UTranslationRecord authorLabel;
    static UTranslationRecord copyrightLabel;

    // A profile of the table: its name, its audio bit rate, whether it carries video.
    struct Profile {
        const char* name;
        int bitRate;
        bool video;
    };
    static const Profile profiles[];
    static const int profileCount;

    // The PCM input a profile's bit rate and name give.
    struct InputFormat {
        int sampleRate { 0 };
        int channels { 0 };
    };
    static InputFormat inputFormatFor(int bitRate, const char* name);
    // The time of a block written after that many bytes, in 100-nanosecond units.
    static std::int64_t timeStamp(float millisecondsPerByte, std::int64_t bytes);
    // The milliseconds one byte of the input lasts, as the stamps take it.
    static float millisecondsPerByte(int sampleRate, int channels, int sampleBytes);

    WMAEngine();
    WMAEngine(const WMAEngine& other);
    ~WMAEngine() override;

    CmObject* clone() const override { return new WMAEngine(*this); }
    void update(CmObject* sender, FChangeMessage message) override;
    // The coder engine's contents, then the selected format.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // True when the container and its encoder are there.
    bool initialize() override;
    bool finish() override;
    void loadSettings(const char* section) override;
    void storeSettings(const char* section) override;
    bool openOutput(FNPath* path) override;
    // -1 without a writer or on a failed write, which leaves the byte count as it was.
    int writeSamples(int channel, int byteCount, const void* data) override;
    bool closeOutput() override;
    // The written file takes the target's name.
    bool commitOutput() override;
    const FFileType* getFileType() const override;
    UView* createOptionView(bool withIncludeBox) override;
    UView* createExtraOptionView() override;

    // The audio-only profiles into the popup (when there is one); the count listed.
    int listFormats();
    // Limited to the last listed format.
    void selectFormat(int index);
    // The profile the selected format lists, -1 without one.
    int selectedProfile() const;
    int getSelectedFormat() const { return selectedFormat; }
    int getListedCount() const { return listedCount; }
    std::int64_t getLastStamp() const { return lastStamp; }
    float getMillisecondsPerByte() const { return msPerByte; }
    const CmText& getTitle() const { return title; }
    const CmText& getAuthor() const { return author; }
    const CmText& getCopyright() const { return copyright; }
    void setTexts(const char* newTitle, const char* newAuthor, const char* newCopyright);
    UControl* getFormatPopup() const { return formatPopup.get(); }

    static const FFileType& fileType();
    static bool registerEngine();

private:
    void discardOutput();
    void readFieldsBack();

    std::unique_ptr<CodecAsfWriter> writer;
    FSharedHolder<FNPath> outputPath;
    FFileStream* replacementStream { nullptr };
    float msPerByte { 0.0f };
    int listedCount { 0 };
    int selectedFormat { -1 };
    int profileIndex[maxListed] {};
    std::int64_t lastStamp { -1 };
    CmText title;
    CmText author;
    CmText copyright;
    FSharedHolder<UControl> formatPopup;
    FSharedHolder<UControl> titleField;
    FSharedHolder<UControl> authorField;
    FSharedHolder<UControl> copyrightField;
};
