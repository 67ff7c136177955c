#include "exportengines/RealAudioEngine.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "exportengines/ID3Tag.h"
#include "exportengines/SampleFifo.h"
#include "platform/codec/CodecRealAudioEncoder.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <utility>

TARVEX_DEFINE_CLASS(RealAudioEngine, CoderEngine, 0)

UTranslationRecord RealAudioEngine::fileDescription { "RealAudio File V5" };

using namespace realaudio;

namespace {

FNFileSystem* realAudioFileSystem() {
    return dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
}

CmObject* createRealAudioEngine(CmObject*) {
    return new RealAudioEngine;
}

bool registerRealAudioEngine() {
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) {
        FDefaults* section = pool->getSection(RealAudioEngine::defaultsSection, 0);
        if (section != nullptr && section->isEmpty()) {
            section->setInt(RealAudioEngine::perfectPlayKey, 1);
            section->setInt(RealAudioEngine::selectiveRecordKey, 0);
            section->setInt(RealAudioEngine::mobileDownloadKey, 0);
            section->setInt(RealAudioEngine::formatKey, 0);
        }
    }
    const_cast<FFileType*>(RealAudioEngine::realAudioFileType())
        ->setDescription(getTranslatedString(&RealAudioEngine::fileDescription));
    if (PComponentRegistry* registry = PComponentRegistry::get())
        registry->registerComponent(PComponentRegistry::exportEngines, RealAudioEngine::hookName, 0x7fffffff,
                                    &createRealAudioEngine);
    return true;
}

const FInitializer realAudioEngineHook(&registerRealAudioEngine, RealAudioEngine::hookName, "AiffEngine");

std::int32_t realAudioStoredFlag(FDefaults* section, const char* key, std::int32_t current) {
    std::int32_t value = current;
    return section->readInt(key, value) ? (value != 0 ? 1 : 0) : current;
}

void realAudioLoadText(CmString& text, FDefaults* section, const char* key) {
    const char* stored = section != nullptr ? section->getString(key) : nullptr;
    text.getText().assign(stored != nullptr ? stored : "");
}

}  // namespace

RealAudioEngine::RealAudioEngine() {
    littleEndian = true;
    unsignedEightBit = false;
    RealAudioEngine::loadSettings(nullptr);
}

RealAudioEngine::RealAudioEngine(const RealAudioEngine& other)
    : CoderEngine(other),
      resolver(other.resolver),
      codingIndex(other.codingIndex),
      codingCount(other.codingCount),
      codings(other.codings),
      title(other.title),
      author(other.author),
      copyright(other.copyright),
      perfectPlay(other.perfectPlay),
      selectiveRecording(other.selectiveRecording),
      mobileDownload(other.mobileDownload) {
}

RealAudioEngine::~RealAudioEngine() {
    discardOutput();
}

const FFileType* RealAudioEngine::realAudioFileType() {
    static FFileType type(fileDescription.text.load(), ".RM ", "rm", nullptr, "x-real-audio");
    return &type;
}

const FFileType* RealAudioEngine::getFileType() const {
    return realAudioFileType();
}

bool RealAudioEngine::initialize() {
    return useLibrary(&CodecRealAudioEncoder::resolve);
}

bool RealAudioEngine::useLibrary(Resolver library) {
    resolver = library;
    return resolver != nullptr;
}

bool RealAudioEngine::finish() {
    discardOutput();
    resolver = nullptr;
    return true;
}

// Computed where it is used, so it always follows the rate, the width and the channels.
float RealAudioEngine::millisecondsPerByte() const {
    const double bytesPerSecond = static_cast<double>(sampleSize) * channelCount * sampleRate;
    return bytesPerSecond > 0 ? static_cast<float>(1000.0 / bytesPerSecond) : 0.0f;
}

// A missing entry point fails the operation that needs it instead of calling nothing.
void* RealAudioEngine::entry(int ordinal) const {
    return resolver != nullptr ? resolver(ordinal) : nullptr;
}

void RealAudioEngine::loadSettings(const char* section) {
    CoderEngine::loadSettings(section != nullptr ? section : defaultsSection);
    if (FDefaults* defaults = sectionFor(section, defaultsSection)) {
        perfectPlay = realAudioStoredFlag(defaults, perfectPlayKey, perfectPlay);
        selectiveRecording = realAudioStoredFlag(defaults, selectiveRecordKey, selectiveRecording);
        mobileDownload = realAudioStoredFlag(defaults, mobileDownloadKey, mobileDownload);
        std::int32_t value = 0;
        if (defaults->readInt(formatKey, value)) codingIndex = value;
    }
    FDefaults* tagSection = sectionFor(nullptr, ID3Tag::defaultsSection);
    realAudioLoadText(title, tagSection, ID3Tag::titleKey);
    realAudioLoadText(author, tagSection, ID3Tag::authorKey);
    realAudioLoadText(copyright, tagSection, ID3Tag::copyrightKey);
}

