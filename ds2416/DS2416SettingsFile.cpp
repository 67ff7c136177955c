#include "ds2416/DS2416SettingsFile.h"

#include "collect/CmText.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/FStreamArchive.h"
#include "collect/UTranslationRecord.h"
#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/DS2416Device.h"
#include "ds2416/DS2416FX.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UFileSelectorFilter.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <iterator>

UTranslationRecord DS2416SettingsFile::invalidDataText {
    "The file could not be opened because it contains invalid data."
};

namespace {

// The streams' swap flag: the files are written most significant byte first.
constexpr std::int16_t settingsFileBigEndian { 1 };
constexpr std::int64_t settingsFileWord { 4 };
constexpr std::int64_t settingsFilePair { 8 };

constexpr std::int32_t settingsFileEqTags[] { 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                                              30, 31, 32, 33, 34, 35, 36, 37, 38, 39 };
constexpr std::int32_t settingsFileDynamicsTags[] { 41, 42, 43, 44, 45, 46, 47, 48, 50, 51, 52, 53, 54, 55 };

// The five kinds, in command order (save command = index + 1, load command = index + 6).
constexpr int settingsFileKindCount { 5 };
constexpr struct {
    const char* description;
    const char* code;
    const char* extension;
    const char* mimeType;
} settingsFileKinds[settingsFileKindCount] {
    { "DS2416 EQ", "DSEQ", "dseq", "application/x-vnd.Velmorant-ds2416-eq" },
    { "DS2416 Dynamic", "DSDY", "dsdyn", "application/x-vnd.Velmorant-ds2416-dynamic" },
    { "DS2416 Effect", "DSFX", "dsfx", "application/x-vnd.Velmorant-ds2416-effect" },
    { "DS2416 Channel", "DSCH", "dschn", "application/x-vnd.Velmorant-ds2416-channel" },
    { "DS2416 Mixer Setting", "DSMX", "dsmix", "application/x-vnd.Velmorant-ds2416-mixer" },
};

UTranslationRecord settingsFileMenuTexts[2 * settingsFileKindCount] {
    { "Save Channel EQ Settings" },
    { "Save Channel Dynamic Settings" },
    { "Save Effect" },
    { "Save Selected Channel" },
    { "Save All DS2416 Mixer Settings" },
    { "Load Channel EQ Settings" },
    { "Load Channel Dynamic Settings" },
    { "Load Effect" },
    { "Load Selected Channel" },
    { "Load All DS2416 Mixer Settings" },
};

// When the write fails without a reason from the system.
UTranslationRecord settingsFileWriteFailedText { "The file could not be written." };

void settingsFileProgramAlert(const char* text) {
    UAlert::show(text);
}

DS2416SettingsFile::Alert settingsFileAlert { &settingsFileProgramAlert };

const FInitializer settingsFileStartUp(&DS2416SettingsFile::install, DS2416SettingsFile::hookName);

FFileType* settingsFileTypes() {
    static FFileType types[settingsFileKindCount] {
        { settingsFileKinds[0].description, settingsFileKinds[0].code, settingsFileKinds[0].extension,
          settingsFileKinds[0].extension, settingsFileKinds[0].mimeType },
        { settingsFileKinds[1].description, settingsFileKinds[1].code, settingsFileKinds[1].extension,
          settingsFileKinds[1].extension, settingsFileKinds[1].mimeType },
        { settingsFileKinds[2].description, settingsFileKinds[2].code, settingsFileKinds[2].extension,
          settingsFileKinds[2].extension, settingsFileKinds[2].mimeType },
        { settingsFileKinds[3].description, settingsFileKinds[3].code, settingsFileKinds[3].extension,
          settingsFileKinds[3].extension, settingsFileKinds[3].mimeType },
        { settingsFileKinds[4].description, settingsFileKinds[4].code, settingsFileKinds[4].extension,
          settingsFileKinds[4].extension, settingsFileKinds[4].mimeType },
    };
    return types;
}

bool settingsFileIsCommand(int command) {
    return command >= DS2416SettingsFile::saveEq && command <= DS2416SettingsFile::loadMixer;
}

int settingsFileKindOf(int command) {
    return (command - DS2416SettingsFile::saveEq) % settingsFileKindCount;
}

bool settingsFileIsSave(int command) {
    return command <= DS2416SettingsFile::saveMixer;
}

bool settingsFileIsEffect(const DS2416BaseChannel& channel) {
    return channel.getChannelId() >= DS2416FX::firstId && channel.getChannelId() <= DS2416FX::lastId;
}

bool settingsFileIsShown(const DS2416BaseChannel& channel) {
    return channel.getParameterValue(DS2416BaseChannel::selectionTag) != 0;
}

DS2416BaseChannel* settingsFileChannelAt(const DS2416Device& device, int index) {
    return static_cast<DS2416BaseChannel*>(device.getChannel(index));
}

// The effect unit the effects window shows, or null.
DS2416BaseChannel* settingsFileShownEffect(const DS2416Device& device) {
    for (int i = 0; i < device.getNumChannels(); ++i) {
        DS2416BaseChannel* channel = settingsFileChannelAt(device, i);
        if (settingsFileIsEffect(*channel) && settingsFileIsShown(*channel)) return channel;
    }
    return nullptr;
}

// ---- Saving -------------------------------------------------------------------------------

template <std::size_t N>
bool writeTagPairs(FRiffChunkIO& chunks, FStream& stream, std::int32_t chunk, const DS2416BaseChannel& channel,
                   const std::int32_t (&tags)[N]) {
    bool written = chunks.beginChunk(chunk, 0) && stream.writeInt32(static_cast<std::int32_t>(N));
    for (const std::int32_t tag : tags) {
        written = written && stream.writeInt32(tag) && stream.writeInt32(channel.getParameterValue(tag));
    }
    return written && chunks.finishChunk();
}

bool writeChannelRecord(FRiffChunkIO& chunks, FStream& stream, std::int32_t chunk, const DS2416BaseChannel& channel) {
    if (!chunks.beginChunk(chunk, 0) || !stream.writeInt32(channel.getChannelId())) return false;
    FStreamArchive archive(&stream, true);
    return channel.writeTo(&archive) && chunks.finishChunk();
}

bool writeChannels(FRiffChunkIO& chunks, FStream& stream, const DS2416Device& device, int command) {
    for (int i = 0; i < device.getNumChannels(); ++i) {
        const DS2416BaseChannel& channel = *settingsFileChannelAt(device, i);
        const bool shownEffect = settingsFileIsEffect(channel) && settingsFileIsShown(channel);
        const bool wanted = command == DS2416SettingsFile::saveMixer ||
                            (command == DS2416SettingsFile::saveChannel && settingsFileIsShown(channel)) ||
                            (command == DS2416SettingsFile::saveEffect && shownEffect);
        if (!wanted) continue;
        const std::int32_t chunk = command == DS2416SettingsFile::saveEffect ? DS2416SettingsFile::effectChunk
                                                                             : DS2416SettingsFile::channelChunk;
        if (!writeChannelRecord(chunks, stream, chunk, channel)) return false;
    }
    return true;
}

// ---- Loading ------------------------------------------------------------------------------

// Walks the chunks up to the form's end, each within its declared size.
class DS2416SettingsReader {
public:
    DS2416SettingsReader(DS2416Device& device, int command, FStream& stream)
        : device(device), command(command), stream(stream) { }

