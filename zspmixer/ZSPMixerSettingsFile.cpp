#include "zspmixer/ZSPMixerSettingsFile.h"

#include "collect/FFileType.h"
#include "collect/FStream.h"
#include "collect/FStreamArchive.h"
#include "collect/UTranslationRecord.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UFileSelectorFilter.h"
#include "storage/FFileStream.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMasterRecord.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <memory>
#include <vector>

UTranslationRecord ZSPMixerSettingsFile::invalidDataText {
    "The file could not be opened because it contains invalid data."
};

namespace {

constexpr int identifierBytes { 4 };

struct Title {
    int command;
    UTranslationRecord text;
};
Title titles[] {
    { ZSPMixerSettingsFile::saveSelected, { "Save Selected Channels" } },
    { ZSPMixerSettingsFile::loadSelected, { "Load Selected Channels" } },
    { ZSPMixerSettingsFile::saveMaster, { "Save ZSP Master and Sends" } },
    { ZSPMixerSettingsFile::loadMaster, { "Load ZSP Master and Sends" } },
    { ZSPMixerSettingsFile::saveMasterEffects, { "Save ZSP Master Fx" } },
    { ZSPMixerSettingsFile::loadMasterEffects, { "Load ZSP Master Fx" } },
    { ZSPMixerSettingsFile::saveAll, { "Save All ZSP Mixer Settings" } },
    { ZSPMixerSettingsFile::loadAll, { "Load All ZSP Mixer Settings" } },
};

void programAlert(const char* text) {
    UAlert::show(text);
}

ZSPMixerSettingsFile::Alert alert { &programAlert };

FFileType& settingsType() {
    static FFileType type(ZSPMixerSettingsFile::typeDescription, ZSPMixerSettingsFile::typeCode,
                          ZSPMixerSettingsFile::extension, ZSPMixerSettingsFile::extension,
                          ZSPMixerSettingsFile::mimeType);
    return type;
}

bool isSave(int command) {
    return (command - ZSPMixerSettingsFile::saveSelected) % 2 == 0;
}

// ---- Saving ---------------------------------------------------------------------------

bool writeChannel(FRiffChunkIO& chunks, FStream& stream, const ZSPChannel& channel) {
    if (!chunks.beginChunk(ZSPMixerSettingsFile::channelChunk, 0) || !stream.writeInt32(channel.getChannelKind()))
        return false;
    FStreamArchive archive(&stream, true);
    return channel.writeTo(&archive) && archive.getError() == 0 && chunks.finishChunk();
}

bool writeMaster(FRiffChunkIO& chunks, FStream& stream, const ZSPMixerDevice& mixer) {
    if (!chunks.beginChunk(ZSPMixerSettingsFile::masterChunk, 0)) return false;
    FStreamArchive archive(&stream, true);
    return mixer.writeTo(&archive) && chunks.finishChunk();
}

bool writeMasterEffects(FRiffChunkIO& chunks, FStream& stream, const ZSPMixerDevice& mixer) {
    return chunks.beginChunk(ZSPMixerSettingsFile::masterEffectsChunk, 0) &&
           stream.writeInt32(ZSPMasterRecord::currentVersion) && ZSPMasterRecord::writeMasterEffects(stream, mixer) &&
           chunks.finishChunk();
}

bool writeChannels(FRiffChunkIO& chunks, FStream& stream, const ZSPMixerDevice& mixer, bool selectedOnly) {
    for (int i = 0; i < mixer.getNumChannels(); ++i) {
        const ZSPChannel& channel = *mixer.channelAt(i);
        if (selectedOnly && channel.getParameter(ZSPChannel::selectId)->getValue() == 0) continue;
        if (!writeChannel(chunks, stream, channel)) return false;
    }
    return true;
}

// ---- Loading --------------------------------------------------------------------------

// One chunk that a load applies, found and checked before anything is applied.
struct Step {
    std::int32_t chunk { 0 };
    std::int64_t payload { 0 };
    std::int64_t end { 0 };
    ZSPChannel* channel { nullptr };
    std::unique_ptr<ZSPMasterRecord> record;
};

class LoadPlan {
public:
    LoadPlan(ZSPMixerDevice& mixer, int command, FStream& stream) : mixer(mixer), command(command), stream(stream) { }

    // False for another form or a chunk larger than what follows it.
    bool find();
    // Every step's record read (a channel's into a copy of the channel); false for a damaged one.
    bool check();
    void apply();

private:
    // False when the loading ends at this chunk.
    bool take(std::int32_t chunk, std::int64_t payload, std::int64_t end);
    ZSPChannel* channelFor(std::int32_t identifier);
    bool checkStep(Step& step);