void RealAudioEngine::storeSettings(const char* section) {
    CoderEngine::storeSettings(section != nullptr ? section : defaultsSection);
    if (FDefaults* defaults = sectionFor(section, defaultsSection)) {
        defaults->setInt(perfectPlayKey, perfectPlay);
        defaults->setInt(selectiveRecordKey, selectiveRecording);
        defaults->setInt(mobileDownloadKey, mobileDownload);
        defaults->setInt(formatKey, codingIndex);
    }
    if (FDefaults* tagSection = sectionFor(nullptr, ID3Tag::defaultsSection)) {
        tagSection->setString(ID3Tag::titleKey, title.getChars());
        tagSection->setString(ID3Tag::authorKey, author.getChars());
        tagSection->setString(ID3Tag::copyrightKey, copyright.getChars());
    }
}

bool RealAudioEngine::readFrom(FArchive* archive) {
    if (!CoderEngine::readFrom(archive) || !title.readFrom(archive) || !author.readFrom(archive) ||
        !copyright.readFrom(archive))
        return false;
    FStream* in = archive->getStream();
    return in->readInt32(perfectPlay) && in->readInt32(selectiveRecording) && in->readInt32(mobileDownload) &&
           in->readInt32(codingIndex);
}

bool RealAudioEngine::writeTo(FArchive* archive) const {
    if (!CoderEngine::writeTo(archive) || !title.writeTo(archive) || !author.writeTo(archive) ||
        !copyright.writeTo(archive))
        return false;
    FStream* out = archive->getStream();
    return out->writeInt32(perfectPlay) && out->writeInt32(selectiveRecording) && out->writeInt32(mobileDownload) &&
           out->writeInt32(codingIndex);
}

void RealAudioEngine::setTexts(const char* newTitle, const char* newAuthor, const char* newCopyright) {
    title.getText().assign(newTitle != nullptr ? newTitle : "");
    author.getText().assign(newAuthor != nullptr ? newAuthor : "");
    copyright.getText().assign(newCopyright != nullptr ? newCopyright : "");
}

void RealAudioEngine::setModes(bool newPerfectPlay, bool newSelectiveRecording, bool newMobileDownload) {
    perfectPlay = newPerfectPlay ? 1 : 0;
    selectiveRecording = newSelectiveRecording ? 1 : 0;
    mobileDownload = newMobileDownload ? 1 : 0;
}

int RealAudioEngine::listFormats(std::vector<std::string>& names) {
    codingCount = 0;
    codings.clear();
    auto list = reinterpret_cast<ListCodings>(entry(listCodingsOrdinal));
    CodingList record;
    if (list != nullptr && list(&record) == 0 && record.count > 0 && record.identifiers != nullptr &&
        record.names != nullptr && record.formats != nullptr) {
        for (int i = 0; i < record.count; ++i) {
            Coding coding;
            coding.identifier[0] = record.identifiers[2 * i];
            coding.identifier[1] = record.identifiers[2 * i + 1];
            coding.name = record.names[i] != nullptr ? record.names[i] : "";
            if (record.descriptions != nullptr && record.descriptions[i] != nullptr)
                coding.description = record.descriptions[i];
            coding.format = record.formats[i];
            names.push_back(coding.name);
            codings.push_back(std::move(coding));
        }
        codingCount = record.count;
    }
    selectFormat(codingIndex);
    return codingCount;
}

// An index at the count, as a stored choice beyond the list becomes, names no coding: the
// engine then takes no format and refuses to open an output.
void RealAudioEngine::selectFormat(int index) {
    codingIndex = std::min(codingCount, index);
    const bool chosen = codingIndex >= 0 && codingIndex < static_cast<int>(codings.size());
    const CodingFormat format = chosen ? codings[codingIndex].format : CodingFormat {};
    channelCount = format.channels;
    sampleSize = format.bitsPerSample / 8;
    setSampleRate(static_cast<std::uint32_t>(std::max(0, format.sampleRate)));
}

bool RealAudioEngine::describeCoding(CmText& text) const {
    if (codingIndex < 0 || codingIndex >= static_cast<int>(codings.size())) return false;
    text.assign(codings[codingIndex].description.c_str());
    return true;
}

