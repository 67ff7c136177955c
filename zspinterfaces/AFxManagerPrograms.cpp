// Effect programs (one set of parameters) and banks (every program of a plug-in) in their
// files: the parameter forms, the chunk forms of plug-ins that keep their settings as one
// block, and the file dialogs of the effect windows' file menu.

#include "zspinterfaces/AFxManager.h"

#include "collect/CmText.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UFileSelectorFilter.h"
#include "storage/FFileStream.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t fourCharacters(const char (&code)[5]) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])));
}

constexpr std::int32_t containerCode { fourCharacters("CcnK") };
constexpr std::int32_t programCode { fourCharacters("FxCk") };
constexpr std::int32_t programChunkCode { fourCharacters("FPCh") };
constexpr std::int32_t bankCode { fourCharacters("FxBk") };
constexpr std::int32_t bankChunkCode { fourCharacters("FBCh") };
constexpr std::int32_t formatVersion { 1 };
constexpr int nameBytes { 28 };
constexpr int bankReservedBytes { 128 };
constexpr int bigEndian { 1 };
// Chunk requests: index and value for a program, and for the whole bank.
constexpr std::int32_t programChunk { 1 };
constexpr std::int32_t bankChunk { 0 };
constexpr int readAccess { 1 };
constexpr int writeAccess { 2 };

constexpr const char* programMime { "application/x-vnd.Velmorant-zsp-effect-program" };
constexpr const char* bankMime { "application/x-vnd.Velmorant-zsp-effect-bank" };
constexpr const char* programText { "ZSP Effect Program" };
constexpr const char* bankText { "ZSP Effect Bank" };
UTranslationRecord programDescription { programText };
UTranslationRecord bankDescription { bankText };
UTranslationRecord programDialogDescription { "Effect Program" };
UTranslationRecord bankDialogDescription { "Effect Bank" };
UTranslationRecord saveProgramTitle { "Save %s Effect" };
UTranslationRecord saveBankTitle { "Save %s Bank" };
UTranslationRecord openProgramTitle { "Open Effect Program" };
UTranslationRecord openBankTitle { "Open Effect Bank" };

FFileType& programType() {
    static FFileType type(programText, "AFxP", "fxp", "fxp", programMime);
    return type;
}

FFileType& bankType() {
    static FFileType type(bankText, "AFxB", "fxb", "fxb", bankMime);
    return type;
}

bool usesChunks(const ANEffect& instance) {
    return (instance.getRecord()->flags & ZspFlagChunks) != 0;
}

bool skip(FStream& stream, std::int64_t bytes) {
    if (bytes < 0 || bytes > stream.remaining()) return false;
    return stream.seek(bytes, FStream::fromCurrent) >= 0;
}

bool writeHeader(FStream& stream, std::int32_t form, const ANEffect& instance, std::int32_t count) {
    const ZspEffect& record = *instance.getRecord();
    return stream.writeInt32(containerCode) && stream.writeInt32(0) && stream.writeInt32(form) &&
           stream.writeInt32(formatVersion) && stream.writeInt32(record.uniqueId) &&
           stream.writeInt32(record.version) && stream.writeInt32(count);
}

// The plug-in's block, or nothing when it gives none or throws.
std::pair<const void*, std::int32_t> chunkOf(ANEffect& instance, std::int32_t which) {
    void* data = nullptr;
    std::intptr_t size = 0;
    try {
        size = instance.dispatch(ZspOpGetChunk, which, which, &data);
    } catch (...) {
        size = 0;
    }
    if (size <= 0 || data == nullptr || size > INT32_MAX) return { nullptr, 0 };
    return { data, static_cast<std::int32_t>(size) };
}

bool writeChunk(FStream& stream, ANEffect& instance, std::int32_t which) {
    const auto [data, size] = chunkOf(instance, which);
    if (!stream.writeInt32(size)) return false;
    return size == 0 || stream.write(data, size) == size;
}

// A block of the stream's own length only: a size past the stream's end is skipped, never allocated.
void readChunk(FStream& stream, ANEffect& instance, std::int32_t which, std::int32_t size, bool take) {
    if (size <= 0) return;
    if (!take || size > stream.remaining()) {
        skip(stream, size);
        return;
    }
    std::vector<char> block(static_cast<std::size_t>(size));
    if (stream.read(block.data(), size) != size) return;
    try {
        instance.dispatch(ZspOpSetChunk, which, size, block.data());
    } catch (...) { }
}

bool readParameters(FStream& stream, ANEffect& instance, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        float value = 0.0f;
        if (!stream.readFloat(value)) return false;
        if (i < instance.getRecord()->numParams) instance.setParameter(i, value);
    }
    return true;
}

