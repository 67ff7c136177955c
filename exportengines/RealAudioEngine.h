#pragma once

// The export engine of RealAudio files: drives a RealAudio 5 encoder library through its
// entry points. It offers the library's codings, the RealAudio options and the clip's
// title, author and copyright, and hands the export's bytes to the encoder in blocks of
// the size the encoder asks for, stamped in milliseconds. The library writes the file
// beside the target; the file takes the target's name on commit.

#include "collect/CmString.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "exportengines/CoderEngine.h"
#include "platform/codec/RealAudioEncoderLibrary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FFileStream;
class SampleFifo;
class UControl;
class UTextEdit;
class UTextView;

class RealAudioEngine : public CoderEngine {
    TARVEX_CLASS(RealAudioEngine)

    static constexpr const char* defaultsSection { "RealAudioEngine" };
    static constexpr const char* hookName { "RealAudioEngine" };
    static constexpr const char* perfectPlayKey { "RA Perfect Play" };
    static constexpr const char* selectiveRecordKey { "RA Selective Record" };
    static constexpr const char* mobileDownloadKey { "RA Mobile Download" };
    static constexpr const char* formatKey { "RA Format" };
    static constexpr int fifoCapacity { 512000 };
    static constexpr const char* streamName { "The Audio Stream" };

    // Value tags the engine answers.
    enum : std::int32_t {
        dialogOkTag = 1,
        codingTag = 1000,
        modeTag = 1001,
    };

    static UTranslationRecord fileDescription;
    static UTranslationRecord codingLabel;
    static UTranslationRecord infoTitle;
    static UTranslationRecord infoFormat;
    static UTranslationRecord extraTitle;
    static UTranslationRecord modeTitle;
    static UTranslationRecord perfectPlayTitle;
    static UTranslationRecord selectiveRecordingTitle;
    static UTranslationRecord mobileDownloadTitle;
    static UTranslationRecord perfectPlayText;
    static UTranslationRecord selectiveRecordingText;
    static UTranslationRecord mobileDownloadText;
    static UTranslationRecord noModeText;
    static UTranslationRecord titleLabel;
    static UTranslationRecord authorLabel;
    static UTranslationRecord copyrightLabel;

    RealAudioEngine();
    // Settings, texts and the library; no output of the other's.
    RealAudioEngine(const RealAudioEngine& other);
    ~RealAudioEngine() override;

    CmObject* clone() const override { return new RealAudioEngine(*this); }
    // The library the program carries.
    bool initialize() override;
    // A library given by its entry points; false without one.
    bool useLibrary(realaudio::Resolver resolver);
    // Ends an unfinished export, then lets the library go.
    bool finish() override;
    bool isLoaded() const { return resolver != nullptr; }

    void loadSettings(const char* section) override;
    void storeSettings(const char* section) override;
    // The coder engine's contents, title, author, copyright, then the three options and
    // the coding index as 32-bit integers.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // The encoder's names of its codings; the count, 0 when the library has none.
    int listFormats(std::vector<std::string>& names);
    // The coding index becomes the smaller of the count and the index; the format of the
    // chosen coding (all 0 for none) becomes the engine's.
    void selectFormat(int index);
    // The chosen coding's description; false when no coding is chosen.
    bool describeCoding(CmText& text) const;
    // The explanation of the set options, "No selected mode." for none.
    static void describeModes(CmText& text, bool perfectPlay, bool selectiveRecording, bool mobileDownload);

    // False without a library or a chosen coding, when the file cannot be made or the
    // encoder refuses the stream or asks for no block size; nothing is left then.
    bool openOutput(FNPath* path) override;
    // 0 or the size of the last block sent, -1 when the bytes do not fit the FIFO or an
    // encode failed (the later blocks are still sent).
    int writeSamples(int marker, int byteCount, const void* data) override;
    // Pads the last block with silence and ends the file; false when the library could not
    // finish it.
    bool closeOutput() override;
    // The finished file takes the target's name.
    bool commitOutput() override;
    // "RealAudio File V5".
    const FFileType* getFileType() const override;
    static const FFileType* realAudioFileType();

    UView* createOptionView(bool withIncludeBox) override;
    UView* createExtraOptionView() override;
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    int getCodingIndex() const { return codingIndex; }
    int getCodingCount() const { return codingCount; }
    int getBlockSize() const { return blockSize; }
    const CmString& getTitle() const { return title; }
    const CmString& getAuthor() const { return author; }
    const CmString& getCopyright() const { return copyright; }
    void setTexts(const char* newTitle, const char* newAuthor, const char* newCopyright);
    bool getPerfectPlay() const { return perfectPlay != 0; }
    bool getSelectiveRecording() const { return selectiveRecording != 0; }
    bool getMobileDownload() const { return mobileDownload != 0; }
    void setModes(bool newPerfectPlay, bool newSelectiveRecording, bool newMobileDownload);
    // The option panels' controls that exist: the coding popup, the mode check boxes
    // (Perfect Play, Selective Recording, Mobile Download), the explanation and
    // description texts.
    UControl* getCodingPopup() const { return codingPopup.get(); }
    UControl* getModeBox(int index) const;
    UTextView* getModeText() const { return modeText.get(); }
    UTextView* getDescriptionText() const { return descriptionText.get(); }
    UTextView* getInfoText() const { return infoText.get(); }
    // The Title, Author and Copyright fields of the options dialog's panel, 0 to 2.
    UTextEdit* getTextField(int index) const;

private:
    struct Coding {
        std::uint32_t identifier[2] { 0, 0 };
        std::string name;
        std::string description;
        realaudio::CodingFormat format;
    };

    void* entry(int ordinal) const;
    float millisecondsPerByte() const;
    bool sendBlock();
    void endJob();
    void discardOutput();
    void refreshTexts();
    void takeDialogValues();

    realaudio::Resolver resolver { nullptr };
    std::int32_t codingIndex { -1 };
    std::int32_t codingCount { 0 };
    std::vector<Coding> codings;
    CmString title;
    CmString author;
    CmString copyright;
    std::int32_t perfectPlay { 1 };
    std::int32_t selectiveRecording { 0 };
    std::int32_t mobileDownload { 0 };

    FSharedHolder<FNPath> outputPath;
    FFileStream* outputFile { nullptr };
    bool outputFinished { false };
    void* job { nullptr };
    void* stream { nullptr };
    std::unique_ptr<SampleFifo> fifo;
    std::vector<std::uint8_t> block;
    std::int32_t blockSize { 0 };

    FSharedHolder<UControl> codingPopup;
    FSharedHolder<UTextView> descriptionText;
    FSharedHolder<UTextView> infoText;
    FSharedHolder<UControl> modeBoxes[3];
    FSharedHolder<UTextView> modeText;
    FSharedHolder<UTextEdit> textFields[3];
};