    void readChunks(std::int64_t formEnd);

private:
    // False when reading ends at this chunk.
    bool take(std::int32_t chunk, std::int64_t end);
    bool takeRecord(std::int32_t chunk, std::int64_t end);
    // The channel reads a record that fits the chunk and the channel's tags.
    void readRecord(DS2416BaseChannel* channel, std::int64_t end);

    DS2416Device& device;
    int command;
    FStream& stream;
};

void DS2416SettingsReader::readChunks(std::int64_t formEnd) {
    FRiffChunkIO chunks(&stream);
    while (stream.tell() >= 0 && stream.tell() + FRiffChunkIO::chunkHeaderSize <= formEnd) {
        std::int32_t chunk = 0;
        std::int32_t size = 0;
        if (!chunks.readChunkHeader(chunk, size)) return;
        const std::int64_t data = stream.tell();
        if (size < 0 || data + size > formEnd) return;
        if (!take(chunk, data + size)) return;
        if (stream.seek(data + size, FStream::fromStart) != data + size) return;
    }
}

bool DS2416SettingsReader::take(std::int32_t chunk, std::int64_t end) {
    const bool hasData = end > stream.tell();
    if (chunk == DS2416SettingsFile::eqChunk || chunk == DS2416SettingsFile::dynamicsChunk) {
        const int user =
            chunk == DS2416SettingsFile::eqChunk ? DS2416SettingsFile::loadEq : DS2416SettingsFile::loadDynamics;
        if (command == user && hasData) readRecord(device.getSelectedChannel(), end);
        return true;
    }
    if (chunk == DS2416SettingsFile::effectChunk) {
        if (command == DS2416SettingsFile::loadEffect && hasData) takeRecord(chunk, end);
        return true;
    }
    if (chunk != DS2416SettingsFile::channelChunk) return false;
    if (command != DS2416SettingsFile::loadChannel && command != DS2416SettingsFile::loadMixer) return false;
    return takeRecord(chunk, end);
}

bool DS2416SettingsReader::takeRecord(std::int32_t chunk, std::int64_t end) {
    std::int32_t id = -1;
    if (end - stream.tell() < settingsFileWord || !stream.readInt32(id)) return false;
    if (chunk == DS2416SettingsFile::effectChunk) {
        readRecord(settingsFileShownEffect(device), end);
        return true;
    }
    if (command == DS2416SettingsFile::loadChannel) {
        readRecord(device.getSelectedChannel(), end);
        return false;
    }
    DS2416BaseChannel* channel = device.getChannelById(id);
    if (channel == nullptr) return false;
    readRecord(channel, end);
    return true;
}

void DS2416SettingsReader::readRecord(DS2416BaseChannel* channel, std::int64_t end) {
    if (channel == nullptr) return;
    const std::int64_t at = stream.tell();
    std::int32_t pairs = 0;
    if (end - at < settingsFileWord || !stream.readInt32(pairs)) return;
    int first = 0;
    int last = -1;
    channel->getTagRange(first, last);
    if (pairs < 0 || pairs > last - first + 1 || settingsFileWord + pairs * settingsFilePair > end - at) return;
    stream.seek(at, FStream::fromStart);
    FStreamArchive archive(&stream, false);
    channel->readFrom(&archive);
}

// ---- The dialog ---------------------------------------------------------------------------

void settingsFileReport(const CmText& systemError) {
    settingsFileAlert(systemError.isEmpty() ? getTranslatedString(&settingsFileWriteFailedText)
                                            : systemError.getChars());
}

void settingsFileSaveTo(DS2416Device& device, int command, FNFileSystem& files, FNPath* target) {
    int error = 0;
    CmText errorText;
    FFileStream* file = files.createReplacement(target, &error, &errorText);
    if (file == nullptr) {
        settingsFileReport(errorText);
        return;
    }
    if (!DS2416SettingsFile::save(device, command, *file)) {
        files.discardReplacement(file);
        settingsFileReport(errorText);
        return;
    }
    if (!files.commitReplacement(file, target, &error, &errorText)) settingsFileReport(errorText);
}

void settingsFileLoadFrom(DS2416Device& device, int command, FNFileSystem& files, FNPath* source) {
    FFileStream* file = files.openFile(source, FFileStream::readAccess);
    if (file == nullptr) return;
    DS2416SettingsFile::load(device, command, *file);
    files.closeFile(file);
}

}  // namespace