// The values windows show follow what was read.
void showRead(ANEffect& instance, bool withList) {
    ZSPContainerValue* values = instance.getParameterValues();
    if (values == nullptr) return;
    values->refreshParameters();
    if (withList) values->fillProgramList();
}

// An existing file, opened for reading or created for writing; null when that fails.
FFileStream* openStream(FNPath* path, bool create) {
    FFileSystem* files = FFileSystem::getCurrent();
    if (files == nullptr || path == nullptr) return nullptr;
    return create ? files->createFile(path, readAccess | writeAccess) : files->openFile(path, readAccess);
}

// The path the user chose, or null after Cancel. The caller releases it.
FNPath* choosePath(int mode, const std::string& title, FFileType& type, UTranslationRecord& description) {
    type.setDescription(getTranslatedString(&description));
    UFileSelector selector(mode, title.c_str(), &type, nullptr);
    if (selector.run() < 1 || selector.getPathCount() < 1) return nullptr;
    return new FNPath(*selector.getPath(0));
}

std::string titled(UTranslationRecord& title, const ANEffect& instance) {
    char text[160] {};
    std::snprintf(text, sizeof text, getTranslatedString(&title), instance.getName().c_str());
    return text;
}

using Transfer = int (*)(FStream&, ANEffect&);

std::string inUse;

// The path host opcode 48 answers while the file is read or written.
class FileInUse {
public:
    explicit FileInUse(const FNPath& path) {
        CmText text;
        if (path.getFullPath(text)) inUse = text.getChars();
    }
    FileInUse(const FileInUse&) = delete;
    FileInUse& operator=(const FileInUse&) = delete;
    ~FileInUse() { inUse.clear(); }
};

int saveWith(ANEffect& instance, UTranslationRecord& title, FFileType& type, UTranslationRecord& description,
             Transfer write) {
    FNPath* path = choosePath(UFileSelectorFilter::save, titled(title, instance), type, description);
    if (path == nullptr) return 0;
    FFileStream* file = openStream(path, true);
    const FileInUse naming(*path);
    path->release();
    if (file == nullptr) return AFxManager::fileNotOpened;
    const int written = write(*file, instance);
    FFileSystem::getCurrent()->closeFile(file);
    return written == 1 ? 1 : AFxManager::fileRefused;
}

int loadWith(ANEffect& instance, UTranslationRecord& title, FFileType& type, UTranslationRecord& description,
             Transfer read) {
    FNPath* path = choosePath(UFileSelectorFilter::openOne, getTranslatedString(&title), type, description);
    if (path == nullptr) return 0;
    FFileStream* file = openStream(path, false);
    const FileInUse naming(*path);
    path->release();
    if (file == nullptr) return AFxManager::fileNotOpened;
    file->swap = bigEndian;
    const int answer = read(*file, instance);
    FFileSystem::getCurrent()->closeFile(file);
    return answer == 1 ? 1 : AFxManager::fileRefused;
}

const FInitializer fileTypesHook(&AFxManager::registerFileTypes, AFxManager::fileTypesHookName);

}  // namespace

bool AFxManager::registerFileTypes() {
    programType().setDescription(getTranslatedString(&programDescription));
    bankType().setDescription(getTranslatedString(&bankDescription));
    return FFileType::registerType(&programType()) && FFileType::registerType(&bankType());
}

const std::string& AFxManager::fileInUse() {
    return inUse;
}

const FFileType& AFxManager::programFileType() {
    return programType();
}

const FFileType& AFxManager::bankFileType() {
    return bankType();
}

int AFxManager::writeProgram(FStream& stream, ANEffect& instance) {
    const bool chunked = usesChunks(instance);
    if (!writeHeader(stream, chunked ? programChunkCode : programCode, instance, instance.getRecord()->numParams))
        return 0;
    std::array<char, nameBytes> name {};
    const std::string current = instance.getProgramName();
    std::memcpy(name.data(), current.data(), std::min<std::size_t>(current.size(), nameBytes - 1));
    if (stream.write(name.data(), nameBytes) != nameBytes) return 0;
    if (chunked) return writeChunk(stream, instance, programChunk) ? 1 : 0;
    ZspEffect* record = instance.getRecord();
    for (std::int32_t i = 0; i < record->numParams; ++i)
        if (!stream.writeFloat(record->getParameter(record, i))) return 0;
    return 1;
}

