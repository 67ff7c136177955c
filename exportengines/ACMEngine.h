#pragma once

// The export engine of WAVE files in any coded format the codec table offers for the mix's
// PCM: with the first Coding entry it is the plain WAVE engine; with a codec, the mix goes
// through a conversion stream in fixed blocks and the coded bytes fill a WAVE file whose
// format chunk names the codec.

#include "collect/UTranslationRecord.h"
#include "exportengines/WaveEngine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CodecWaveEncoder;
class SampleFifo;

class ACMEngine : public WaveEngine {
    TARVEX_CLASS(ACMEngine)

    static constexpr const char* defaultsSection { "ACMEngine" };
    static constexpr const char* hookName { "ACMEngine" };
    static constexpr const char* codecKey { "ACM Codec" };
    static constexpr const char* attributesKey { "ACM Attributes" };
    // Option value tags of the two menus.
    static constexpr std::int32_t codingTag { 1000 };
    static constexpr std::int32_t attributesTag { 1001 };
    static constexpr int maxCodecs { 256 };
    static constexpr int maxFormats { 100 };
    static constexpr int fifoBytes { 512000 };
    static constexpr int blockBytesPerChannel { 4096 };
    static constexpr std::uint16_t pcmTag { 1 };
    // Codecs of these names have an engine of their own.
    static constexpr const char* ownEnginePrefix { "Windows Media Audio" };

    // Filter flags of enumFormats.
    enum : int {
        sameRateFilter = 0x1,
        sameWidthFilter = 0x2,
        sameChannelsFilter = 0x4,
        sameTagFilter = 0x8,
        convertibleFilter = 0x10,
        panelFilter = sameRateFilter | sameChannelsFilter | convertibleFilter,
    };

    static UTranslationRecord pcmName;
    static UTranslationRecord codingLabel;
    static UTranslationRecord attributesLabel;

    struct CodecEntry {
        std::string name;
        std::uint16_t tag { 0 };
    };
    // A format the mix converts to, with the PCM it was listed for.
    struct FormatRecord {
        std::uint16_t tag { 0 };
        std::uint32_t sourceRate { 0 };
        int sourceChannels { 0 };
        int sourceBits { 0 };
        std::string name;
        std::uint16_t channels { 0 };
        std::uint32_t sampleRate { 0 };
        std::uint32_t averageBytes { 0 };
        std::uint16_t blockAlign { 0 };
        std::uint16_t bitsPerSample { 0 };
        std::vector<std::uint8_t> extra;
        int bitRate { 0 };
    };

    ACMEngine();
    ACMEngine(const ACMEngine& other);
    ~ACMEngine() override;

    CmObject* clone() const override { return new ACMEngine(*this); }
    // Archives nothing of its own: the answer is the archive's state.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // The base, then the codec table.
    bool initialize() override;
    // A confirmed file selector with a codec chosen switches the imports off.
    int handleMessage(FMessage* message) override;
    bool finish() override;
    void loadSettings(const char* section) override;
    void storeSettings(const char* section) override;

    // PCM: the WAVE engine's. A codec: the conversion stream; the file comes with the first block.
    bool openOutput(FNPath* path) override;
    // A codec: the interleaved mix goes through the FIFO in whole blocks; -1 on a file that
    // cannot be made, a full FIFO or a conversion error.
    int writeSamples(int channel, int byteCount, const void* data) override;
    // A codec: the last block padded with silence, the codec drained, the data cut to whole
    // codec blocks.
    bool closeOutput() override;
    bool prepareFile(AudioFile* file) override;

    UView* createOptionView(bool withIncludeBox) override;
    // Coding and Attributes choices; any format value rebuilds both menus.
    void update(CmObject* sender, FChangeMessage message) override;

    // Writes the bytes to a new file "temp" in the temporary folder and deletes it.
    bool testTempWrite(const void* bytes, int count);
    // The formats the mix's PCM converts to under the filter; true when there are any.
    bool enumFormats(int filter);
    // Appends an installed codec; false once the table is full (the enumeration stops).
    bool addCodecEntry(std::uint16_t tag, const char* name);
    // Both menus anew for the current format; the chosen codec stays when it still has formats.
    void fillCodecMenus();
    // Import, split and multichannel choices exist only for PCM.
    void enablePcmOptions();
    // The menu position of the Coding menu (the separator counted) and of the Attributes menu.
    void chooseCodingPosition(int position);
    void chooseAttribute(int position);

    const std::vector<CodecEntry>& getCodecTable() const { return codecTable; }
    const std::vector<FormatRecord>& getFormatTable() const { return formatTable; }
    const std::vector<int>& getMenuList() const { return menuList; }
    const std::vector<int>& getAttributeList() const { return attributeList; }
    int getCodecSelection() const { return codecSelection; }
    std::uint16_t getSelectedTag() const;
    // Null for PCM.
    const FormatRecord* getSelectedFormat() const;
    bool isPcm() const { return getSelectedTag() == pcmTag; }
    UControl* getMenuPopup(std::int32_t tag) const;
    int getBlockSize() const { return blockSize; }
    int getBlocksConverted() const { return blocksConverted; }
    int getPadBytes() const { return padBytes; }

protected:
    // One source block through the conversion stream; the coded bytes are appended.
    virtual bool convertBlock(const std::uint8_t* block, int size, std::vector<std::uint8_t>& coded);

private:
    void fillAttributeMenu();
    void fillCodingPopup();
    bool openCodedFile();
    bool writeCoded(const std::vector<std::uint8_t>& coded);
    void releaseCoding();

    std::vector<CodecEntry> codecTable;
    std::vector<FormatRecord> formatTable;
    std::vector<int> menuList;
    std::vector<int> attributeList;
    int codecSelection { 0 };
    std::int32_t attributeSetting { 0 };
    int selectedFormat { -1 };
    FSharedHolder<UControl> codingPopup;
    FSharedHolder<UControl> attributesPopup;

    // Coding one output file.
    std::unique_ptr<CodecWaveEncoder> encoder;
    std::unique_ptr<SampleFifo> fifo;
    FSharedHolder<FNPath> codedPath;
    FormatRecord coding;
    bool codingOpen { false };
    bool fileMade { false };
    int blockSize { 0 };
    int blocksConverted { 0 };
    int padBytes { 0 };
    std::vector<std::uint8_t> sourceBlock;
    std::vector<std::uint8_t> codedBytes;
    // Coded bytes short of a whole frame of the file.
    std::vector<std::uint8_t> carry;
};