bool DS2416SettingsFile::install() {
    FFileType* types = settingsFileTypes();
    for (int kind = 0; kind < settingsFileKindCount; ++kind) {
        if (FFileType::findByName(settingsFileKinds[kind].extension) == nullptr) FFileType::registerType(&types[kind]);
    }
    return true;
}

const FFileType* DS2416SettingsFile::fileTypeOf(int command) {
    return settingsFileIsCommand(command) ? &settingsFileTypes()[settingsFileKindOf(command)] : nullptr;
}

const char* DS2416SettingsFile::menuTextOf(int command) {
    return settingsFileIsCommand(command) ? getTranslatedString(&settingsFileMenuTexts[command - saveEq]) : nullptr;
}

void DS2416SettingsFile::setAlert(Alert alert) {
    settingsFileAlert = alert != nullptr ? alert : &settingsFileProgramAlert;
}

bool DS2416SettingsFile::save(const DS2416Device& device, int command, FStream& stream) {
    stream.swap = settingsFileBigEndian;
    FRiffChunkIO chunks(&stream);
    bool written = chunks.writeFormHeader(formType, 0);
    const DS2416BaseChannel* selected = device.getSelectedChannel();
    if (command == saveEq && selected != nullptr) {
        written = written && writeTagPairs(chunks, stream, eqChunk, *selected, settingsFileEqTags);
    } else if (command == saveDynamics && selected != nullptr) {
        written = written && writeTagPairs(chunks, stream, dynamicsChunk, *selected, settingsFileDynamicsTags);
    } else if (command >= saveEffect && command <= saveMixer) {
        written = written && writeChannels(chunks, stream, device, command);
    }
    return written && chunks.finishForm();
}