    ZSPMixerDevice& mixer;
    int command;
    FStream& stream;
    std::vector<Step> steps;
    int nextSelected { 0 };
};

bool LoadPlan::find() {
    FRiffChunkIO chunks(&stream);
    std::int32_t form = 0;
    std::int32_t size = 0;
    if (!chunks.readFormHeader(form, size) || form != ZSPMixerSettingsFile::formType) return false;
    std::int32_t chunk = 0;
    while (chunks.readChunkHeader(chunk, size)) {
        if (size < 0 || size > stream.remaining()) return false;
        const std::int64_t payload = stream.tell();
        if (!take(chunk, payload, payload + size)) break;
        if (stream.seek(payload + size, FStream::fromStart) < 0) return false;
    }
    return true;
}

// The command decides which chunks apply and where the loading ends.
bool LoadPlan::take(std::int32_t chunk, std::int64_t payload, std::int64_t end) {
    const bool masterEffectsOnly = command == ZSPMixerSettingsFile::loadMasterEffects;
    if (chunk == ZSPMixerSettingsFile::masterEffectsChunk) {
        if (!masterEffectsOnly) return false;
        if (end > payload) steps.push_back({ chunk, payload, end, nullptr, nullptr });
        return true;
    }
    if (masterEffectsOnly) return false;
    if (chunk == ZSPMixerSettingsFile::masterChunk) {
        if (command != ZSPMixerSettingsFile::loadSelected && end > payload)
            steps.push_back({ chunk, payload, end, nullptr, nullptr });
        return true;
    }
    if (chunk != ZSPMixerSettingsFile::channelChunk) return false;
    if (command == ZSPMixerSettingsFile::loadMaster) return true;
    std::int32_t identifier = 0;
    if (end - payload < identifierBytes || !stream.readInt32(identifier)) return false;
    ZSPChannel* channel = channelFor(identifier);
    if (channel == nullptr) return false;
    steps.push_back({ chunk, payload + identifierBytes, end, channel, nullptr });
    return true;
}

// The selected channels in turn, or the channel of the stored identifier.
ZSPChannel* LoadPlan::channelFor(std::int32_t identifier) {
    if (command == ZSPMixerSettingsFile::loadSelected) return mixer.getSelectedChannel(nextSelected++);
    for (int i = 0; i < mixer.getNumChannels(); ++i)
        if (mixer.channelAt(i)->getChannelKind() == identifier) return mixer.channelAt(i);
    return nullptr;
}

bool LoadPlan::check() {
    for (Step& step : steps)
        if (!checkStep(step)) return false;
    return true;
}

bool LoadPlan::checkStep(Step& step) {
    if (stream.seek(step.payload, FStream::fromStart) < 0) return false;
    bool read = false;
    if (step.channel != nullptr) {
        FSharedHolder<ZSPChannel> copy(dynamic_cast<ZSPChannel*>(step.channel->clone()));
        FStreamArchive archive(&stream, false);
        read = copy && copy->checkEntry(&archive) && archive.getError() == 0;
    } else if (step.chunk == ZSPMixerSettingsFile::masterChunk) {
        step.record = std::make_unique<ZSPMasterRecord>();
        FStreamArchive archive(&stream, false);
        read = step.record->read(archive) && archive.getError() == 0;
    } else {
        step.record = std::make_unique<ZSPMasterRecord>();
        std::int32_t version = 0;
        read = stream.readInt32(version) && step.record->readMasterEffects(stream, version);
    }
    return read && stream.tell() <= step.end;
}

void LoadPlan::apply() {
    for (const Step& step : steps) {
        if (step.channel == nullptr) {
            mixer.applyRecord(*step.record, step.chunk == ZSPMixerSettingsFile::masterEffectsChunk);
            continue;
        }
        stream.seek(step.payload, FStream::fromStart);
        FStreamArchive archive(&stream, false);
        step.channel->readFrom(&archive);
        step.channel->sendAllToEngine();
    }
}

// ---- The dialog -----------------------------------------------------------------------

// The chosen file, or null after Cancel; the caller releases it.
FNPath* choosePath(int command) {
    const int mode = isSave(command) ? UFileSelectorFilter::save : UFileSelectorFilter::openOne;
    UFileSelector selector(mode, ZSPMixerSettingsFile::titleOf(command), &settingsType(), nullptr);
    if (selector.run() < 1 || selector.getPathCount() < 1) return nullptr;
    return new FNPath(*selector.getPath(0));
}

}  // namespace

bool ZSPMixerSettingsFile::install() {
    ZSPMixerDevice::setSettingsHandler(&runCommand);
    return FFileType::findByName(extension) != nullptr || FFileType::registerType(&settingsType());
}

const FFileType& ZSPMixerSettingsFile::fileType() {
    return settingsType();
}

const char* ZSPMixerSettingsFile::titleOf(int command) {
    for (Title& title : titles)
        if (title.command == command) return getTranslatedString(&title.text);
    return nullptr;
}

void ZSPMixerSettingsFile::setAlert(Alert newAlert) {
    alert = newAlert != nullptr ? newAlert : &programAlert;
}

bool ZSPMixerSettingsFile::save(ZSPMixerDevice& mixer, int command, FStream& stream) {
    stream.swap = bigEndian;
    FRiffChunkIO chunks(&stream);
    bool ok = chunks.writeFormHeader(formType, 0);
    if (command == saveSelected || command == saveAll)
        ok = ok && writeChannels(chunks, stream, mixer, command == saveSelected);
    if (command == saveMaster || command == saveAll) ok = ok && writeMaster(chunks, stream, mixer);
    if (command == saveMasterEffects) ok = ok && writeMasterEffects(chunks, stream, mixer);
    return ok && chunks.finishForm();
}

bool ZSPMixerSettingsFile::load(ZSPMixerDevice& mixer, int command, FStream& stream) {
    stream.swap = bigEndian;
    LoadPlan plan(mixer, command, stream);
    if (!plan.find() || !plan.check()) {
        alert(getTranslatedString(&invalidDataText));
        return false;
    }
    plan.apply();
    return true;
}

bool ZSPMixerSettingsFile::runCommand(ZSPMixerDevice* mixer, int command) {
    FFileSystem* files = FFileSystem::getCurrent();
    if (mixer == nullptr || titleOf(command) == nullptr || files == nullptr) return false;
    FNPath* path = choosePath(command);
    if (path == nullptr) return false;
    const bool saving = isSave(command);
    FFileStream* file = saving ? files->createFile(path, FFileStream::readAccess | FFileStream::writeAccess)
                               : files->openFile(path, FFileStream::readAccess);
    path->release();
    if (file == nullptr) return false;
    const bool done = saving ? save(*mixer, command, *file) : load(*mixer, command, *file);
    files->closeFile(file);
    return done;
}