int AFxManager::readProgram(FStream& stream, ANEffect& instance) {
    std::int32_t code = 0;
    std::int32_t form = 0;
    if (!stream.readInt32(code) || code != containerCode || !skip(stream, 4) || !stream.readInt32(form)) return 0;
    const bool chunked = form == programChunkCode;
    if (form != programCode && !(chunked && usesChunks(instance))) return 0;
    std::int32_t id = 0;
    std::int32_t count = 0;
    if (!skip(stream, 4) || !stream.readInt32(id) || id != instance.getRecord()->uniqueId || !skip(stream, 4) ||
        !stream.readInt32(count))
        return 0;
    std::array<char, nameBytes> name {};
    if (stream.read(name.data(), nameBytes) != nameBytes) return 0;
    name[nameBytes - 1] = '\0';
    instance.beginLoadProgram();
    instance.setProgramName(name.data());
    if (ZSPContainerValue* values = instance.getParameterValues())
        values->showProgram(instance.getProgram(), name.data());
    bool whole = true;
    if (chunked) {
        std::int32_t size = 0;
        whole = stream.readInt32(size);
        if (whole) readChunk(stream, instance, programChunk, size, true);
    } else {
        whole = readParameters(stream, instance, count);
        instance.changed = true;
    }
    instance.endLoadProgram();
    if (chunked) instance.tellViews();
    instance.noticeForEditor(ANEffect::programNotice);
    showRead(instance, false);
    return whole ? 1 : 0;
}

int AFxManager::writeBank(FStream& stream, ANEffect& instance) {
    stream.swap = bigEndian;
    const bool chunked = usesChunks(instance);
    const std::int32_t programs = instance.getRecord()->numPrograms;
    if (!writeHeader(stream, chunked ? bankChunkCode : bankCode, instance, programs)) return 0;
    const std::array<char, bankReservedBytes> reserved {};
    if (stream.write(reserved.data(), bankReservedBytes) != bankReservedBytes) return 0;
    if (chunked) return writeChunk(stream, instance, bankChunk) ? 1 : 0;
    const int current = instance.getProgram();
    bool written = true;
    for (int program = 0; written && program < programs; ++program) {
        instance.setProgram(program);
        written = writeProgram(stream, instance) == 1;
    }
    instance.setProgram(current);
    return written ? 1 : 0;
}

int AFxManager::readBank(FStream& stream, ANEffect& instance) {
    stream.swap = bigEndian;
    std::int32_t code = 0;
    std::int32_t form = 0;
    if (!stream.readInt32(code) || code != containerCode || !skip(stream, 4) || !stream.readInt32(form)) return 0;
    const bool chunked = form == bankChunkCode;
    if (form != bankCode && !(chunked && usesChunks(instance))) return 0;
    const ZspEffect& record = *instance.getRecord();
    std::int32_t id = 0;
    std::int32_t version = 0;
    std::int32_t programs = 0;
    if (!skip(stream, 4) || !stream.readInt32(id) || !stream.readInt32(version) || !stream.readInt32(programs) ||
        !skip(stream, bankReservedBytes))
        return 0;
    if (chunked) {
        const bool foreign = id != record.uniqueId || version != record.version;
        std::int32_t size = 0;
        if (!stream.readInt32(size)) return 0;
        readChunk(stream, instance, bankChunk, size, !foreign);
    } else {
        if (id != record.uniqueId || version != record.version || programs != record.numPrograms) return 0;
        const int current = instance.getProgram();
        for (int program = 0; program < programs; ++program) {
            instance.setProgram(program);
            if (readProgram(stream, instance) != 1) break;
        }
        instance.setProgram(current);
    }
    showRead(instance, true);
    instance.changed = false;
    if (chunked) instance.tellViews();
    instance.noticeForEditor(ANEffect::programNotice);
    return 1;
}

std::int32_t AFxManager::peekBankId(FStream& stream) {
    std::array<std::int32_t, 5> words {};
    int read = 0;
    while (read < 5 && stream.readInt32(words[static_cast<std::size_t>(read)])) ++read;
    stream.seek(-4 * static_cast<std::int64_t>(read), FStream::fromCurrent);
    return read == 5 && words[0] == containerCode && words[2] == bankCode ? words[4] : 0;
}

int AFxManager::saveProgram(ANEffect& instance) {
    return saveWith(instance, saveProgramTitle, programType(), programDialogDescription,
                    [](FStream& stream, ANEffect& effect) {
                        stream.swap = bigEndian;
                        return writeProgram(stream, effect);
                    });
}

int AFxManager::loadProgram(ANEffect& instance) {
    return loadWith(instance, openProgramTitle, programType(), programDialogDescription, &AFxManager::readProgram);
}

int AFxManager::saveBank(ANEffect& instance) {
    if (instance.getRecord()->numPrograms < 1) return 0;
    return saveWith(instance, saveBankTitle, bankType(), bankDialogDescription, &AFxManager::writeBank);
}

// A chunk plug-in plays program 0 of the bank it took.
int AFxManager::loadBank(ANEffect& instance) {
    const int read = loadWith(instance, openBankTitle, bankType(), bankDialogDescription, &AFxManager::readBank);
    if (read == 1 && usesChunks(instance)) instance.setProgram(0);
    return read;
}