bool DS2416SettingsFile::load(DS2416Device& device, int command, FStream& stream) {
    stream.swap = settingsFileBigEndian;
    FRiffChunkIO chunks(&stream);
    std::int32_t form = 0;
    std::int32_t size = 0;
    if (!chunks.readFormHeader(form, size) || form != formType) {
        settingsFileAlert(getTranslatedString(&invalidDataText));
        return false;
    }
    // A form longer than the file ends with the file.
    const std::int64_t fileEnd = stream.tell() + stream.remaining();
    const std::int64_t declaredEnd =
        FRiffChunkIO::formHeaderSize + static_cast<std::int64_t>(static_cast<std::uint32_t>(size));
    DS2416SettingsReader reader(device, command, stream);
    reader.readChunks(declaredEnd < fileEnd ? declaredEnd : fileEnd);
    return true;
}

void DS2416SettingsFile::run(DS2416Device& device, int command) {
    const FFileType* type = fileTypeOf(command);
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (type == nullptr || files == nullptr) return;
    const char* key = settingsFileKinds[settingsFileKindOf(command)].description;
    FNPath folder(FNPath::folderKind);
    const bool known = folder.loadDefaultPath(key);
    const bool saving = settingsFileIsSave(command);
    UFileSelector selector(saving ? UFileSelectorFilter::save : UFileSelectorFilter::openOne,
                           getTranslatedString(&settingsFileMenuTexts[command - saveEq]), type, &folder);
    const bool chosen = selector.run() > 0;
    if (chosen) {
        FNPath chosenFolder(*selector.getPath(0));
        chosenFolder.ascend();
        chosenFolder.storeAsDefaultPath(key);
    } else if (known) {
        folder.storeAsDefaultPath(key);
    }
    if (!chosen) return;
    if (saving) {
        settingsFileSaveTo(device, command, *files, selector.getPath(0));
    } else {
        settingsFileLoadFrom(device, command, *files, selector.getPath(0));
    }
}