bool RealAudioEngine::openOutput(FNPath* path) {
    discardOutput();
    // The export may have put its own format on the engine since the coding was chosen;
    // the encoder takes only the coding's.
    if (codings.empty()) {
        std::vector<std::string> names;
        listFormats(names);
    } else {
        selectFormat(codingIndex);
    }
    auto begin = reinterpret_cast<BeginJob>(entry(beginJobOrdinal));
    auto add = reinterpret_cast<AddStream>(entry(addStreamOrdinal));
    FNFileSystem* system = realAudioFileSystem();
    if (path == nullptr || begin == nullptr || add == nullptr || system == nullptr || codingIndex < 0 ||
        codingIndex >= static_cast<int>(codings.size()))
        return false;
    outputPath.reset(new FNPath(*path));
    outputFile = system->createReplacement(outputPath.get());
    if (outputFile == nullptr) return false;
    const CmText fileName = outputFile->getPath()->fullPath();
    JobRecord jobRecord;
    jobRecord.title = title.getChars();
    jobRecord.author = author.getChars();
    jobRecord.copyright = copyright.getChars();
    jobRecord.outputFile = fileName.getChars();
    jobRecord.perfectPlay = perfectPlay != 0 ? 1 : 0;
    jobRecord.selectiveRecording = selectiveRecording != 0 ? 1 : 0;
    jobRecord.mobileDownload = mobileDownload != 0 ? 1 : 0;
    if (begin(&job, &jobRecord) != 0 || job == nullptr) {
        job = nullptr;
        discardOutput();
        return false;
    }
    const Coding& coding = codings[codingIndex];
    StreamRecord streamRecord;
    streamRecord.identifier[0] = coding.identifier[0];
    streamRecord.identifier[1] = coding.identifier[1];
    streamRecord.name = streamName;
    streamRecord.sampleRate = static_cast<std::int32_t>(sampleRate);
    streamRecord.bitsPerSample = sampleSize * 8;
    streamRecord.channels = channelCount;
    // The block is allocated at the size the library asks for, so that size is bounded.
    if (add(job, &stream, &streamRecord) != 0 || streamRecord.blockSize <= 0 || streamRecord.blockSize > fifoCapacity) {
        discardOutput();
        return false;
    }
    blockSize = streamRecord.blockSize;
    fifo = std::make_unique<SampleFifo>(fifoCapacity);
    block.assign(static_cast<std::size_t>(blockSize), 0);
    bytesWritten = 0;
    return true;
}

bool RealAudioEngine::sendBlock() {
    auto encode = reinterpret_cast<EncodeBlock>(entry(encodeBlockOrdinal));
    BlockRecord record;
    record.timeStamp = static_cast<std::uint32_t>(static_cast<double>(bytesWritten) * millisecondsPerByte() + 0.5);
    record.data = block.data();
    record.byteCount = blockSize;
    if (encode == nullptr || encode(job, stream, &record) != 0) return false;
    bytesWritten += blockSize;
    // A next size the block cannot hold, or none, keeps the size the stream started with.
    if (record.nextBlockSize > 0 && record.nextBlockSize <= static_cast<int>(block.size()))
        blockSize = record.nextBlockSize;
    return true;
}

int RealAudioEngine::writeSamples(int, int byteCount, const void* data) {
    if (!fifo || byteCount < 0 || (byteCount > 0 && data == nullptr)) return -1;
    int result = fifo->write(data, byteCount) < 0 ? -1 : 0;
    while (fifo->getFill() >= blockSize) {
        fifo->read(block.data(), blockSize, true);
        result = sendBlock() ? blockSize : -1;
    }
    return result;
}

bool RealAudioEngine::closeOutput() {
    if (job == nullptr) return false;
    bool sent = true;
    if (fifo) {
        const int partial = fifo->getFill();
        if (partial > 0) {
            const std::vector<std::uint8_t> silence(static_cast<std::size_t>(blockSize - partial), 0);
            sent = writeSamples(-1, static_cast<int>(silence.size()), silence.data()) >= 0;
        }
    }
    auto endStream = reinterpret_cast<EndStream>(entry(endStreamOrdinal));
    if (endStream != nullptr && stream != nullptr) endStream(job, stream, 0);
    fifo.reset();
    block.clear();
    auto end = reinterpret_cast<EndJob>(entry(endJobOrdinal));
    // The file is complete only once the job ended well; a broken one never replaces the target.
    outputFinished = end != nullptr && end(std::exchange(job, nullptr)) == 0 && sent;
    stream = nullptr;
    if (auto cleanUp = reinterpret_cast<CleanUp>(entry(cleanUpOrdinal))) cleanUp();
    return outputFinished;
}

bool RealAudioEngine::commitOutput() {
    if (outputFile == nullptr) return true;
    if (!outputFinished) {
        discardOutput();
        return false;
    }
    FNFileSystem* system = realAudioFileSystem();
    FFileStream* replacement = std::exchange(outputFile, nullptr);
    const bool committed = system != nullptr && system->commitReplacement(replacement, outputPath.get());
    clearOutputPaths();
    if (committed) addOutputPath(outputPath.get());
    return committed;
}

// An unfinished job is ended so the library lets its file go, then the file is removed.
void RealAudioEngine::discardOutput() {
    if (job != nullptr) {
        if (auto endStream = reinterpret_cast<EndStream>(entry(endStreamOrdinal)); endStream && stream)
            endStream(job, stream, 0);
        if (auto end = reinterpret_cast<EndJob>(entry(endJobOrdinal))) end(job);
        if (auto cleanUp = reinterpret_cast<CleanUp>(entry(cleanUpOrdinal))) cleanUp();
    }
    job = nullptr;
    stream = nullptr;
    fifo.reset();
    block.clear();
    outputFinished = false;
    if (outputFile == nullptr) return;
    if (FNFileSystem* system = realAudioFileSystem()) system->discardReplacement(outputFile);
    outputFile = nullptr;
}
